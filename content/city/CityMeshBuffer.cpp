/*
 * Gathers coloured, textured geometry into one set of growing arrays, so that many shapes can end
 * up in a single mesh. Flat, Wall, Box and TurnedBox reduce their shapes to calls of Quad, while
 * Triangle and Append write to the arrays themselves. Positions, normals, colours and uv run in
 * parallel, one entry per vertex, and the indices refer to them by position. ToMesh or TakeMesh
 * then hands the result over as a Mesh.
 */
#include "content/city/CityMeshBuffer.hpp"

#include <cmath>

#include "engine/math/Quaternion.hpp"
#include "engine/render/Mesh.hpp"

namespace nh {

void CityMeshBuffer::Quad(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                          const Vector3& normal, const Color& color, Vector2 uv0, Vector2 uv1, Vector2 uv2,
                          Vector2 uv3) {
    // Index of the first new corner, so it has to be read before the insert below grows the array.
    uint32_t a = uint32_t(vertices.size());
    vertices.insert(vertices.end(), {p0, p1, p2, p3});
    normals.insert(normals.end(), {normal, normal, normal, normal});
    colors.insert(colors.end(), {color, color, color, color});
    uv.insert(uv.end(), {uv0, uv1, uv2, uv3});
    // Front faces wind so that cross(b - a, c - a) points out.
    Vector3 n = Vector3::Cross(p1 - p0, p2 - p0);
    // Callers may list the corners in either direction round the quad, as the order is flipped
    // when it disagrees with `normal`. Flat's corners, for instance, give a cross product pointing
    // down, so its upward quads take the second branch. Only p0 to p2 are tested, so p3 must lie
    // in the same plane.
    if (Vector3::Dot(n, normal) >= 0)
        indices.insert(indices.end(), {a, a + 1, a + 2, a, a + 2, a + 3});
    else
        indices.insert(indices.end(), {a, a + 2, a + 1, a, a + 3, a + 2});
}

void CityMeshBuffer::Flat(float minX, float minZ, float maxX, float maxZ, float y, const Color& color,
                          float uvScale) {
    // An empty or inverted rectangle adds nothing.
    if (maxX <= minX || maxZ <= minZ) return;
    // `uvScale` is the distance one texture repeat covers, and must not be zero. Uv comes from
    // world x and z, so neighbouring patches of equal scale join without a seam: at scale 4, x
    // from 8 to 12 gives u from 2 to 3.
    float s = 1.0f / uvScale;
    Quad({minX, y, minZ}, {maxX, y, minZ}, {maxX, y, maxZ}, {minX, y, maxZ}, Vector3::up(), color,
         {minX * s, minZ * s}, {maxX * s, minZ * s}, {maxX * s, maxZ * s}, {minX * s, maxZ * s});
}

void CityMeshBuffer::Wall(Vector2 a, Vector2 b, float y0, float y1, const Vector3& outward, const Color& color,
                          float uvScale) {
    float s = 1.0f / uvScale;
    float len = (b - a).magnitude();
    // Vector2's y holds world z here. Walls running towards +x or +z continue each other's
    // texture: at scale 2, (2,3) to (6,3) gives u 2.5 to 4.5, and a wall starting at (6,3) begins
    // at 4.5.
    float u0 = (a.x + a.y) * s, u1 = u0 + len * s;
    Quad({a.x, y0, a.y}, {b.x, y0, b.y}, {b.x, y1, b.y}, {a.x, y1, a.y}, outward, color, {u0, y0 * s},
         {u1, y0 * s}, {u1, y1 * s}, {u0, y1 * s});
}

void CityMeshBuffer::Box(const Vector3& lo, const Vector3& hi, const Color& color, float uvScale, bool bottom) {
    Flat(lo.x, lo.z, hi.x, hi.z, hi.y, color, uvScale);
    Color side = color;
    Wall({lo.x, hi.z}, {hi.x, hi.z}, lo.y, hi.y, Vector3::forward(), side, uvScale);
    Wall({hi.x, lo.z}, {lo.x, lo.z}, lo.y, hi.y, Vector3::back(), side, uvScale);
    Wall({hi.x, hi.z}, {hi.x, lo.z}, lo.y, hi.y, Vector3::right(), side, uvScale);
    Wall({lo.x, lo.z}, {lo.x, hi.z}, lo.y, hi.y, Vector3::left(), side, uvScale);
    // The underside is added on request only.
    if (bottom) {
        float s = 1.0f / uvScale;
        Quad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, Vector3::down(), color,
             {lo.x * s, lo.z * s}, {hi.x * s, lo.z * s}, {hi.x * s, hi.z * s}, {lo.x * s, hi.z * s});
    }
}

