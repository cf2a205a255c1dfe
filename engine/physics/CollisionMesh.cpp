/*
 * Checks triangle data and wraps it in a Bullet mesh shape with a search tree. Create rejects bad
 * input before it builds anything, then moves the vectors into the mesh, points Bullet's arrays at
 * them and builds the tree last. Bullet keeps raw pointers, so the vectors must not change or move
 * afterwards.
 */
#include "engine/physics/CollisionMesh.hpp"

#include "engine/core/Log.hpp"
#include "engine/physics/PhysicsInternal.hpp"

namespace nh {

// Defined here because the header only forward-declares CollisionMeshData, and unique_ptr needs
// the full type to delete it.
CollisionMesh::~CollisionMesh() = default;

std::shared_ptr<CollisionMesh> CollisionMesh::Create(std::vector<Vector3> vertices, std::vector<uint32_t> indices) {
    if (vertices.empty() || indices.size() < 3 || indices.size() % 3 != 0) {
        Log::Error("CollisionMesh needs vertices and three indices per triangle (got ", vertices.size(),
                   " vertices, ", indices.size(), " indices)");
        return nullptr;
    }
    for (uint32_t i : indices)
        if (i >= vertices.size()) {
            Log::Error("CollisionMesh index ", i, " is past the ", vertices.size(), " vertices");
            return nullptr;
        }
    for (const Vector3& v : vertices)
        if (!v.IsFinite()) {
            Log::Error("CollisionMesh has a non-finite vertex");
            return nullptr;
        }
    std::shared_ptr<CollisionMesh> mesh(new CollisionMesh());
    mesh->vertices_ = std::move(vertices);
    mesh->indices_ = std::move(indices);
    mesh->data_ = std::make_unique<CollisionMeshData>();
    btIndexedMesh part;
    part.m_numTriangles = int(mesh->indices_.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices_.data());
    // Three 4-byte indices make 12 bytes per triangle, so 36 indices give 12 triangles.
    part.m_triangleIndexStride = 3 * sizeof(uint32_t);
    part.m_numVertices = int(mesh->vertices_.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->vertices_.data());
    part.m_vertexStride = sizeof(Vector3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    mesh->data_->arrays = std::make_unique<btTriangleIndexVertexArray>();
    mesh->data_->arrays->addIndexedMesh(part, PHY_INTEGER);
    mesh->data_->bvh = std::make_unique<btBvhTriangleMeshShape>(mesh->data_->arrays.get(), true, true);
    return mesh;
}

}  // namespace nh
