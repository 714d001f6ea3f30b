/*
 * Checks collider descriptions and turns them into Bullet shapes. check_shape throws ConfigError
 * on input that cannot make a shape, and make_shape relies on that, since it dereferences the mesh
 * and narrows its counts without looking again. The ColliderRec owns everything built here, but a
 * mesh's vertices and indices stay in the CollisionMesh, which Bullet reads in place.
 */
#include "platform/physics/bullet/shapes.hpp"

#include "platform/core/errors.hpp"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>
#include <limits>
#include <string>

namespace tarmac {

void check_shape(const Shape& s) {
    switch (s.type) {
    case Shape::Type::box:
        // Written as a negated "greater than" so that NaN is refused along with zero and negative
        // sizes.
        if (!(s.half_extents.x > 0.0f && s.half_extents.y > 0.0f && s.half_extents.z > 0.0f))
            throw ConfigError("a box collider needs a positive size");
        return;
    case Shape::Type::sphere:
        if (!(s.radius > 0.0f)) throw ConfigError("a sphere collider needs a positive radius");
        return;
    case Shape::Type::capsule:
        if (!(s.radius > 0.0f)) throw ConfigError("a capsule collider needs a positive radius");
        if (s.axis < 0 || s.axis > 2) throw ConfigError("a capsule's direction must be 0, 1 or 2");
        return;
    case Shape::Type::mesh: {
        if (!s.mesh || s.mesh->indices.empty() || s.mesh->indices.size() % 3 != 0)
            throw ConfigError("a mesh collider needs triangles (three indices each)");
        const auto count = s.mesh->vertices.size();
        // Bullet counts vertices in an int, so a larger count would not survive the cast in
        // make_shape.
        if (count > static_cast<std::size_t>(std::numeric_limits<int>::max()))
            throw ConfigError("a mesh collider has too many vertices");
        // Bullet fetches vertices by these indices unchecked, so one past the end would read
        // foreign memory.
        for (std::uint32_t i : s.mesh->indices)
            if (i >= count)
                throw ConfigError("a mesh collider's index " + std::to_string(i) + " is past its " +
                                  std::to_string(count) + " vertices");
        return;
    }
    }
}

namespace bullet {

void make_shape(ColliderRec& c) {
    const Shape& s = c.desc.shape;
    switch (s.type) {
    case Shape::Type::box:
        c.shape = std::make_unique<btBoxShape>(to_bt(s.half_extents));
        break;
    case Shape::Type::sphere:
        c.shape = std::make_unique<btSphereShape>(s.radius);
        break;
    // A height of 1.8 with radius 0.4 leaves a middle of 1.0. A height below two radii is clamped
    // to a middle of 0, which makes a sphere of that radius.
    case Shape::Type::capsule: {
        // Our height is end to end; Bullet's is between the centres of the caps.
        const float middle = std::max(s.height - 2.0f * s.radius, 0.0f);
        if (s.axis == 0)
            c.shape = std::make_unique<btCapsuleShapeX>(s.radius, middle);
        else if (s.axis == 2)
            c.shape = std::make_unique<btCapsuleShapeZ>(s.radius, middle);
        else
            c.shape = std::make_unique<btCapsuleShape>(s.radius, middle);
        break;
    }
    case Shape::Type::mesh: {
        const CollisionMesh& m = *s.mesh;
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(m.indices.size() / 3);
        // Only the pointer is stored, here and for the vertices: the mesh must outlive the shape
        // and its vectors must not reallocate.
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m.indices.data());
        part.m_triangleIndexStride = 3 * static_cast<int>(sizeof(std::uint32_t));
        part.m_numVertices = static_cast<int>(m.vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(m.vertices.data());
        part.m_vertexStride = static_cast<int>(sizeof(glm::vec3));
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        c.mesh_array = std::make_unique<btTriangleIndexVertexArray>();
        c.mesh_array->addIndexedMesh(part, PHY_INTEGER);
        auto mesh = std::make_unique<btBvhTriangleMeshShape>(c.mesh_array.get(), true);
        if (m.smooth_edges) {
            c.edge_info = std::make_unique<btTriangleInfoMap>();
            // The shape keeps a plain pointer to this map, and adjust_mesh_contact depends on it
            // during steps, so the collider holds it as long as the shape.
            btGenerateInternalEdgeInfo(mesh.get(), c.edge_info.get());
        }
        c.shape = std::move(mesh);
        break;
    }
    }
    // child_shapes_meet and the wheel rays read the collider through this pointer, so the record
    // must stay at the same address while the shape is in use.
    c.shape->setUserPointer(&c);
}

} // namespace bullet
} // namespace tarmac
