/*
 * Doubles the vertex list with an offset, recoloured copy, placed first.
 */
#include "engine/ui/Shadow.hpp"

#include <algorithm>

namespace nh {

void Shadow::AppendCopy(UIMesh& mesh, size_t count, Vector2 offset) const {
    for (size_t i = 0; i < count; ++i) {
        // Taken by value, since push_back may reallocate the array being read.
        Vertex2D v = mesh.vertices[i];
        v.position += offset;
        float a = useGraphicAlpha ? v.color.a * effectColor.a : effectColor.a;
        v.color = {effectColor.r, effectColor.g, effectColor.b, a};
        mesh.vertices.push_back(v);
    }
}

void Shadow::ModifyMesh(UIMesh& mesh, float scale) {
    size_t n = mesh.vertices.size();
    // With n = 4, copies land at 4 to 7 and rotate to 0 to 3.
    AppendCopy(mesh, n, effectDistance * scale);
    // Copies first so the graphic draws on top of them.
    std::rotate(mesh.vertices.begin(), mesh.vertices.begin() + long(n), mesh.vertices.end());
}

}  // namespace nh
