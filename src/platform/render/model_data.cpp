/*
 * Turns a binary glTF file into ModelData. The bytes are first checked for their header and for
 * references to other files, then parsed by tinygltf, and the result is converted in the order
 * images, materials, meshes, nodes, roots, because each stage checks its indices against earlier
 * ones. Vertices and node transforms are mirrored in x together, so changing one without the other
 * would pull models apart. Problems found on the way are thrown as ConfigError, with the file and
 * the part at fault in the message.
 */
#include "platform/render/model_data.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/errors.hpp"

// tinygltf's implementation lives here, reading from memory only: no file access of its own
// and no image writing. Pictures are decoded by stb_image, which we link already.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>

namespace tarmac {

namespace {

// Borrows the parsed model and the file name by reference, so both must outlive it. read() drives
// the conversion; the other methods serve it.
class Reader {
  public:
    Reader(const tinygltf::Model& m, const std::string& file) : m_model(m), m_file(file) {}

    [[noreturn]] void fail(const std::string& what, const std::string& why) const {
        throw ConfigError(m_file + ": " + what + ": " + why);
    }

    // The bytes of an accessor's elements, checked against its view and buffer. `components`
    // and `types` list what the caller can read.
    struct Elements {
        // Points into the model's own buffer, not at a copy, so it is valid for as long as the
        // model is. `stride` is the distance in bytes from one element's start to the next.
        const std::uint8_t* first = nullptr;
        std::size_t stride = 0, count = 0;
        int component = 0;
        int type = 0;
        bool normalized = false;
    };
    // Follows accessor to view to buffer, checking each index before it is used. What comes back
    // has at least one element, and its type and component kind are among those the caller listed,
    // which component() and index() rely on.
    Elements elements(int index, const std::string& what, std::initializer_list<int> types,
                      std::initializer_list<int> components) const {
        if (index < 0 || std::size_t(index) >= m_model.accessors.size())
            fail(what, "no accessor " + std::to_string(index));
        const tinygltf::Accessor& a = m_model.accessors[std::size_t(index)];
        const std::string where = what + " (accessor " + std::to_string(index) + ")";
        if (std::find(types.begin(), types.end(), a.type) == types.end())
            fail(where, "elements of an unexpected type");
        if (std::find(components.begin(), components.end(), a.componentType) == components.end())
            fail(where, "components of an unexpected kind");
        if (a.sparse.isSparse) fail(where, "sparse accessors are not read");
        if (a.bufferView < 0 || std::size_t(a.bufferView) >= m_model.bufferViews.size())
            fail(where, "no buffer view");
        const tinygltf::BufferView& v = m_model.bufferViews[std::size_t(a.bufferView)];
        if (v.buffer < 0 || std::size_t(v.buffer) >= m_model.buffers.size())
            fail(where, "its view names no buffer");
        const tinygltf::Buffer& b = m_model.buffers[std::size_t(v.buffer)];
        const int comp_size = tinygltf::GetComponentSizeInBytes(std::uint32_t(a.componentType));
        const int comps = tinygltf::GetNumComponentsInType(std::uint32_t(a.type));
        if (comp_size <= 0 || comps <= 0) fail(where, "elements of an unknown size");
        const std::size_t element = std::size_t(comp_size) * std::size_t(comps);
        // A byteStride of zero means tightly packed: three floats then step by 12 bytes.
        const std::size_t stride = v.byteStride ? v.byteStride : element;
        if (stride < element) fail(where, "a stride shorter than its elements");
        // Written as a subtraction because offset plus length could wrap round; the first test
        // keeps the subtraction itself from going below zero.
        if (v.byteOffset > b.data.size() || v.byteLength > b.data.size() - v.byteOffset)
            fail(where, "its view reaches past the buffer");
        if (a.count == 0) fail(where, "no elements");
        // Three times the vertex limit, since index lists come through here too; primitive() holds
        // positions to the tighter limit.
        if (a.count > max_model_vertices * 3) fail(where, "too many elements");
        // The last element needs its own bytes but no padding after it: three 12-byte elements at
        // stride 32 from offset 0 span 32 * 2 + 12 = 76 bytes, not 96. The offset is also tested
        // alone below, as a huge one could wrap the sum to something small.
        const std::size_t span = a.byteOffset + stride * (a.count - 1) + element;
        if (a.byteOffset > v.byteLength || span > v.byteLength)
            fail(where, "reads past its buffer view");
        return {b.data.data() + v.byteOffset + a.byteOffset, stride, a.count, a.componentType,
                a.type, a.normalized};
    }

