#pragma once

// Binary glTF files made in memory for tests: a JSON document and one binary chunk, built up
// a mesh, material and node at a time. Tests then break the document to see the loader's
// errors.

#include <cstdint>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "platform/render/mesh_data.hpp"

namespace tarmac::testing {

class GlbBuilder {
  public:
    nlohmann::json doc = {{"asset", {{"version", "2.0"}}},
                          {"buffers", nlohmann::json::array({nlohmann::json::object()})}};
    std::vector<std::uint8_t> bin;

    // Appends `bytes` as a buffer view and an accessor of `count` elements; returns the
    // accessor's index.
    int accessor(const void* data, std::size_t bytes, int component, const char* type,
                 std::size_t count) {
        while (bin.size() % 4)
            bin.push_back(0);
        const std::size_t offset = bin.size();
        bin.resize(offset + bytes);
        std::memcpy(bin.data() + offset, data, bytes);
        doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}});
        doc["accessors"].push_back({{"bufferView", doc["bufferViews"].size() - 1},
                                    {"componentType", component},
                                    {"type", type},
                                    {"count", count}});
        return int(doc["accessors"].size()) - 1;
    }

    int material(const std::string& name, glm::vec3 colour, float roughness = 1.0f) {
        doc["materials"].push_back(
            {{"name", name},
             {"pbrMetallicRoughness",
              {{"baseColorFactor", {colour.r, colour.g, colour.b, 1.0}},
               {"metallicFactor", 0.0},
               {"roughnessFactor", roughness}}}});
        return int(doc["materials"].size()) - 1;
    }

    // A mesh of one primitive, given in our axes and written in glTF's (x mirrored,
    // triangles wound the other way); returns the mesh's index.
    int mesh(const std::string& name, MeshData m, int material) {
        for (glm::vec3& p : m.positions)
            p.x = -p.x;
        for (glm::vec3& n : m.normals)
            n.x = -n.x;
        for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3)
            std::swap(m.indices[t + 1], m.indices[t + 2]);
        const int pos = accessor(m.positions.data(), m.positions.size() * 12, 5126, "VEC3",
                                 m.positions.size());
        const int nor = accessor(m.normals.data(), m.normals.size() * 12, 5126, "VEC3",
                                 m.normals.size());
        const int ind = accessor(m.indices.data(), m.indices.size() * 4, 5125, "SCALAR",
                                 m.indices.size());
        nlohmann::json prim = {{"attributes", {{"POSITION", pos}, {"NORMAL", nor}}},
                               {"indices", ind}};
        if (material >= 0) prim["material"] = material;
        doc["meshes"].push_back({{"name", name}, {"primitives", {prim}}});
        return int(doc["meshes"].size()) - 1;
    }

    int node(const std::string& name, int mesh = -1, glm::vec3 at = glm::vec3(0.0f),
             std::vector<int> children = {}) {
        nlohmann::json n = {{"name", name}, {"translation", {at.x, at.y, at.z}}};
        if (mesh >= 0) n["mesh"] = mesh;
        if (!children.empty()) n["children"] = children;
        doc["nodes"].push_back(n);
        return int(doc["nodes"].size()) - 1;
    }

    void scene(std::vector<int> roots) {
        doc["scenes"] = {{{"nodes", roots}}};
        doc["scene"] = 0;
    }

    // The .glb: a header, the JSON chunk (padded with spaces), the binary chunk.
    std::vector<std::uint8_t> bytes() const {
        nlohmann::json d = doc;
        std::vector<std::uint8_t> data = bin;
        while (data.size() % 4 != 0)
            data.push_back(0);
        if (!d["buffers"][0].contains("byteLength")) d["buffers"][0]["byteLength"] = data.size();
        std::string json = d.dump();
        while (json.size() % 4)
            json.push_back(' ');
        std::vector<std::uint8_t> out;
        const auto u32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                out.push_back(std::uint8_t(v >> (8 * i)));
        };
        const auto total = std::uint32_t(12 + 8 + json.size() + (data.empty() ? 0 : 8 + data.size()));
        u32(0x46546C67); // "glTF"
        u32(2);
        u32(total);
        u32(std::uint32_t(json.size()));
        u32(0x4E4F534A); // "JSON"
        out.insert(out.end(), json.begin(), json.end());
        if (!data.empty()) {
            u32(std::uint32_t(data.size()));
            u32(0x004E4942); // "BIN"
            out.insert(out.end(), data.begin(), data.end());
        }
        return out;
    }
};

// A toy car: "Car" over a "Body" box in a "paint" material and a "WheelFL" box in "tyre"
// at (0.8, -0.2, 1.2) in our axes: its front left wheel, which glTF's axes put at x = -0.8.
inline GlbBuilder toy_car() {
    GlbBuilder b;
    const int paint = b.material("paint", {1, 1, 1}, 0.6f);
    const int tyre = b.material("tyre", {0.05f, 0.05f, 0.05f});
    const int body = b.mesh("body", make_box({1.6f, 0.6f, 3.6f}), paint);
    const int wheel = b.mesh("wheel", make_box({0.3f, 0.6f, 0.6f}), tyre);
    const int body_node = b.node("Body", body);
    const int wheel_node = b.node("WheelFL", wheel, {-0.8f, -0.2f, 1.2f});
    const int car = b.node("Car", -1, glm::vec3(0.0f), {body_node, wheel_node});
    b.scene({car});
    return b;
}

} // namespace tarmac::testing
