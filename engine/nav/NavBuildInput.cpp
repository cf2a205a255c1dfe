/*
 * Collects meshes into flat world-space arrays for a navmesh build. Boxes and quads are first
 * generated as small meshes and then take the same AddMesh path, where indices are checked and
 * shifted to fit the shared vertex array.
 */
#include "engine/nav/NavBuildInput.hpp"

namespace nh {

void NavBuildInput::AddMesh(const std::vector<Vector3>& vertices, const std::vector<int>& indices, NavArea area,
                            const Matrix4x4& toWorld) {
    // Read before the loop appends anything. Three floats make one vertex, so 24 stored floats
    // give a base of 8.
    const int base = int(vertices_.size() / 3);
    const int count = int(vertices.size());
    for (const Vector3& v : vertices) {
        Vector3 w = toWorld.MultiplyPoint3x4(v);
        vertices_.insert(vertices_.end(), {w.x, w.y, w.z});
    }
    // One or two leftover indices at the end are ignored.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Bad indices are content errors: skip the triangle rather than read past the array.
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        triangles_.insert(triangles_.end(), {base + a, base + b, base + c});
        // Area and mesh index are pushed once per accepted triangle, keeping both arrays aligned
        // with the index triples.
        areas_.push_back(area);
        meshOfTriangle_.push_back(meshCount_);
    }
    // Counts the mesh even if no triangle was kept, so numbers follow the order of AddMesh calls.
    ++meshCount_;
}

void NavBuildInput::BoxMesh(const Vector3& min, const Vector3& max, std::vector<Vector3>& vertices,
                            std::vector<int>& indices) {
    // Corners 0 to 3 form the bottom and 4 to 7 the top in the same order; the index list relies
    // on this. Previous contents are replaced.
    vertices = {{min.x, min.y, min.z}, {max.x, min.y, min.z}, {max.x, min.y, max.z}, {min.x, min.y, max.z},
                {min.x, max.y, min.z}, {max.x, max.y, min.z}, {max.x, max.y, max.z}, {min.x, max.y, max.z}};
    indices = {0, 2, 1, 0, 3, 2,  4, 5, 6, 4, 6, 7,  0, 1, 5, 0, 5, 4,
               1, 2, 6, 1, 6, 5,  2, 3, 7, 2, 7, 6,  3, 0, 4, 3, 4, 7};
}

void NavBuildInput::QuadMesh(float minX, float minZ, float maxX, float maxZ, float y, std::vector<Vector3>& vertices,
                             std::vector<int>& indices) {
    vertices = {{minX, y, minZ}, {maxX, y, minZ}, {maxX, y, maxZ}, {minX, y, maxZ}};
    indices = {0, 2, 1, 0, 3, 2};
}

void NavBuildInput::AddBox(const Vector3& min, const Vector3& max, NavArea area) {
    std::vector<Vector3> v;
    std::vector<int> idx;
    BoxMesh(min, max, v, idx);
    AddMesh(v, idx, area);
}

void NavBuildInput::AddQuad(float minX, float minZ, float maxX, float maxZ, float y, NavArea area) {
    std::vector<Vector3> v;
    std::vector<int> idx;
    QuadMesh(minX, minZ, maxX, maxZ, y, v, idx);
    AddMesh(v, idx, area);
}

// Resets geometry and mesh numbering but leaves settings as they are.
void NavBuildInput::Clear() {
    vertices_.clear();
    triangles_.clear();
    areas_.clear();
    meshOfTriangle_.clear();
    meshCount_ = 0;
}

}  // namespace nh
