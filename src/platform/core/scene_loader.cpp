/*
 * Turns JSON scene and template documents into object trees in two passes. The first creates
 * objects and components and records ids; the second reads field values, so a reference may name
 * an object that stands later in the file. Every template copy gets its own table of ids, while
 * overrides written where the copy is used are resolved with the ids of the file that holds them.
 * Parsed templates stay cached in the library behind a mutex. While building, the scene's building
 * count stays raised, which holds lifecycle callbacks back until the caller wakes the result.
 */
#include "platform/core/scene_loader.hpp"

#include "platform/core/scene.hpp"
#include "platform/core/schema.hpp"

#include <algorithm>
#include <deque>
#include <fstream>
#include <span>
#include <sstream>

namespace tarmac {
namespace {

using nlohmann::json;

// Ends the expansion of a template that names itself, directly or through others. The limit on
// object depth cannot do this alone: a template whose root is itself a template entry adds no
// level of children.
constexpr int max_template_depth = 16;
// Deeper than any scene needs; the loader and the transforms walk the tree recursively, so a
// file nesting thousands of children would otherwise run the stack out.
constexpr int max_object_depth = 64;

// A failure at one place of one file.
[[noreturn]] void fail(const std::string& file, const std::string& path,
                       const std::string& reason) {
    // An empty path means the root of the document and is shown as "/".
    throw SceneLoadError(file + ": " + (path.empty() ? "/" : path) + ": " + reason);
}

// Makes a key usable as one step of a JSON pointer, where '/' separates steps and '~' starts an
// escape: "a/b~c" becomes "a~1b~0c". Working character by character keeps the '~' of a new "~1"
// from being escaped again.
std::string escape_pointer(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// "Panel/Label": children by name below `from` ("" is `from` itself), or null with what is
// missing in `missing`.
GameObject* descend(GameObject& from, const std::string& names, std::string& missing) {
    GameObject* at = &from;
    std::size_t start = 0;
    // For "Panel/Label" the first turn finds the slash at 5, takes "Panel" and sets start to 6;
    // the second finds no slash, takes "Label" and leaves the loop. An empty string skips the
    // loop.
    while (!names.empty()) {
        const std::size_t slash = names.find('/', start);
        const std::string part =
            names.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        GameObject* next = nullptr;
        // Among siblings of the same name the first in child order wins. A child with '/' in its
        // name cannot be reached, since a part never contains one.
        for (GameObject* child : at->transform().children())
            if (child->name() == part) {
                next = child;
                break;
            }
        if (!next) {
            // `at` is still the last object that was found, so the message names the exact step
            // that failed.
            missing = "\"" + at->name() + "\" has no child \"" + part + "\"";
            return nullptr;
        }
        at = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return at;
}

// The ids of one file (a scene, or one copy of a template): ids are local to it.
struct Scope {
    std::string file;
    std::unordered_map<std::int64_t, GameObject*> ids;
    // Where each id was first given, kept in step with `ids` so that a duplicate can name both
    // places.
    std::unordered_map<std::int64_t, std::string> id_paths;
};

// A component whose field values wait for the second pass. Nothing here is owned: `entry` points
// into the scene document or a template's JSON and `scope` into Build::m_scopes, so all of these
// must stay alive and unmoved until apply_fields has run.
struct PendingFields {
    Component* component;
    const json* entry; // a component entry, or an override ("path", "type" and fields)
    std::string path;
    const Scope* scope;
    // In an override "path" selects the object and must be skipped; in a plain component entry it
    // is looked up as a field like other keys.
    bool is_override = false;
};

// Resolves the references of one pending entry against the ids of that entry's scope. Its errors
// are FieldErrors with a path relative to the field, to which apply_fields adds the file and the
// path of the field.
class Resolver final : public RefResolver {
  public:
    Resolver(const Scope& scope, const ComponentRegistry& registry, TemplateLibrary& templates,
             std::vector<TemplateRef>& named)
        : m_scope(scope), m_registry(registry), m_templates(templates), m_named(named) {}

    // {"ref": 7, "path": "Panel/Label"} looks up id 7 and walks down two children from there;
    // without "path" the object with the id is the answer. Other keys are refused, so a misspelt
    // "path" cannot silently yield the parent.
    GameObject& object(const json& ref) const override {
        if (!ref.is_object() || !ref.contains("ref"))
            throw FieldError("expected a reference {\"ref\": id}");
        for (const auto& [key, value] : ref.items())
            if (key != "ref" && key != "path")
                throw FieldError("unknown reference key \"" + key + "\"");
        const json& id = ref["ref"];
        if (!id.is_number_integer()) throw FieldError("a reference id must be an integer", "/ref");
        auto it = m_scope.ids.find(id.get<std::int64_t>());
        if (it == m_scope.ids.end())
            throw FieldError("no object with id " + std::to_string(id.get<std::int64_t>()), "/ref");
        GameObject* target = it->second;
        if (ref.contains("path")) {
            if (!ref["path"].is_string())
                throw FieldError("a reference path must be a string", "/path");
            std::string missing;
            target = descend(*target, ref["path"].get<std::string>(), missing);
            if (!target) throw FieldError(missing, "/path");
        }
        return *target;
    }

    // The library's SceneLoadError is turned into a FieldError because apply_fields catches only
    // that type when it adds the place of the field.
    TemplateRef template_named(const std::string& name) const override {
        try {
            TemplateRef t = m_templates.get(name);
            // Repeats are kept; the checked() test in SceneBuilder::build skips them.
            m_named.push_back(t);
            return t;
        } catch (const SceneLoadError& e) {
            throw FieldError(e.what());
        }
    }

    const ComponentRegistry& registry() const override { return m_registry; }

  private:
    const Scope& m_scope;
    const ComponentRegistry& m_registry;
    TemplateLibrary& m_templates;
    std::vector<TemplateRef>& m_named;
};

// The size is tested before the elements, as indexing a const JSON array past its end is
// undefined. Whole numbers are accepted and converted, so [0, 1, 0] is fine while [0, 1] is
// refused.
glm::vec3 read_vec3(const json& j, const std::string& file, const std::string& path) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() ||
        !j[2].is_number())
        fail(file, path, "expected a list of 3 numbers");
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// The state of one building run: call object() or template_root() for the trees, then
// apply_fields() once. After an exception the run is simply dropped, so members such as m_level
// are not restored.
class Build {
  public:
    Build(Scene& scene, const ComponentRegistry& registry, TemplateLibrary& templates)
        : m_scene(scene), m_registry(registry), m_templates(templates) {}

    // Ids are looked up in one scope only, so two copies of a template may both contain id 1
    // without a clash.
    Scope& new_scope(std::string file) {
        m_scopes.emplace_back();
        m_scopes.back().file = std::move(file);
        return m_scopes.back();
    }

    // Creates the object before its children, which gives the scene its depth-first order. `depth`
    // counts nested templates and is passed on unchanged to children; m_level counts levels of
    // children and is kept across templates.
    GameObject& object(const json& j, const std::string& path, Scope& scope, GameObject* parent,
                       int depth) {
        const std::string& file = scope.file;
        if (!j.is_object()) fail(file, path, "expected an object");
        // This comes before the key check because a template entry has its own list of allowed
        // keys.
        if (j.contains("template")) return template_instance(j, path, scope, parent, depth);

        static const char* const keys[] = {"id",       "name",  "tag",        "active",  "position",
                                           "rotation", "scale", "components", "children"};
        check_keys(j, keys, file, path);
        if (m_level >= max_object_depth)
            fail(file, path,
                 "objects nest too deep (more than " + std::to_string(max_object_depth) +
                     " levels of children)");
        GameObject& o =
            m_scene.create_object(string_or(j, "name", "GameObject", file, path), parent);
        // The id is registered even though nothing can refer to it yet: references are read in
        // apply_fields, when the table is complete.
        register_id(j, o, path, scope);
        apply_common(j, o, file, path);

        if (j.contains("components")) {
            const json& list = j["components"];
            const std::string lpath = path + "/components";
            if (!list.is_array()) fail(file, lpath, "expected a list of components");
            for (std::size_t i = 0; i < list.size(); ++i) {
                const std::string cpath = lpath + "/" + std::to_string(i);
                const json& entry = list[i];
                if (!entry.is_object()) fail(file, cpath, "expected a component object");
                if (!entry.contains("type") || !entry["type"].is_string())
                    fail(file, cpath + "/type", "a component needs a \"type\"");
                const std::string type = entry["type"].get<std::string>();
                const ClassInfo* info = m_registry.find(type);
                if (!info) fail(file, cpath + "/type", "unknown component \"" + type + "\"");
                Component& c = o.add_component(*info);
                // Only the addresses are queued. Reading the fields here would fail for a
                // reference to an object further down the file.
                m_pending.push_back({&c, &entry, cpath, &scope});
            }
        }
        if (j.contains("children")) {
            const json& list = j["children"];
            const std::string lpath = path + "/children";
            if (!list.is_array()) fail(file, lpath, "expected a list of objects");
            ++m_level;
            // Children share the scope of their parent, so an id must be unique in the whole file,
            // not just among siblings.
            for (std::size_t i = 0; i < list.size(); ++i)
                object(list[i], lpath + "/" + std::to_string(i), scope, &o, depth);
            --m_level;
        }
        return o;
    }

    // Builds a copy's objects in a new scope, with an empty path because error paths count from
    // the root of the template's own file. Both a template entry in a file and
    // SceneBuilder::instantiate come through here.
    GameObject& template_root(const Template& t, GameObject* parent, int depth) {
        Scope& inner = new_scope(t.file);
        return object(t.root, "", inner, parent, depth + 1);
    }

    // Second pass, once every object of every scope exists: field values and references.
    void apply_fields() {
        // The queue order matters: template_instance queues a copy's overrides after the
        // template's own entries, so when both set a field the override is read last and wins.
        for (const PendingFields& p : m_pending) {
            const ClassInfo& info = p.component->class_info();
            Resolver resolver(*p.scope, m_registry, m_templates, m_named_templates);
            for (const auto& [key, value] : p.entry->items()) {
                // "type" has already served to choose the class in the first pass, so it is not a
                // field value.
                if (key == "type" || (p.is_override && key == "path")) continue;
                const std::string fpath = p.path + "/" + escape_pointer(key);
                const FieldInfo* field = info.field(key);
                if (!field || !field->settable)
                    fail(p.scope->file, fpath, info.name + " has no field \"" + key + "\"");
                try {
                    field->read(*p.component, value, resolver);
                } catch (const FieldError& e) {
                    // The two paths join up: a bad id in field "goal" gives
                    // "/objects/0/components/1/goal" plus "/ref".
                    fail(p.scope->file, fpath + e.path(), e.what());
                }
            }
        }
        m_pending.clear();
    }

  private:
    // Builds the template first and then lays the entry's own values over its root, so keys left
    // out keep what the template says.
    GameObject& template_instance(const json& j, const std::string& path, Scope& scope,
                                  GameObject* parent, int depth) {
        const std::string& file = scope.file;
        // "components" and "children" are absent on purpose: the inside of a copy is changed
        // through "overrides" alone.
        static const char* const keys[] = {"template", "id",       "name",  "tag",      "active",
                                           "position", "rotation", "scale", "overrides"};
        check_keys(j, keys, file, path);
        if (!j["template"].is_string()) fail(file, path + "/template", "expected a template name");
        // Entries in a scene file have depth 0, and what a template contains has one more than the
        // entry that named it. Depths 0 to 15 pass, so 16 templates can nest and the next one is
        // refused.
        if (depth >= max_template_depth) fail(file, path + "/template", "templates nest too deep");
        TemplateRef t;
        try {
            t = m_templates.get(j["template"].get<std::string>());
        } catch (const SceneLoadError& e) {
            // The library's message names the template's file; wrapping it adds the file and path
            // that asked for the template.
            fail(file, path + "/template", e.what());
        }
        GameObject& root = template_root(*t.get(), parent, depth);
        // This uses the scope of the instancing file, not that of the copy. The same root may
        // therefore have one id inside the template and another outside.
        register_id(j, root, path, scope);
        if (j.contains("name")) root.set_name(string_or(j, "name", "", file, path));
        apply_common(j, root, file, path);
        if (j.contains("overrides")) overrides(j["overrides"], path + "/overrides", root, scope);
        return root;
    }

    // Field values for components inside this copy of a template, set after the template's
    // own values. They are read like the instancing file's own components, so references and
    // binding targets name that file's ids.
    void overrides(const json& list, const std::string& lpath, GameObject& root, Scope& scope) {
        const std::string& file = scope.file;
        if (!list.is_array()) fail(file, lpath, "expected a list of overrides");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string opath = lpath + "/" + std::to_string(i);
            const json& entry = list[i];
            if (!entry.is_object())
                fail(file, opath, "expected an override {\"path\", \"type\", fields}");
            if (!entry.contains("path") || !entry["path"].is_string())
                fail(file, opath + "/path", "an override needs a \"path\" below the copy");
            if (!entry.contains("type") || !entry["type"].is_string())
                fail(file, opath + "/type", "an override needs a component \"type\"");
            std::string missing;
            // The whole copy exists by now, including templates nested in it, so the path may lead
            // into those as well.
            GameObject* target = descend(root, entry["path"].get<std::string>(), missing);
            if (!target) fail(file, opath + "/path", missing);
            const std::string type = entry["type"].get<std::string>();
            const ClassInfo* info = m_registry.find(type);
            if (!info) fail(file, opath + "/type", "unknown component \"" + type + "\"");
            // An override changes a component that is already there and does not add one.
            Component* c = target->component_of(*info);
            if (!c)
                fail(file, opath + "/type",
                     "object \"" + target->name() + "\" has no " + type + " component");
            // `scope` belongs to the instancing file, which also makes error messages name the
            // file where the override is written.
            m_pending.push_back({c, &entry, opath, &scope, true});
        }
    }

    // Refuses unknown keys so that a misspelling such as "positon" stops the load instead of
    // leaving the default in place unnoticed.
    static void check_keys(const json& j, std::span<const char* const> keys,
                           const std::string& file, const std::string& path) {
        for (const auto& [key, value] : j.items()) {
            bool known = false;
            for (const char* k : keys)
                known = known || key == k;
            if (!known) fail(file, path + "/" + escape_pointer(key), "unknown key \"" + key + "\"");
        }
    }

    // The fallback is for an absent key only; a key with another type, null included, is an error.
    static std::string string_or(const json& j, const char* key, const char* fallback,
                                 const std::string& file, const std::string& path) {
        if (!j.contains(key)) return fallback;
        if (!j[key].is_string()) fail(file, path + "/" + key, "expected a string");
        return j[key].get<std::string>();
    }

    // An object without an id is fine, but no reference can start from it. Giving id 7 twice fails
    // with the path of the first use, and the test comes before the writes so that the first entry
    // is not replaced.
    void register_id(const json& j, GameObject& o, const std::string& path, Scope& scope) {
        if (!j.contains("id")) return;
        const json& id = j["id"];
        if (!id.is_number_integer()) fail(scope.file, path + "/id", "an id must be an integer");
        const auto value = id.get<std::int64_t>();
        if (auto it = scope.id_paths.find(value); it != scope.id_paths.end())
            fail(scope.file, path + "/id",
                 "duplicate id " + std::to_string(value) + " (also at " + it->second + ")");
        scope.ids[value] = &o;
        scope.id_paths[value] = path.empty() ? "/" : path;
    }

    // Touches only what the entry gives. A new object thus keeps the defaults of create_object,
    // and the root of a copy keeps the template's values. Position, rotation and scale are set as
    // local values, relative to the parent.
    static void apply_common(const json& j, GameObject& o, const std::string& file,
                             const std::string& path) {
        if (j.contains("tag")) o.set_tag(string_or(j, "tag", "", file, path));
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) fail(file, path + "/active", "expected true or false");
            o.set_active(j["active"].get<bool>());
        }
        Transform& t = o.transform();
        if (j.contains("position"))
            t.set_local_position(read_vec3(j["position"], file, path + "/position"));
        if (j.contains("rotation"))
            t.set_local_euler_angles(read_vec3(j["rotation"], file, path + "/rotation"));
        if (j.contains("scale")) t.set_local_scale(read_vec3(j["scale"], file, path + "/scale"));
    }