    // Value k of element i as a float. Unsigned integers are scaled to 0..1 whatever `normalized`
    // says, so a byte of 51 gives 0.2. NaN and infinity become 0, which keeps them out of
    // positions and normals.
    static float component(const Elements& e, std::size_t i, int k) {
        const std::uint8_t* p = e.first + e.stride * i;
        switch (e.component) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f = 0.0f;
            // Copied out byte by byte, since nothing here guarantees that the address is aligned
            // for a float.
            std::memcpy(&f, p + k * 4, 4);
            return std::isfinite(f) ? f : 0.0f;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return float(p[k]) / 255.0f;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t v = 0;
            std::memcpy(&v, p + k * 2, 2);
            return float(v) / 65535.0f;
        }
        default:
            return 0.0f;
        }
    }

    // Widens an index to 32 bits without scaling, unlike component(). The default case reads four
    // bytes, so callers must admit no kinds but unsigned byte, short and int.
    static std::uint32_t index(const Elements& e, std::size_t i) {
        const std::uint8_t* p = e.first + e.stride * i;
        switch (e.component) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return p[0];
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t v = 0;
            std::memcpy(&v, p, 2);
            return v;
        }
        default: {
            std::uint32_t v = 0;
            std::memcpy(&v, p, 4);
            return v;
        }
        }
    }

    // Converts one primitive into a mesh of its own. POSITION and NORMAL are required; texture
    // coordinates and colours stay empty when absent, and when present must match the position
    // count, as all are read by the same vertex number.
    ModelMesh primitive(const tinygltf::Primitive& p, const std::string& what) const {
        // -1 is tinygltf's value for a mode left unset, taken here as triangles.
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) fail(what, "not triangles");
        const auto attribute = [&](const char* name) {
            const auto it = p.attributes.find(name);
            return it == p.attributes.end() ? -1 : it->second;
        };
        constexpr int f32 = TINYGLTF_COMPONENT_TYPE_FLOAT;
        const int at_position = attribute("POSITION"), at_normal = attribute("NORMAL");
        if (at_position < 0) fail(what, "no POSITION");
        if (at_normal < 0) fail(what, "no NORMAL");
        const Elements pos = elements(at_position, what + ": POSITION", {TINYGLTF_TYPE_VEC3}, {f32});
        if (pos.count > max_model_vertices) fail(what, "more vertices than a mesh may have");
        const Elements nor = elements(at_normal, what + ": NORMAL", {TINYGLTF_TYPE_VEC3}, {f32});
        if (nor.count != pos.count) fail(what, "NORMAL and POSITION counts differ");
        ModelMesh out;
        MeshData& d = out.data;
        d.positions.resize(pos.count);
        d.normals.resize(pos.count);
        // glTF's right is -x and its front faces wind anticlockwise; ours is +x, clockwise.
        for (std::size_t i = 0; i < pos.count; ++i) {
            // Negating x changes handedness: (2, 1, 3) becomes (-2, 1, 3). Normals get the same
            // treatment, and local_matrix() does the matching step for nodes.
            d.positions[i] = {-component(pos, i, 0), component(pos, i, 1), component(pos, i, 2)};
            glm::vec3 n{-component(nor, i, 0), component(nor, i, 1), component(nor, i, 2)};
            const float len = glm::length(n);
            // A normal with almost no length, including one whose bad floats were read as 0,
            // cannot be divided by its length, so it points up instead.
            d.normals[i] = len > 1e-6f ? n / len : glm::vec3(0, 1, 0);
        }
        if (const int at = attribute("TEXCOORD_0"); at >= 0) {
            const Elements uv = elements(at, what + ": TEXCOORD_0", {TINYGLTF_TYPE_VEC2},
                                         {f32, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                                          TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT});
            if (uv.count != pos.count) fail(what, "TEXCOORD_0 and POSITION counts differ");
            d.uvs.resize(pos.count);
            for (std::size_t i = 0; i < pos.count; ++i)
                d.uvs[i] = {component(uv, i, 0), component(uv, i, 1)};
        }
        if (const int at = attribute("COLOR_0"); at >= 0) {
            const Elements c = elements(at, what + ": COLOR_0", {TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4},
                                        {f32, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                                         TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT});
            if (c.count != pos.count) fail(what, "COLOR_0 and POSITION counts differ");
            d.colours.resize(pos.count);
            // Three-part colours get alpha 1; asking component() for a fourth part would read
            // beyond the element.
            const bool rgba = c.type == TINYGLTF_TYPE_VEC4;
            for (std::size_t i = 0; i < pos.count; ++i)
                d.colours[i] = {component(c, i, 0), component(c, i, 1), component(c, i, 2),
                                rgba ? component(c, i, 3) : 1.0f};
        }
        if (p.indices >= 0) {
            const Elements ix = elements(p.indices, what + ": indices", {TINYGLTF_TYPE_SCALAR},
                                         {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                                          TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                                          TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT});
            d.indices.resize(ix.count);
            for (std::size_t i = 0; i < ix.count; ++i)
                d.indices[i] = index(ix, i);
        } else {
            // Without an index list the vertices are used in order, so six vertices give 0 to 5
            // and the steps below handle a single form.
            d.indices.resize(pos.count);
            for (std::size_t i = 0; i < pos.count; ++i)
                d.indices[i] = static_cast<std::uint32_t>(i);
        }
        // Mirroring turned each triangle's winding against its normal; swapping two corners, 0 1 2
        // to 0 2 1, turns it back. One or two indices left over at the end are not touched, and
        // validate() sees them as they are.
        for (std::size_t t = 0; t + 2 < d.indices.size(); t += 3)
            std::swap(d.indices[t + 1], d.indices[t + 2]);
        // Checked after the swap, on the data as it will be handed out. The error is thrown again
        // so that it names the file, mesh and primitive.
        try {
            validate(d);
        } catch (const ConfigError& e) {
            fail(what, e.what());
        }
        // Compared as int because a negative material means none and must pass; as an unsigned
        // value, -1 would look far too large.
        if (p.material >= int(m_model.materials.size()))
            fail(what, "no material " + std::to_string(p.material));
        out.material = p.material;
        return out;
    }

    // The node's transform in our axes: glTF's mirrored in x on both sides.
    static glm::mat4 local_matrix(const tinygltf::Node& n) {
        // The mirror is its own inverse, so in a chain of nodes the inner pairs cancel: (S A S)(S
        // B S) = S (A B) S. A translation of (2, 0, 0) becomes (-2, 0, 0).
        const glm::mat4 mirror = glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f));
        return mirror * gltf_matrix(n) * mirror;
    }

    // A full matrix takes precedence over separate parts. Its 16 numbers are copied straight
    // across, as glTF and glm both store columns first.
    static glm::mat4 gltf_matrix(const tinygltf::Node& n) {
        if (n.matrix.size() == 16) {
            glm::mat4 m;
            for (int i = 0; i < 16; ++i)
                glm::value_ptr(m)[i] = static_cast<float>(n.matrix[std::size_t(i)]);
            return m;
        }
        glm::vec3 t(0.0f), s(1.0f);
        // glm's constructor takes w first, so this is no rotation. Parts the node does not give
        // keep these neutral values.
        glm::quat r(1.0f, 0.0f, 0.0f, 0.0f);
        if (n.translation.size() == 3)
            t = {float(n.translation[0]), float(n.translation[1]), float(n.translation[2])};
        if (n.scale.size() == 3) s = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
        // glTF stores x, y, z, w, hence index 3 first. The result is normalized because toMat4
        // expects a unit quaternion.
        if (n.rotation.size() == 4)
            r = glm::normalize(glm::quat(float(n.rotation[3]), float(n.rotation[0]),
                                         float(n.rotation[1]), float(n.rotation[2])));
        // Applied right to left: scale, then rotation, then translation.
        return glm::translate(glm::mat4(1.0f), t) * glm::toMat4(r) * glm::scale(glm::mat4(1.0f), s);
    }

    ModelData read() const {
        ModelData out;
        for (std::size_t i = 0; i < m_model.buffers.size(); ++i)
            if (!m_model.buffers[i].uri.empty())
                fail("buffer " + std::to_string(i), "names another file; a model must hold all its data");
        for (std::size_t i = 0; i < m_model.images.size(); ++i) {
            const tinygltf::Image& img = m_model.images[i];
            const std::string what = "image " + std::to_string(i);
            if (img.bufferView < 0) fail(what, "not inside the file");
            if (img.width <= 0 || img.height <= 0 || img.image.empty()) fail(what, "no pixels");
            if (img.width > max_model_image_side || img.height > max_model_image_side)
                fail(what, "more than " + std::to_string(max_model_image_side) + " pixels a side");
            // The byte count must match exactly, so a 2 by 2 picture has 16 bytes. The sizes were
            // found positive above, before these casts to unsigned.
            if (img.bits != 8 || img.component != 4 ||
                img.image.size() != std::size_t(img.width) * std::size_t(img.height) * 4)
                fail(what, "not 8-bit RGBA pixels");
            // Every image is added or the whole read fails, so positions in out.images equal glTF
            // image numbers; materials depend on that.
            out.images.push_back({img.width, img.height, img.image});
        }
        for (std::size_t i = 0; i < m_model.materials.size(); ++i) {
            const tinygltf::Material& m = m_model.materials[i];
            ModelMaterial mat;
            mat.name = m.name;
            const auto& pbr = m.pbrMetallicRoughness;
            // Taken when all four values are there; otherwise ModelMaterial's own default stands.
            if (pbr.baseColorFactor.size() == 4)
                mat.base_colour = {float(pbr.baseColorFactor[0]), float(pbr.baseColorFactor[1]),
                                   float(pbr.baseColorFactor[2]), float(pbr.baseColorFactor[3])};
            if (m.emissiveFactor.size() == 3)
                mat.emissive = {float(m.emissiveFactor[0]), float(m.emissiveFactor[1]),
                                float(m.emissiveFactor[2])};
            // Gloss is the reverse of roughness: 0.3 rough gives 0.7. The clamp holds values
            // outside the range to 0..1.
            mat.gloss = std::clamp(1.0f - float(pbr.roughnessFactor), 0.0f, 1.0f);
            // A material names a texture, which in turn names an image. The image number is what
            // gets stored, so texture 2 with source 0 leaves mat.texture at 0.
            if (const int t = pbr.baseColorTexture.index; t >= 0) {
                if (std::size_t(t) >= m_model.textures.size())
                    fail("material " + std::to_string(i), "no texture " + std::to_string(t));
                const int source = m_model.textures[std::size_t(t)].source;
                if (source < 0 || std::size_t(source) >= out.images.size())
                    fail("texture " + std::to_string(t), "no image " + std::to_string(source));
                mat.texture = source;
            }
            // rfind from position 0 can match just at the start: "paint_red" counts, "repaint" and
            // "Paint" do not.
            mat.paint = mat.name.rfind("paint", 0) == 0;
            mat.brake = mat.name.rfind("brake", 0) == 0;
            out.materials.push_back(std::move(mat));
        }
        // Each glTF mesh becomes a run of our meshes, one per primitive.
        std::vector<std::vector<int>> mesh_runs(m_model.meshes.size());
        // Nodes name glTF meshes, so the runs translate: with two primitives in mesh 0 and three
        // in mesh 1, the runs are {0, 1} and {2, 3, 4}.
        for (std::size_t i = 0; i < m_model.meshes.size(); ++i) {
            const tinygltf::Mesh& m = m_model.meshes[i];
            for (std::size_t k = 0; k < m.primitives.size(); ++k) {
                const std::string what = "mesh " + std::to_string(i) +
                                         (m.name.empty() ? "" : " (" + m.name + ")") +
                                         ", primitive " + std::to_string(k);
                // The size before the push is the number the new mesh will get, so this line must
                // come first.
                mesh_runs[i].push_back(static_cast<int>(out.meshes.size()));
                out.meshes.push_back(primitive(m.primitives[k], what));
            }
        }
        // Refused before anything is allocated per node; the limit also bounds the walk up from
        // every node further down.
        if (m_model.nodes.size() > max_model_nodes)
            fail("nodes", "more than " + std::to_string(max_model_nodes));
        // Sized in full beforehand, so a child later in the list can be given its parent before
        // its own turn. For the same reason a node's turn must not reset its parent.
        out.nodes.resize(m_model.nodes.size());
        for (std::size_t i = 0; i < m_model.nodes.size(); ++i) {
            const tinygltf::Node& n = m_model.nodes[i];
            ModelNode& node = out.nodes[i];
            node.name = n.name;
            node.local = local_matrix(n);
            const std::string what = "node " + std::to_string(i);
            if (n.mesh >= 0) {
                if (std::size_t(n.mesh) >= mesh_runs.size())
                    fail(what, "no mesh " + std::to_string(n.mesh));
                node.meshes = mesh_runs[std::size_t(n.mesh)];
            }
            for (const int c : n.children) {
                if (c < 0 || std::size_t(c) >= m_model.nodes.size() || std::size_t(c) == i)
                    fail(what, "no child node " + std::to_string(c));
                // Also catches a child listed twice by the same node, since the first listing has
                // already set its parent.
                if (out.nodes[std::size_t(c)].parent >= 0)
                    fail("node " + std::to_string(c), "has two parents");
                out.nodes[std::size_t(c)].parent = static_cast<int>(i);
                node.children.push_back(c);
            }
        }
        // A tree has no loops: walking up from any node ends at a root.
        for (std::size_t i = 0; i < out.nodes.size(); ++i) {
            int at = static_cast<int>(i);
            for (std::size_t steps = 0; at >= 0; ++steps) {
                // Without a loop a walk visits each node at most once, so among three nodes it
                // ends within three steps. Going on past the node count means it is circling, and
                // would never end by itself.
                if (steps > out.nodes.size()) fail("node " + std::to_string(i), "is its own ancestor");
                at = out.nodes[std::size_t(at)].parent;
            }
        }
        // A file that names no default scene gets its first one.
        const int scene = m_model.defaultScene >= 0 ? m_model.defaultScene : 0;
        if (!m_model.scenes.empty()) {
            if (std::size_t(scene) >= m_model.scenes.size()) fail("scene", "no scene " + std::to_string(scene));
            for (const int r : m_model.scenes[std::size_t(scene)].nodes) {
                // A scene may list just the tops of trees; a node with a parent would otherwise be
                // reached twice. Nodes outside the chosen scene stay in out.nodes, but no root
                // leads to them.
                if (r < 0 || std::size_t(r) >= out.nodes.size() || out.nodes[std::size_t(r)].parent >= 0)
                    fail("scene " + std::to_string(scene), "node " + std::to_string(r) + " is not a root");
                out.roots.push_back(r);
            }
        } else {
            // With no scenes at all, every node without a parent becomes a root.
            for (std::size_t i = 0; i < out.nodes.size(); ++i)
                if (out.nodes[i].parent < 0) out.roots.push_back(static_cast<int>(i));
        }
        if (out.meshes.empty()) fail("meshes", "the model has none");
        return out;
    }

  private:
    const tinygltf::Model& m_model;
    const std::string& m_file;
};

} // namespace

