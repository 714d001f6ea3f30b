// Model files are data the game reads like scenes: whatever a .glb holds must end in a clean
// ConfigError naming the file, or a model within the loader's limits. Each input is one file's
// bytes; the shipped cars (data/models) make a good start for the corpus.
#include "platform/core/errors.hpp"
#include "platform/render/model_data.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const tarmac::ModelData m = tarmac::parse_glb(std::span(data, size), "fuzz.glb");
        // What came back holds together: every reference the renderer follows is in range.
        for (const tarmac::ModelNode& n : m.nodes) {
            for (const int mesh : n.meshes)
                if (mesh < 0 || std::size_t(mesh) >= m.meshes.size()) __builtin_trap();
            for (const int child : n.children)
                if (child < 0 || std::size_t(child) >= m.nodes.size()) __builtin_trap();
        }
        for (const tarmac::ModelMesh& mesh : m.meshes) {
            tarmac::validate(mesh.data);
            if (mesh.material >= int(m.materials.size())) __builtin_trap();
        }
        for (const tarmac::ModelMaterial& mat : m.materials)
            if (mat.texture >= int(m.images.size())) __builtin_trap();
    } catch (const tarmac::ConfigError&) {
    }
    return 0;
}