    Scene& m_scene;
    const ComponentRegistry& m_registry;
    TemplateLibrary& m_templates;
    // A deque, because adding a scope must not move the earlier ones: nested calls hold references
    // to them and PendingFields holds pointers.
    std::deque<Scope> m_scopes;
    std::vector<PendingFields> m_pending;

  public:
    // The templates that fields of this build name (a vehicle catalogue's cars), in order.
    std::vector<TemplateRef> m_named_templates;

  private:
    int m_level = 0; // of the object being built: 0 for a root, across template copies too
};

// Where the JSON reader gives up on a text: "line L, column C: ", or "" when it does not.
std::string error_place(const std::string& text) {
    // Accepts every event, since returning true tells the reader to go on, and so notes nothing
    // but the position of the first error.
    struct Locator final : json::json_sax_t {
        bool null() override { return true; }
        bool boolean(bool) override { return true; }
        bool number_integer(number_integer_t) override { return true; }
        bool number_unsigned(number_unsigned_t) override { return true; }
        bool number_float(number_float_t, const string_t&) override { return true; }
        bool string(string_t&) override { return true; }
        bool binary(binary_t&) override { return true; }
        bool start_object(std::size_t) override { return true; }
        bool key(string_t&) override { return true; }
        bool end_object() override { return true; }
        bool start_array(std::size_t) override { return true; }
        bool end_array() override { return true; }
        bool parse_error(std::size_t end, const std::string& token,
                         const json::exception&) override {
            // The reader stands just past the token it refused.
            start = end - std::min(end, token.size());
            return false;
        }
        std::size_t start = std::string::npos;
    } locator;
    json::sax_parse(text, &locator);
    if (locator.start == std::string::npos) return "";
    const auto before =
        text.begin() + static_cast<std::ptrdiff_t>(std::min(locator.start, text.size()));
    const auto line = std::count(text.begin(), before, '\n') + 1;
    // The base() of a reverse iterator at a line break is the character after it. On the first
    // line the search ends at rend(), whose base() is the start of the text.
    const auto line_begin = std::find(std::make_reverse_iterator(before), text.rend(), '\n').base();
    return "line " + std::to_string(line) + ", column " + std::to_string(before - line_begin + 1) +
           ": ";
}

