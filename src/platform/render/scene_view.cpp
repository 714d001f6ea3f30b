/*
 * Turns a scene into a Frame: a flat list of draws, lights, cameras, effects and UI elements. The
 * first pass goes over all objects and handles the 3D components, uploading meshes and textures
 * the first time they are met and keeping their handles for later frames. The second walks the
 * object tree from its roots for the UI, because fade and rotation pass from parent to child. The
 * upload caches are keyed by address, so what they refer to must stay alive or, for generated
 * meshes, be noticed when it dies.
 */
#include "platform/render/scene_view.hpp"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/schema.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/directional_light.hpp"
#include "platform/render/effects.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/model_renderer.hpp"
#include "platform/render/sky.hpp"
#include "platform/ui/on_screen_controls.hpp"
#include "platform/ui/widgets.hpp"

namespace tarmac {

namespace {

// What a blob shadow is made from: the box of what casts it and the renderer's settings.
struct ShadowOf {
    glm::vec3 lo, hi;
    // Full width and length, unlike the half extents put in the BlobShadow; a component of 0 falls
    // back to the box.
    glm::vec2 size;
    float drop, opacity;
};

// A shadow lies in the object's own ground plane (so it follows the car up a banked corner)
// at the underside of its mesh, `shadowDrop` further down.
bool blob_shadow(const ShadowOf& m, const glm::mat4& model, BlobShadow& out) {
    // The matrix's columns are the object's axes in world space, each as long as the scale along
    // it. An axis of almost no length has no direction to normalise, so such an object gets no
    // shadow.
    const glm::vec3 ax(model[0]), ay(model[1]), az(model[2]);
    const float sx = glm::length(ax), sy = glm::length(ay), sz = glm::length(az);
    if (sx < 1e-6f || sy < 1e-6f || sz < 1e-6f) return false;
    const glm::vec3 up = ay / sy;
    // On its side or its roof the car has no ground under it to darken.
    if (up.y < 0.2f) return false;
    const glm::vec3 lo = m.lo, hi = m.hi;
    // The middle of the box's underside, taken to world space.
    const glm::vec3 bottom(model *
                           glm::vec4((lo.x + hi.x) * 0.5f, lo.y, (lo.z + hi.z) * 0.5f, 1.0f));
    const float margin = 1.15f; // a blob a little wider than the body reads as contact
    // A given size is already in metres and is only halved. The box is in the object's own units,
    // so it is scaled too: a box 1.8 wide at scale 1 gives 1.8 * 0.5 * 1.15 = 1.035 to each side.
    const float half_x = m.size.x > 0.0f ? m.size.x * 0.5f : (hi.x - lo.x) * sx * 0.5f * margin;
    const float half_z = m.size.y > 0.0f ? m.size.y * 0.5f : (hi.z - lo.z) * sz * 0.5f * margin;
    // The drop follows the object's own up axis, not the world's, so the blob stays parallel to
    // the body on a slope.
    out = {bottom - up * m.drop, ax / sx * half_x, az / sz * half_z, m.opacity};
    return true;
}

// The blob shadow of a mesh or a model whose renderer asks for one.
template <class Caster>
void add_blob_shadow(const Caster& r, const glm::mat4& model, Frame& frame) {
    BlobShadow shadow;
    if (r.blobShadow &&
        blob_shadow({r.bounds_min(), r.bounds_max(), r.shadowSize, r.shadowDrop, r.shadowOpacity},
                    model, shadow))
        frame.shadows.push_back(shadow);
}

// Room for `more` items, grown by doubling, so that a list which grows a little every frame
// (skid marks piling up) soon stops reallocating.
template <class T> void make_room(std::vector<T>& list, std::size_t more) {
    // With 100 items in a list of capacity 120, asking for 50 more needs 150 and reserves 300.
    // Reserving the exact need each time would reallocate again at the next small growth.
    if (list.capacity() < list.size() + more) list.reserve(2 * (list.size() + more));
}

// Whatever is not exactly "left" or "right", an empty name included, is centred.
TextAlign align_named(const std::string& name) {
    if (name == "left") return TextAlign::left;
    if (name == "right") return TextAlign::right;
    return TextAlign::center;
}

} // namespace

SceneView::SceneView(MeshStore& meshes) : m_meshes(meshes) {}

// Hands back each handle the three caches hold, through a reference to the mesh store, so the
// store must outlive this view.
SceneView::~SceneView() {
    for (auto& [data, upload] : m_uploads)
        m_meshes.release_mesh(upload.handle);
    for (auto& [picture, handle] : m_textures)
        m_meshes.release_texture(handle);
    for (auto& [model, gpu] : m_models) {
        for (const MeshHandle h : gpu.meshes)
            m_meshes.release_mesh(h);
        for (const TextureHandle h : gpu.textures)
            m_meshes.release_texture(h);
    }
}

TextureHandle SceneView::texture(const Picture& picture) {
    // Pictures stay read for the whole run (the asset cache keeps them).
    const auto it = m_textures.find(&picture);
    if (it != m_textures.end()) return it->second;
    return m_textures.emplace(&picture, m_meshes.upload_texture(picture)).first->second;
}

// The handles are pushed in the order of model.meshes and model.images, so an index in the model
// data is also the index of its handle; draw_node relies on this. The model is known by its
// address and uploaded once.
const SceneView::GpuModel& SceneView::gpu_model(const ModelData& model) {
    const auto it = m_models.find(&model);
    if (it != m_models.end()) return it->second;
    GpuModel gpu;
    for (const ModelMesh& m : model.meshes)
        gpu.meshes.push_back(m_meshes.upload_mesh(m.data));
    for (const Picture& p : model.images)
        gpu.textures.push_back(m_meshes.upload_texture(p));
    return m_models.emplace(&model, std::move(gpu)).first->second;
}

// Adds one draw for each mesh of the node, then goes down to its children. `world` must already
// include this node's own transform; each child's local transform is multiplied in on the way
// down.
void SceneView::draw_node(const ModelData& model, const GpuModel& gpu, int node,
                          const glm::mat4& world, const ModelRenderer& r, Frame& frame) const {
    const ModelNode& n = model.nodes[std::size_t(node)];
    for (const int index : n.meshes) {
        const ModelMesh& mesh = model.meshes[std::size_t(index)];
        MeshDraw d{gpu.meshes[std::size_t(index)], world, glm::vec4(1.0f), 1};
        // Without a material the draw keeps the white set above and does not take the renderer's
        // paint colour.
        if (mesh.material >= 0) {
            const ModelMaterial& m = model.materials[std::size_t(mesh.material)];
            d.colour = m.base_colour;
            if (m.paint) d.colour *= r.color;
            if (m.texture >= 0) d.texture = gpu.textures[std::size_t(m.texture)];
            d.gloss = m.gloss;
            d.emissive = m.emissive;
            // Blends from the material's own glow to a full brake red: with no glow of its own and
            // brake at 0.5 the result is (0.5, 0.06, 0.04). The clamp keeps values outside 0..1
            // from overshooting either end.
            if (m.brake) d.emissive = glm::mix(m.emissive, glm::vec3(1.0f, 0.12f, 0.08f),
                                               std::clamp(r.brake, 0.0f, 1.0f));
        }
        d.casts_shadow = r.castShadows;
        frame.draws.push_back(d);
    }
    for (const int c : n.children)
        draw_node(model, gpu, c, world * model.nodes[std::size_t(c)].local, r, frame);
}

// The caller must have checked that r.data() is not null.
void SceneView::draw_model(const ModelRenderer& r, const glm::mat4& world, Frame& frame) {
    const ModelData& model = *r.data();
    const GpuModel& gpu = gpu_model(model);
    if (r.node_index() >= 0) {
        // The node's local transform is left out, so the object's place stands in for it; the
        // bounds found in ModelRenderer::awake assume the same. Its children still keep theirs.
        draw_node(model, gpu, r.node_index(), world, r, frame);
    } else {
        for (const int root : model.roots)
            draw_node(model, gpu, root, world * model.nodes[std::size_t(root)].local, r, frame);
    }
}

// The cache holds the mesh data weakly, so an upload does not keep its data alive. The key is a
// bare address, which the allocator may hand out again, so a hit counts only while the entry's
// data has not expired.
MeshHandle SceneView::generated(const std::shared_ptr<const MeshData>& data) {
    auto it = m_uploads.find(data.get());
    if (it != m_uploads.end()) {
        if (!it->second.data.expired()) return it->second.handle;
        // New data at the address of data since freed: the old upload goes first.
        m_meshes.release_mesh(it->second.handle);
        it->second = {data, m_meshes.upload_mesh(*data)};
        return it->second.handle;
    }
    return m_uploads.emplace(data.get(), Upload{data, m_meshes.upload_mesh(*data)})
        .first->second.handle;
}

// Frees the GPU copies of generated meshes whose data has no owner left. erase gives the next
// iterator, so the loop steps forward by itself only when it keeps an entry.
void SceneView::sweep_uploads() {
    for (auto it = m_uploads.begin(); it != m_uploads.end();) {
        if (it->second.data.expired()) {
            m_meshes.release_mesh(it->second.handle);
            it = m_uploads.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneView::build(const Scene& scene, glm::ivec2 screen, Frame& frame) {
    // Looked up every frame: a dozen lookups are nothing, and a stale pointer would be.
    const ComponentRegistry& registry = scene.engine().registry();
    // Filled by position, so this order must match the order of the fields in m_kinds.
    m_kinds = {registry.find(typeid(MeshRenderer)),  registry.find(typeid(Camera)),
               registry.find(typeid(DirectionalLight)),
               registry.find(typeid(ModelRenderer)), registry.find(typeid(Sky)),
               registry.find(typeid(SkidMarks)),     registry.find(typeid(TyreSmoke)),
               registry.find(typeid(UiRect)),        registry.find(typeid(UiImage)),
               registry.find(typeid(Button)),        registry.find(typeid(Slider)),
               registry.find(typeid(Label)),         registry.find(typeid(OnScreenControls))};
    frame.clear();
    bool have_light = false;
    const Sky* sky = nullptr;
    for (std::size_t i = 0; i < scene.size(); ++i) {
        const GameObject& o = scene.at(i);
        if (o.destroyed() || !o.active_in_hierarchy()) continue;
        for (const auto& c : o.components()) {
            // Class infos are compared by address, which makes the static_casts below valid
            // without a dynamic_cast for each component.
            const ClassInfo* kind = &c->class_info();
            if (kind == m_kinds.mesh_renderer) {
                const auto& m = static_cast<const MeshRenderer&>(*c);
                MeshHandle mesh;
                // A built-in shape wins over generated data. With neither, the handle stays empty
                // and the component is skipped.
                if (const auto shape = m.primitive())
                    mesh = m_meshes.primitive(*shape);
                else if (m.generated())
                    mesh = generated(m.generated());
                if (mesh.empty()) continue;
                const glm::mat4 model = o.transform().local_to_world();
                // `d` refers into frame.draws, so nothing may be added to that list until its
                // fields are set; the blob shadow goes into a list of its own.
                MeshDraw& d = frame.draws.emplace_back(MeshDraw{mesh, model, m.color, 1});
                if (m.picture()) {
                    d.texture = texture(*m.picture());
                    d.texture_scale = m.textureScale;
                }
                d.gloss = m.gloss;
                d.emissive = glm::vec3(m.emission);
                d.casts_shadow = m.castShadows;
                add_blob_shadow(m, model, frame);
            } else if (kind == m_kinds.model_renderer) {
                const auto& m = static_cast<const ModelRenderer&>(*c);
                // No data means that awake has not loaded the model, or failed to.
                if (!m.data()) continue;
                const glm::mat4 model = o.transform().local_to_world();
                draw_model(m, model, frame);
                add_blob_shadow(m, model, frame);
            } else if (kind == m_kinds.skid_marks) {
                // Room for a full ring at once, so that marks piling up never grow the list.
                make_room(frame.effects, SkidMarks::capacity);
                static_cast<const SkidMarks&>(*c).emit(frame);
            } else if (kind == m_kinds.tyre_smoke) {
                make_room(frame.effects, TyreSmoke::capacity);
                static_cast<const TyreSmoke&>(*c).emit(frame);
            } else if (kind == m_kinds.sky) {
                // Only the first active sky is kept. It is applied after the loop, since it also
                // changes the light, and a light found later in the scene would overwrite that
                // change.
                if (!sky) sky = static_cast<const Sky*>(c.get());
            } else if (kind == m_kinds.camera) {
                frame.cameras.push_back(static_cast<const Camera&>(*c).view());
            } else if (kind == m_kinds.light) {
                // The first active light counts and later ones are ignored.
                if (!have_light) frame.light = static_cast<const DirectionalLight&>(*c).settings();
                have_light = true;
            }
        }
    }
    if (sky) sky->apply(frame.light, frame.sky);
    // By depth, cameras of equal depth in scene order (few cameras: an insertion sort, which
    // keeps that order and allocates nothing).
    for (std::size_t i = 1; i < frame.cameras.size(); ++i)
        for (std::size_t j = i; j > 0 && frame.cameras[j].depth < frame.cameras[j - 1].depth; --j)
            std::swap(frame.cameras[j], frame.cameras[j - 1]);
    // After the walk, so an address reused this frame has already been given its new upload by
    // generated() and is not dropped.
    sweep_uploads();

    const glm::vec2 size(screen);
    // UI is laid out in canvas units and multiplied by this scale to get pixels; ui_walk uses both
    // values, so they must be set before it runs.
    m_scale = canvas_scale(size);
    m_canvas = canvas_size(size);
    for (std::size_t i = 0; i < scene.size(); ++i) {
        const GameObject& o = scene.at(i);
        // Only objects without a parent start a walk; the others are reached through their
        // parents, which gives them the inherited fade and turn.
        if (!o.transform().parent()) ui_walk(o, UiPlace{}, frame);
    }
}

// Adds the UI of one object and then of its children. `place` is passed by value: what this object
// changes in it reaches its descendants but not its siblings.
void SceneView::ui_walk(const GameObject& o, UiPlace place, Frame& frame) const {
    // Checking the object's own flag is enough, because an inactive parent has already ended the
    // walk above it.
    if (!o.active_self() || o.destroyed()) return;
    float& fade = place.fade;
    const UiRect* r = nullptr;
    const UiImage* image = nullptr;
    const Button* button = nullptr;
    const Slider* slider = nullptr;
    const Label* label = nullptr;
    const OnScreenControls* controls = nullptr;
    // One pass over the components; the first of each class counts, as get_component's would.
    for (const auto& c : o.components()) {
        const ClassInfo* kind = &c->class_info();
        if (kind == m_kinds.ui_rect && !r)
            r = static_cast<const UiRect*>(c.get());
        else if (kind == m_kinds.image && !image)
            image = static_cast<const UiImage*>(c.get());
        else if (kind == m_kinds.button && !button)
            button = static_cast<const Button*>(c.get());
        else if (kind == m_kinds.slider && !slider)
            slider = static_cast<const Slider*>(c.get());
        else if (kind == m_kinds.label && !label)
            label = static_cast<const Label*>(c.get());
        else if (kind == m_kinds.on_screen_controls && !controls)
            controls = static_cast<const OnScreenControls*>(c.get());
    }
    // Returns before the children are visited, so hidden controls take everything under them
    // along.
    if (controls && controls->hidden()) return;
    const glm::quat local = o.transform().local_rotation();
    // Gathered even for an object without a UiRect, so a plain parent can still turn the UI below
    // it. Skipping the identity keeps an unturned tree at exactly the identity, which the test for
    // z below relies on.
    if (local != glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) place.rotation = place.rotation * local;
    if (r) {
        const Rect rect = r->rect(m_canvas);
        const glm::vec2 lo = rect.min * m_scale, hi = rect.max() * m_scale;
        // Turned by its world z angle about its pivot, carrying its children along: what the
        // parent's turn already gave is not given again.
        const float z = place.rotation == glm::quat(1.0f, 0.0f, 0.0f, 0.0f)
                            ? 0.0f
                            : euler_from_quat(place.rotation).z;
        if (z != place.z) {
            const glm::vec2 pivot = lo + (hi - lo) * r->pivot;
            // Only the difference is added: under a parent at 30, a child whose world angle is 40
            // turns by another 10 about its own pivot.
            place.turn = place.turn.after(UiTurn::about(pivot, z - place.z));
            place.z = z;
        }
        // Marks where this object's elements begin, so that the turn at the end is given to them
        // alone and not to what was added earlier.
        const std::size_t first_element = frame.ui.size();
        const bool disabled = button && !button->interactable;
        // `fade` refers into `place`, so the children of a disabled button fade with it, and a
        // disabled button inside another fades twice.
        if (disabled) fade *= UiLook::disabled_fade;
        if (image) {
            glm::vec4 c = image->color;
            // Darkens the colour but not the alpha. A disabled button does not show a press.
            if (button && button->pressed() && !disabled)
                c = glm::vec4(glm::vec3(c) * UiLook::pressed_shade, c.a);
            if (disabled) {
                // Greyed as well as faded, so it reads as "not now" and not as a lighter colour.
                const float grey = glm::dot(glm::vec3(c), glm::vec3(0.3f, 0.59f, 0.11f));
                // Moves the colour 60% of the way to its own brightness: pure red has a grey of
                // 0.3 and becomes (0.58, 0.18, 0.18).
                c = glm::vec4(glm::mix(glm::vec3(c), glm::vec3(grey), 0.6f), c.a);
            }
            c.a *= fade;
            // A negative radius means "not set": a button then gets the standard corners and a
            // plain image square ones. An explicit 0 keeps even a button square.
            const float corner = image->cornerRadius >= 0.0f ? image->cornerRadius
                                 : button                     ? UiLook::button_corner_radius
                                                              : 0.0f;
            frame.add_quad(lo, hi, c, corner * m_scale, std::max(image->outline, 0.0f) * m_scale);
        }
        if (slider) {
            const float h = hi.y - lo.y;
            const float value = std::clamp(slider->value, 0.0f, 1.0f);
            // The pixel where the fill ends and the knob sits: a track from 100 to 300 at value
            // 0.25 gives 150.
            const float at = lo.x + (hi.x - lo.x) * value;
            glm::vec4 back = slider->backColor, fill = slider->fillColor;
            back.a *= fade;
            fill.a *= fade;
            // A radius of half the height makes the ends of the track half circles.
            frame.add_quad(lo, hi, back, h * 0.5f);
            // At 0 the fill would have no width, so none is added.
            if (value > 0.0f) frame.add_quad(lo, {at, hi.y}, fill, h * 0.5f);
            if (slider->knob) {
                // Half the knob's side, used below as its corner radius too, which makes the
                // square a circle. At 0 and 1 the knob is centred on the track's end, so half of
                // it reaches past the rectangle.
                const float knob = h * UiLook::slider_knob * 0.5f;
                const glm::vec2 centre{at, (lo.y + hi.y) * 0.5f};
                frame.add_quad(centre - knob, centre + knob, {1.0f, 1.0f, 1.0f, fade}, knob);
            }
        }
        // Added after the image and the slider so that the text lies over them.
        if (label) {
            glm::vec4 c = label->color;
            c.a *= fade;
            frame.add_text(lo, hi, label->text, label->fontSize * m_scale, c,
                           align_named(label->align), TextVAlign::middle, true);
        }
        // Stamped once at the end, so the quads and text above need not know about turning.
        if (!place.turn.identity())
            for (std::size_t i = first_element; i < frame.ui.size(); ++i)
                frame.ui[i].turn = place.turn;
    }
    // Children come after their parent's own elements and so are drawn over them.
    for (const GameObject* child : o.transform().children())
        ui_walk(*child, place, frame);
}

} // namespace tarmac