// The first node of that name wins when several share it; -1 means none has it.
int ModelData::find(std::string_view name) const {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

ModelData parse_glb(std::span<const std::uint8_t> bytes, const std::string& file_name) {
    // The length is tested first so that the comparison does not read beyond a shorter input.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "glTF", 4) != 0)
        throw ConfigError(file_name + ": file: not a binary glTF (.glb) file");
    // A model is sealed: before tinygltf looks at it, refuse any part that names another file.
    std::uint32_t json_length = 0;
    // A 12-byte header is followed by the first chunk's length at 12, its type at 16 and its
    // content, the JSON, at 20. Below 20 bytes the length stays 0, which also keeps the
    // subtraction in the next test from wrapping.
    if (bytes.size() >= 20) std::memcpy(&json_length, bytes.data() + 12, 4);
    if (json_length > 0 && json_length <= bytes.size() - 20) {
        // The final false turns parse exceptions off. Broken JSON then yields a value that is not
        // an object, the loop passes over it, and reporting it is left to tinygltf.
        const auto doc = nlohmann::json::parse(bytes.begin() + 20, bytes.begin() + 20 + json_length,
                                               nullptr, false);
        for (const auto& [list, one] : {std::pair{"buffers", "buffer"}, std::pair{"images", "image"}}) {
            if (!doc.is_object() || !doc.contains(list) || !doc[list].is_array()) continue;
            // The mere presence of "uri" is enough to refuse, so data embedded as a URI is turned
            // away too.
            for (std::size_t i = 0; i < doc[list].size(); ++i)
                if (doc[list][i].is_object() && doc[list][i].contains("uri"))
                    throw ConfigError(file_name + ": " + one + " " + std::to_string(i) +
                                      ": names another file; a model must hold all its data");
        }
    }
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string error, warning;
    bool ok = false;
    try {
        ok = loader.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(),
                                         static_cast<unsigned>(bytes.size()), "");
    } catch (const std::exception& e) {
        throw ConfigError(file_name + ": file: " + e.what());
    }
    if (!ok) {
        // Trailing line breaks and spaces are trimmed so the message ends cleanly; an empty one
        // gets a general text instead.
        while (!error.empty() && (error.back() == '\n' || error.back() == ' '))
            error.pop_back();
        throw ConfigError(file_name + ": file: " + (error.empty() ? "cannot be read" : error));
    }
    return Reader(model, file_name).read();
}

ModelData load_model(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ConfigError(file.string() + ": file: cannot be opened");
    // The extra parentheses keep this from being parsed as a function declaration. An empty file
    // gives no bytes and is refused by parse_glb's length test.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    return parse_glb(bytes, file.string());
}

} // namespace tarmac
