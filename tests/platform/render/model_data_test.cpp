/*
 * Packs a toy car into binary glTF bytes in memory, parses it and checks the nodes, meshes and
 * materials that come out. The refusals start from the same car: each case changes one thing in
 * the builder's JSON or binary data, packs it again and looks for the reason in the ConfigError it
 * gets back. The last test goes through load_model instead, with a path that cannot be opened.
 */
#include "platform/render/model_data.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/errors.hpp"
#include "support/glb_builder.hpp"

namespace tarmac {
namespace {

using testing::GlbBuilder;
using testing::toy_car;

// Turns a refusal into its message and a successful parse into an empty string, so a case that is
// wrongly accepted fails on the prefix check. An exception of another type passes through and
// fails the test by itself.
std::string error_of(const std::vector<std::uint8_t>& bytes) {
    try {
        parse_glb(bytes, "data/models/toy.glb");
    } catch (const ConfigError& e) {
        return e.what();
    }
    return "";
}

TEST(ModelDataTest, KeepsTheNodeTreeAndOneMeshPerPrimitive) {
    const ModelData m = parse_glb(toy_car().bytes(), "toy.glb");
    ASSERT_EQ(m.nodes.size(), 3u);
    // The one root is node 2, so the car comes after its parts in the list: a parent need not have
    // a lower index than its children.
    ASSERT_EQ(m.roots, std::vector<int>{2});
    const int car = m.find("Car"), body = m.find("Body"), wheel = m.find("WheelFL");
    EXPECT_EQ(m.nodes[std::size_t(body)].parent, car);
    EXPECT_EQ(m.nodes[std::size_t(wheel)].parent, car);
    EXPECT_EQ(m.nodes[std::size_t(car)].children, (std::vector<int>{body, wheel}));
    EXPECT_EQ(m.find("Spoiler"), -1);
    // The wheel keeps its own place under the car.
    const glm::vec4 at = m.nodes[std::size_t(wheel)].local * glm::vec4(0, 0, 0, 1);
    EXPECT_NEAR(at.x, 0.8f, 1e-6f);
    EXPECT_NEAR(at.z, 1.2f, 1e-6f);
    ASSERT_EQ(m.meshes.size(), 2u);
    // A node holds indices into the model's meshes, and a mesh holds one into its materials. at(0)
    // throws if the body has no mesh, where [] would read past the end.
    const ModelMesh& b = m.meshes[std::size_t(m.nodes[std::size_t(body)].meshes.at(0))];
    EXPECT_EQ(b.data.vertex_count(), 24u);
    EXPECT_EQ(b.data.triangle_count(), 12u);
    ASSERT_EQ(m.materials.size(), 2u);
    EXPECT_TRUE(m.materials[std::size_t(b.material)].paint);
    EXPECT_NEAR(m.materials[std::size_t(b.material)].gloss, 0.4f, 1e-6f);
    EXPECT_FALSE(m.materials[1].paint);
}

TEST(ModelDataTest, BrokenFilesNameTheFileThePartAndWhatIsWrong) {
    struct Case {
        const char* name;
        std::function<void(GlbBuilder&)> damage;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"an accessor past its view",
         [](GlbBuilder& b) { b.doc["accessors"][0]["count"] = 9999; },
         "mesh 0 (body), primitive 0: POSITION (accessor 0): reads past its buffer view"},
        {"a view past the buffer",
         [](GlbBuilder& b) { b.doc["bufferViews"][1]["byteLength"] = 1 << 20; },
         "NORMAL (accessor 1): its view reaches past the buffer"},
        {"no normals",
         [](GlbBuilder& b) { b.doc["meshes"][1]["primitives"][0]["attributes"].erase("NORMAL"); },
         "mesh 1 (wheel), primitive 0: no NORMAL"},
        {"positions of another type",
         [](GlbBuilder& b) { b.doc["accessors"][0]["type"] = "VEC2"; },
         "POSITION (accessor 0): elements of an unexpected type"},
        {"an index past the vertices",
         [](GlbBuilder& b) {
             // Changes the first byte of the body's index data and leaves the JSON intact. The
             // offset is read from the document, so the case still holds if the layout of the
             // buffer moves.
             b.bin[b.doc["bufferViews"][2]["byteOffset"].get<std::size_t>()] = 200;
         },
         "mesh 0 (body), primitive 0: mesh: index 200 past the last of 24 vertices"},
        {"lines", [](GlbBuilder& b) { b.doc["meshes"][0]["primitives"][0]["mode"] = 1; },
         "mesh 0 (body), primitive 0: not triangles"},
        {"a buffer in another file",
         [](GlbBuilder& b) { b.doc["buffers"].push_back({{"uri", "../../secret.bin"}, {"byteLength", 4}}); },
         "buffer 1: names another file; a model must hold all its data"},
        {"a picture in another file",
         [](GlbBuilder& b) { b.doc["images"] = {{{"uri", "/etc/passwd.png"}}}; },
         "image 0: names another file; a model must hold all its data"},
        {"a node that is its own grandparent",
         [](GlbBuilder& b) { b.doc["nodes"][0]["children"] = {2}; },
         "node 0: is its own ancestor"},
        {"a node with two parents",
         [](GlbBuilder& b) { b.doc["nodes"].push_back({{"name", "Other"}, {"children", {1}}}); },
         "node 1: has two parents"},
        {"a node naming no mesh", [](GlbBuilder& b) { b.doc["nodes"][0]["mesh"] = 7; },
         "node 0: no mesh 7"},
        {"a material that is not there",
         [](GlbBuilder& b) { b.doc["meshes"][0]["primitives"][0]["material"] = 5; },
         "mesh 0 (body), primitive 0: no material 5"},
        {"a scene root with a parent", [](GlbBuilder& b) { b.scene({0}); },
         "scene 0: node 0 is not a root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlbBuilder b = toy_car();
        c.damage(b);
        const std::string e = error_of(b.bytes());
        // rfind from position 0 can match at the very start alone, which makes this a test for a
        // prefix.
        EXPECT_EQ(e.rfind("data/models/toy.glb: ", 0), 0u) << e;
        EXPECT_NE(e.find(c.error), std::string::npos) << e;
    }
    const std::vector<std::uint8_t> good = toy_car().bytes();
    // Eight bytes are fewer than the 12 of a GLB header.
    EXPECT_EQ(error_of({good.begin(), good.begin() + 8}),
              "data/models/toy.glb: file: not a binary glTF (.glb) file");
    EXPECT_NE(error_of({good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2)}), "");
    std::vector<std::uint8_t> not_json = good;
    // Byte 20 is where the JSON text begins: 12 bytes of file header, then 8 of chunk header.
    not_json[20] = '}';
    EXPECT_EQ(error_of(not_json).rfind("data/models/toy.glb: file: ", 0), 0u);
    EXPECT_EQ(error_of({'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0}),
              "data/models/toy.glb: file: not a binary glTF (.glb) file");
}

TEST(ModelDataTest, AMissingFileIsNamed) {
    try {
        load_model("/nonexistent/car.glb");
        // Without this the test would pass when nothing is thrown, because its check sits in the
        // catch block.
        FAIL() << "no error";
    } catch (const ConfigError& e) {
        EXPECT_STREQ(e.what(), "/nonexistent/car.glb: file: cannot be opened");
    }
}

} // namespace
} // namespace tarmac
