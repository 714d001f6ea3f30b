#pragma once

#include "platform/core/template_ref.hpp"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace tarmac {

class ComponentRegistry;
class GameObject;
class Scene;

// A scene or template file that cannot be used: the message names the file, the JSON path
// and what is wrong ("data/scenes/0_main_menu.json: /objects/2/components/0/type: unknown
// component \"Labl\"").
class SceneLoadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A scene file read and parsed, ready to build. Parsing touches nothing shared, so the
// asynchronous load runs it on a worker thread.
struct SceneDoc {
    std::string file;
    nlohmann::json json;
};

SceneDoc parse_scene_file(const std::filesystem::path& file);
SceneDoc parse_scene_text(const std::string& text, const std::string& file_name);

// The templates of data/templates/, read once and shared by every scene that uses them.
class TemplateLibrary {
  public:
    explicit TemplateLibrary(std::filesystem::path dir) : m_dir(std::move(dir)) {}
    // The template of that name (data/templates/<name>.json), or a SceneLoadError.
    TemplateRef get(const std::string& name);
    // Whether the template of that name has had its trial build (SceneBuilder::build).
    bool checked(const std::string& name);
    void mark_checked(const std::string& name);

  private:
    std::filesystem::path m_dir;
    std::mutex m_mutex;
    std::unordered_map<std::string, TemplateRef> m_cache;
    std::unordered_set<std::string> m_checked;
};

// Builds scene documents and template copies into scenes. A template copy in a file may carry
// "overrides": [{"path": "Panel/Button", "type": "Button", "onClick": [...]}], field values for
// a component of an object below the copy ("" is its root), given as in a component entry and
// set after the template's own; their references and binding targets name the instancing
// file's ids, and {"ref": id, "path": "Child"} reaches into a copy. A build that fails throws a
// SceneLoadError and has woken nothing: the caller drops the half-built scene.
class SceneBuilder {
  public:
    SceneBuilder(const ComponentRegistry& registry, TemplateLibrary& templates)
        : m_registry(registry), m_templates(templates) {}

    void build(const SceneDoc& doc, Scene& scene);
    // A copy of the template as a new root object (or a child of `parent`), named
    // "<template name>(Clone)". Not yet woken.
    GameObject& instantiate(const Template& t, Scene& scene, glm::vec3 position, glm::quat rotation,
                            GameObject* parent = nullptr);

  private:
    const ComponentRegistry& m_registry;
    TemplateLibrary& m_templates;
};

} // namespace tarmac