// Holds the scene out of the lifecycle while objects are being made.
struct BuildingGuard {
    // A count instead of a flag lets guards on one scene overlap: live() can be true again only
    // when the last has gone. The destructor lowers it on exceptions too.
    explicit BuildingGuard(int& counter) : m_counter(counter) { ++m_counter; }
    ~BuildingGuard() { --m_counter; }
    int& m_counter;
};

} // namespace

// parse_error derives from json::exception, so its handler has to stand first. Its message already
// contains line and column, which is why only the general handler pays for a second parse in
// error_place.
SceneDoc parse_scene_text(const std::string& text, const std::string& file_name) {
    try {
        return SceneDoc{file_name, json::parse(text)};
    } catch (const json::parse_error& e) {
        fail(file_name, "", std::string("not valid JSON: ") + e.what());
    } catch (const json::exception& e) {
        // A number past the range of a double is valid JSON that the reader still refuses;
        // its message does not say where, so we find the place ourselves.
        fail(file_name, "", "not valid JSON: " + error_place(text) + e.what());
    }
}

SceneDoc parse_scene_file(const std::filesystem::path& file) {
    // A folder opens like a file and reads as nothing: say what it is.
    std::error_code ec;
    // The overload with an error code does not throw; if the test itself fails, opening the file
    // below reports the problem.
    if (std::filesystem::is_directory(file, ec))
        fail(file.string(), "", "cannot read the file: it is a folder");
    std::ifstream in(file, std::ios::binary);
    if (!in) fail(file.string(), "", "cannot open the file");
    std::stringstream buffer;
    // An empty file gives an empty string here and is then refused by the parser as invalid JSON.
    buffer << in.rdbuf();
    if (in.bad()) fail(file.string(), "", "cannot read the file");
    return parse_scene_text(buffer.str(), file.string());
}

