#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Vector3.hpp"

namespace nh {

struct CollisionMeshData;

// Triangle data for MeshCollider, with its search tree built once and shared.
class CollisionMesh {
public:
    // Three indices per triangle; returns null (and logs) for empty or broken data.
    static std::shared_ptr<CollisionMesh> Create(std::vector<Vector3> vertices, std::vector<uint32_t> indices);
    ~CollisionMesh();
    CollisionMesh(const CollisionMesh&) = delete;
    CollisionMesh& operator=(const CollisionMesh&) = delete;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    int triangleCount() const { return int(indices_.size() / 3); }

    CollisionMeshData& data() const { return *data_; }

private:
    CollisionMesh() = default;
    std::vector<Vector3> vertices_;
    std::vector<uint32_t> indices_;
    std::unique_ptr<CollisionMeshData> data_;
};

}  // namespace nh