void CityMeshBuffer::TurnedBox(const Vector3& base, const Vector3& size, float yaw, const Color& color,
                               float uvScale) {
    Quaternion q = Quaternion::Euler(0, yaw, 0);
    Vector3 h{size.x * 0.5f, 0, size.z * 0.5f};
    // Corner offsets from the centre of the base, in order round the rectangle, so that c[i] and
    // c[i + 1] share a side.
    Vector3 c[4] = {q * Vector3{-h.x, 0, -h.z}, q * Vector3{h.x, 0, -h.z}, q * Vector3{h.x, 0, h.z},
                    q * Vector3{-h.x, 0, h.z}};
    float s = 1.0f / uvScale;
    float y0 = base.y, y1 = base.y + size.y;
    auto P = [&](int i, float y) { return Vector3{base.x + c[i].x, y, base.z + c[i].z}; };
    Quad(P(0, y1), P(1, y1), P(2, y1), P(3, y1), Vector3::up(), color, {0, 0}, {size.x * s, 0},
         {size.x * s, size.z * s}, {0, size.z * s});
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) % 4;
        Vector3 mid = (c[i] + c[j]) * 0.5f;
        // The rectangle is centred on the origin, so the middle of a side lies straight out from
        // it: a 4 by 2 base at yaw 0 has c[0] (-2,0,-1) and c[1] (2,0,-1), giving (0,0,-1). This
        // needs a non-zero width and depth.
        Vector3 out = mid.normalized();
        float len = (c[j] - c[i]).magnitude();
        Quad(P(i, y0), P(j, y0), P(j, y1), P(i, y1), out, color, {0, y0 * s}, {len * s, y0 * s}, {len * s, y1 * s},
             {0, y1 * s});
    }
}

void CityMeshBuffer::Triangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& normal,
                              const Color& color, float uvScale) {
    uint32_t i = uint32_t(vertices.size());
    float s = 1.0f / uvScale;
    vertices.insert(vertices.end(), {a, b, c});
    normals.insert(normals.end(), {normal, normal, normal});
    colors.insert(colors.end(), {color, color, color});
    uv.insert(uv.end(), {Vector2{(a.x + a.z) * s, a.y * s}, Vector2{(b.x + b.z) * s, b.y * s},
                         Vector2{(c.x + c.z) * s, c.y * s}});
    if (Vector3::Dot(Vector3::Cross(b - a, c - a), normal) >= 0)
        indices.insert(indices.end(), {i, i + 1, i + 2});
    else
        indices.insert(indices.end(), {i, i + 2, i + 1});
}

void CityMeshBuffer::Append(const Mesh& mesh, const Matrix4x4& m, const Color& tint) {
    uint32_t base = uint32_t(vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        vertices.push_back(m.MultiplyPoint3x4(mesh.vertices[i]));
        // Attributes the source mesh lacks get defaults, which keeps the arrays the same length.
        Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3::up();
        normals.push_back(m.MultiplyVector(n).normalized());
        Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white();
        colors.push_back(c * tint);
        uv.push_back(i < mesh.uv.size() ? mesh.uv[i] : Vector2{});
    }
    // Source indices count from 0, so they are shifted past the vertices already held.
    for (uint32_t idx : mesh.indices) indices.push_back(base + idx);
}

// Copies the arrays, so the buffer keeps its contents and can go on growing.
std::shared_ptr<Mesh> CityMeshBuffer::ToMesh() const {
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = vertices;
    mesh->normals = normals;
    mesh->colors = colors;
    mesh->uv = uv;
    mesh->indices = indices;
    mesh->MarkModified();
    return mesh;
}

std::shared_ptr<Mesh> CityMeshBuffer::TakeMesh() {
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = std::move(vertices);
    mesh->normals = std::move(normals);
    mesh->colors = std::move(colors);
    mesh->uv = std::move(uv);
    mesh->indices = std::move(indices);
    // A moved-from vector has an unspecified state; clearing makes the buffer empty again, so the
    // next shape's indices start at 0.
    vertices.clear();
    normals.clear();
    colors.clear();
    uv.clear();
    indices.clear();
    mesh->MarkModified();
    return mesh;
}

}  // namespace nh
