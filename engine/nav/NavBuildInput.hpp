#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/nav/NavArea.hpp"
#include "engine/nav/NavBuildSettings.hpp"

namespace nh {

// World-space triangles for a navmesh build, grouped by the mesh they came from.
// Either winding is accepted.
class NavBuildInput {
public:
    NavBuildSettings settings;

    // Adds a triangle soup; `toWorld` maps its vertices into world space.
    void AddMesh(const std::vector<Vector3>& vertices, const std::vector<int>& indices, NavArea area,
                 const Matrix4x4& toWorld = Matrix4x4::Identity());
    // An axis-aligned box given by its corners.
    void AddBox(const Vector3& min, const Vector3& max, NavArea area);
    // A horizontal rectangle at height y.
    void AddQuad(float minX, float minZ, float maxX, float maxZ, float y, NavArea area);
    void Clear();

    // The triangles AddBox and AddQuad add, for callers that keep the geometry themselves.
    static void BoxMesh(const Vector3& min, const Vector3& max, std::vector<Vector3>& vertices,
                        std::vector<int>& indices);
    static void QuadMesh(float minX, float minZ, float maxX, float maxZ, float y, std::vector<Vector3>& vertices,
                         std::vector<int>& indices);

    size_t triangleCount() const { return areas_.size(); }
    const std::vector<float>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    const std::vector<NavArea>& areas() const { return areas_; }
    // Mesh index of each triangle.
    const std::vector<uint32_t>& meshOfTriangle() const { return meshOfTriangle_; }
    uint32_t meshCount() const { return meshCount_; }

private:
    std::vector<float> vertices_;  // x, y, z
    std::vector<int> triangles_;
    std::vector<NavArea> areas_;
    std::vector<uint32_t> meshOfTriangle_;
    uint32_t meshCount_ = 0;
};

}  // namespace nh
