#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/mesh_data.hpp"
#include "platform/render/picture.hpp"

namespace tarmac {

// A model's material, as its file gives it. Two names mean more than a look: a material whose
// name starts with "paint" takes the colour of the renderer that draws it (so one model serves
// cars of every colour), and one starting with "brake" glows while the car brakes.
struct ModelMaterial {
    std::string name;
    glm::vec4 base_colour{1.0f}; // sRGB, multiplied by the texture and the vertex colours
    int texture = -1;            // into ModelData::images; -1: none
    glm::vec3 emissive{0.0f};    // sRGB
    float gloss = 0.0f;          // 1 - the file's roughness
    bool paint = false;
    bool brake = false;
};

// One primitive: triangles in one material.
struct ModelMesh {
    MeshData data;
    int material = -1; // -1: the default material (white, matte)
};

// A node of the model's tree. Its transform is relative to its parent's.
struct ModelNode {
    std::string name;
    int parent = -1;
    glm::mat4 local{1.0f};
    std::vector<int> meshes;   // into ModelData::meshes
    std::vector<int> children; // into ModelData::nodes
};

// A glTF 2.0 model read into memory: the node tree kept (so wheels stay nodes of their own),
// each primitive a mesh ready for one upload, materials and decoded pictures.
struct ModelData {
    std::vector<ModelNode> nodes;
    std::vector<int> roots; // the nodes of the file's scene
    std::vector<ModelMesh> meshes;
    std::vector<ModelMaterial> materials;
    std::vector<Picture> images; // RGBA8

    // The node of that name, or -1.
    int find(std::string_view name) const;
};

// Limits a model file is held to, so that a damaged or hostile file cannot make us allocate
// without end.
inline constexpr std::size_t max_model_vertices = 1u << 20; // per primitive
inline constexpr std::size_t max_model_nodes = 4096;
inline constexpr int max_model_image_side = 4096;

// Reads a binary glTF (.glb) from memory, turned into our axes: glTF's +x is the model's left
// and ours is its right, so positions, normals and nodes are mirrored in x and triangles
// rewound. Everything must be inside the file: a buffer or image that names another file is
// refused. Throws ConfigError "FILE: WHAT: WHY" naming the part of
// the file that is wrong.
ModelData parse_glb(std::span<const std::uint8_t> bytes, const std::string& file_name);

// Reads a .glb file; a missing or unreadable file is a ConfigError naming it.
ModelData load_model(const std::filesystem::path& file);

} // namespace tarmac
