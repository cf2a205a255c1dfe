#pragma once
#include <vector>

#include "engine/math/Rect.hpp"
#include "engine/render/Renderer2D.hpp"

namespace nh {

// The quads one graphic draws this frame, four corners each, in screen pixels from the
// bottom-left corner; uv as Renderer2D takes them (v = 0 at the texture's first row).
struct UIMesh {
    std::vector<Vertex2D> vertices;

    void AddQuad(const Vertex2D& a, const Vertex2D& b, const Vertex2D& c, const Vertex2D& d) {
        vertices.insert(vertices.end(), {a, b, c, d});
    }
    // An axis-aligned quad; `uv` is the texture rectangle, uv.y at the quad's top edge.
    void AddRect(const Rect& r, const Color& color, const Rect& uv = {0, 0, 1, 1}) {
        AddQuad({{r.x, r.yMax()}, {uv.x, uv.y}, color}, {{r.xMax(), r.yMax()}, {uv.xMax(), uv.y}, color},
                {{r.xMax(), r.y}, {uv.xMax(), uv.yMax()}, color}, {{r.x, r.y}, {uv.x, uv.yMax()}, color});
    }
    int quadCount() const { return int(vertices.size() / 4); }
    void Clear() { vertices.clear(); }
};

}  // namespace nh
