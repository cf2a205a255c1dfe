/*
 * Surrounds a graphic with eight offset copies of its mesh, then rotates the original vertices to
 * the end so they draw last, on top.
 */
#include "engine/ui/Outline.hpp"

#include <algorithm>

namespace nh {

void Outline::ModifyMesh(UIMesh& mesh, float scale) {
    size_t n = mesh.vertices.size();
    Vector2 d = effectDistance * scale;
    static constexpr float kDirs[8][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (auto& dir : kDirs) AppendCopy(mesh, n, {d.x * dir[0], d.y * dir[1]});
    std::rotate(mesh.vertices.begin(), mesh.vertices.begin() + long(n), mesh.vertices.end());
}

}  // namespace nh