// The record belongs to the library and not to a scene, so a template that passed its trial build
// is not tried again by later scenes.
bool TemplateLibrary::checked(const std::string& name) {
    std::lock_guard lock(m_mutex);
    return m_checked.contains(name);
}

void TemplateLibrary::mark_checked(const std::string& name) {
    std::lock_guard lock(m_mutex);
    m_checked.insert(name);
}

// The lock is held while the file is read, so a second thread asking for the same name waits and
// then finds it in the cache. Failures are not cached, and the next call reads the file again.
// Nothing called under the lock may call back into the library, as the mutex is not recursive.
TemplateRef TemplateLibrary::get(const std::string& name) {
    std::lock_guard lock(m_mutex);
    if (auto it = m_cache.find(name); it != m_cache.end()) return it->second;
    // Template names are plain file stems: nothing in a scene may point outside the folder.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.front() == '.')
        throw SceneLoadError("\"" + name + "\" is not a template name");
    const std::filesystem::path file = m_dir / (name + ".json");
    if (!std::filesystem::exists(file))
        throw SceneLoadError("no template \"" + name + "\" (" + file.string() + ")");
    SceneDoc doc = parse_scene_file(file);
    if (!doc.json.is_object()) fail(doc.file, "", "a template is one object");
    auto t = std::make_shared<Template>(Template{name, doc.file, std::move(doc.json)});
    TemplateRef ref(std::move(t));
    m_cache.emplace(name, ref);
    return ref;
}

