#pragma once

#include "platform/render/frame.hpp"
#include "platform/render/mesh_data.hpp"
#include "platform/render/picture.hpp"

namespace tarmac {

// Where meshes live once uploaded: the renderer, or a stand-in in tests of the scene walk.
class MeshStore {
  public:
    virtual ~MeshStore() = default;
    // The built-in shapes, always there.
    virtual MeshHandle primitive(PrimitiveKind kind) const = 0;
    // One upload per mesh; throws ConfigError for inconsistent data.
    virtual MeshHandle upload_mesh(const MeshData& mesh) = 0;
    // Frees the mesh; its handle, and every copy of it, then draws nothing.
    virtual void release_mesh(MeshHandle mesh) = 0;
    // One upload per picture, as sRGB colour with mipmaps; throws ConfigError for a picture
    // the GPU cannot take. A store without textures gives none, which draws untextured.
    virtual TextureHandle upload_texture(const Picture&) { return {}; }
    virtual void release_texture(TextureHandle) {}
};

} // namespace tarmac
