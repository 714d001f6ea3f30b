#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "platform/render/frame.hpp"
#include "platform/render/mesh_store.hpp"
#include "platform/render/model_data.hpp"

namespace tarmac {

class ComponentRegistry;
class ModelRenderer;
class GameObject;
class Scene;
struct ClassInfo;

// How the UI draws its widgets' states. Sizes are reference pixels (1280 x 720 canvas).
struct UiLook {
    static constexpr float button_corner_radius = 12.0f;
    static constexpr float pressed_shade = 0.75f; // a held button's colour is darkened so much
    static constexpr float disabled_fade = 0.45f; // alpha of a button that cannot be pressed
    static constexpr float slider_knob = 1.5f;    // knob diameter, in slider heights
};

// Turns the scene into the renderer's frame description, every frame, into the same Frame:
// after the first frames of a steady scene it allocates nothing. Meshes made in code are
// uploaded the first time they are drawn and released once nothing holds them any more.
class SceneView {
  public:
    explicit SceneView(MeshStore& meshes);
    ~SceneView();
    SceneView(const SceneView&) = delete;
    SceneView& operator=(const SceneView&) = delete;

    // Refills `frame` for a drawable of `screen` pixels: the active cameras by depth, the mesh
    // and model renderers and their shadows, the first active light (in the colours of the
    // first active sky's mood, when there is one), then the UI laid out on the
    // reference canvas scaled to the screen, in the order of the hierarchy (what comes later
    // is drawn on top, as the pointer's hit test sees it).
    void build(const Scene& scene, glm::ivec2 screen, Frame& frame);

    // Meshes made in code that are on the GPU just now.
    std::size_t generated_meshes() const { return m_uploads.size(); }

  private:
    struct Upload {
        std::weak_ptr<const MeshData> data;
        MeshHandle handle;
    };
    // The registered classes the walk looks for. Components are matched by their class
    // (a pointer compare) rather than by dynamic_cast, which was half the walk's time.
    struct Kinds {
        const ClassInfo *mesh_renderer = nullptr, *camera = nullptr, *light = nullptr,
                        *model_renderer = nullptr, *sky = nullptr, *skid_marks = nullptr,
                        *tyre_smoke = nullptr;
        const ClassInfo *ui_rect = nullptr, *image = nullptr, *button = nullptr, *slider = nullptr,
                        *label = nullptr, *on_screen_controls = nullptr;
    };

    // A model's meshes and pictures on the GPU. Models stay read for the whole run (the asset
    // cache keeps them), so these stay uploaded as long as the view.
    struct GpuModel {
        std::vector<MeshHandle> meshes;
        std::vector<TextureHandle> textures;
    };

    MeshHandle generated(const std::shared_ptr<const MeshData>& data);
    TextureHandle texture(const Picture& picture);
    const GpuModel& gpu_model(const ModelData& model);
    void draw_model(const ModelRenderer& renderer, const glm::mat4& world, Frame& frame);
    void draw_node(const ModelData& model, const GpuModel& gpu, int node, const glm::mat4& world,
                   const ModelRenderer& renderer, Frame& frame) const;
    void sweep_uploads();
    // What a UI object takes from the objects above it.
    struct UiPlace {
        float fade = 1.0f;                             // alpha, lowered under an unpressable button
        UiTurn turn;                                   // the turns of the rects above it
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};    // its parent's world rotation
        float z = 0.0f;                                // the world z angle `turn` gives, degrees
    };
    void ui_walk(const GameObject& object, UiPlace place, Frame& frame) const;

    MeshStore& m_meshes;
    Kinds m_kinds;
    std::unordered_map<const MeshData*, Upload> m_uploads;
    std::unordered_map<const Picture*, TextureHandle> m_textures;
    std::unordered_map<const ModelData*, GpuModel> m_models;
    float m_scale = 1.0f;     // screen pixels per reference pixel
    glm::vec2 m_canvas{0.0f}; // the screen in reference pixels
};

} // namespace tarmac