// Checks the top level before making any object, builds the roots, and only then applies the
// fields, so roots can refer to each other in either direction. On failure the objects made so far
// remain, and the caller has to drop the scene.
void SceneBuilder::build(const SceneDoc& doc, Scene& scene) {
    BuildingGuard guard(scene.m_building);
    const json& root = doc.json;
    if (!root.is_object()) fail(doc.file, "", "a scene file is an object with \"objects\"");
    for (const auto& [key, value] : root.items())
        if (key != "objects" && key != "name")
            fail(doc.file, "/" + escape_pointer(key), "unknown key \"" + key + "\"");
    if (!root.contains("objects") || !root["objects"].is_array())
        fail(doc.file, "/objects", "expected a list of objects");
    Build build(scene, m_registry, m_templates);
    Scope& scope = build.new_scope(doc.file);
    const json& objects = root["objects"];
    for (std::size_t i = 0; i < objects.size(); ++i)
        build.object(objects[i], "/objects/" + std::to_string(i), scope, nullptr, 0);
    build.apply_fields();
    // A template that a field names is copied only later (a car when the race is set up): a
    // broken one would load and then fail in play. Each is built once, into a scene of its
    // own that never wakes, so that the load refuses it now, naming the template's file.
    for (const TemplateRef& t : build.m_named_templates) {
        if (m_templates.checked(t.name())) continue;
        Scene trial(scene.engine(), scene.build_index());
        instantiate(*t.get(), trial, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        // Reached only when the trial did not throw, so a broken template is tried again, and
        // refused again, by the next load.
        m_templates.mark_checked(t.name());
    }
}

GameObject& SceneBuilder::instantiate(const Template& t, Scene& scene, glm::vec3 position,
                                      glm::quat rotation, GameObject* parent) {
    // Declared outside the try block so that the scene is still held out of the lifecycle while
    // the handler below marks a broken copy.
    BuildingGuard guard(scene.m_building);
    // New objects are added at the end. With 40 objects before and 3 made by a failing copy, the
    // handler marks indices 40 to 42 and leaves the others alone.
    const std::size_t first = scene.size();
    try {
        Build build(scene, m_registry, m_templates);
        GameObject& root = build.template_root(t, parent, 0);
        build.apply_fields();
        root.set_name(root.name() + "(Clone)");
        // Set after the build, so the caller's position and rotation replace those in the template
        // file.
        root.transform().set_position(position);
        root.transform().set_rotation(rotation);
        return root;
    } catch (...) {
        // Nothing of a broken copy may stay in the scene.
        for (std::size_t i = first; i < scene.size(); ++i)
            scene.destroy(scene.at(i));
        throw;
    }
}

} // namespace tarmac
