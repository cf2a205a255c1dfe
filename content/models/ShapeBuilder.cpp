/*
 * Collects coloured shapes as mesh, transform and colour entries, then merges them into one mesh
 * in Build. The shape calls only append to the list and return the builder, so they can be
 * chained, and Build leaves the list as it was. Boxes, cylinders and spheres reuse cached unit
 * meshes and get their size from the transform, while the other shapes bring geometry of their
 * own. Build also keeps a process-wide table that lets equal results share one mesh; Belt stands
 * apart from both the list and that table.
 */
#include "content/models/ShapeBuilder.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Quaternion.hpp"

namespace nh {

namespace {

// Unit primitives, made once and scaled by each use.
const std::shared_ptr<Mesh>& UnitBox() {
    // With sides of 1, the scale in a transform is directly the size of the box.
    static const auto m = Mesh::Box(Vector3::one());
    return m;
}
const std::shared_ptr<Mesh>& UnitCylinder(int segments) {
    static std::shared_ptr<Mesh> cache[33];
    // The clamp also guards the array: the segment count is the index, and 33 slots make 32 the
    // last valid one.
    segments = segments < 3 ? 3 : (segments > 32 ? 32 : segments);
    if (!cache[segments]) cache[segments] = Mesh::Cylinder(0.5f, 1, segments);
    return cache[segments];
}
const std::shared_ptr<Mesh>& UnitSphere(int segments) {
    static std::shared_ptr<Mesh> cache[33];
    segments = segments < 4 ? 4 : (segments > 32 ? 32 : segments);
    // Rings follow the segments at three quarters but never drop below 4: 16 segments give 12, and
    // 4 give 4 instead of 3.
    if (!cache[segments]) cache[segments] = Mesh::Sphere(0.5f, segments, std::max(4, segments * 3 / 4));
    return cache[segments];
}

}  // namespace

ShapeBuilder& ShapeBuilder::Box(const Vector3& center, const Vector3& size, const Color& color, const Vector3& euler) {
    items_.push_back({UnitBox(), Matrix4x4::TRS(center, Quaternion::Euler(euler), size), color});
    return *this;
}

ShapeBuilder& ShapeBuilder::Cylinder(const Vector3& center, float radius, float height, const Color& color,
                                     const Vector3& euler, int segments) {
    // The unit cylinder has radius 0.5 and height 1, so the width is scaled by the diameter and
    // the height as it is.
    items_.push_back({UnitCylinder(segments), Matrix4x4::TRS(center, Quaternion::Euler(euler), {radius * 2, height, radius * 2}),
                      color});
    return *this;
}

ShapeBuilder& ShapeBuilder::Tube(const Vector3& center, float radius, float length, const Color& color, int segments) {
    // A quarter turn about x lays the cylinder's y axis along z.
    return Cylinder(center, radius, length, color, {90, 0, 0}, segments);
}

ShapeBuilder& ShapeBuilder::Sphere(const Vector3& center, float radius, const Color& color, const Vector3& scale,
                                   const Vector3& euler, int segments) {
    // The scale multiplies the diameter: radius 0.3 with scale (1, 0.55, 0.7) gives a body 0.6 by
    // 0.33 by 0.42.
    items_.push_back({UnitSphere(segments), Matrix4x4::TRS(center, Quaternion::Euler(euler), scale * (radius * 2)), color});
    return *this;
}

ShapeBuilder& ShapeBuilder::Capsule(const Vector3& center, float radius, float height, const Color& color,
                                    const Vector3& euler, int segments) {
    // Made to measure on each call, because stretching a unit capsule would distort its round
    // ends.
    items_.push_back({Mesh::Capsule(radius, height, segments), Matrix4x4::TRS(center, Quaternion::Euler(euler), Vector3::one()),
                      color});
    return *this;
}

ShapeBuilder& ShapeBuilder::Frustum(const Vector3& center, float bottomRadius, float topRadius, float height,
                                    const Color& color, const Vector3& euler, const Vector3& scale, int segments) {
    auto m = std::make_shared<Mesh>();
    segments = std::max(3, segments);
    float hy = height * 0.5f;
    // The side normal tilts up by the radius lost per unit of height: radii 0.3 and 0.1 over 0.4
    // give 0.5, equal radii give 0. The floor avoids a division by zero for a flat shape.
    float slope = (bottomRadius - topRadius) / std::max(height, 1e-4f);
    // The first column is repeated at the end, so the quads below need no wrap-around index.
    // Bottom vertices take even indices and top ones odd.
    for (int i = 0; i <= segments; ++i) {
        float a = 2 * Mathf::PI * i / segments;
        float c = std::cos(a), s = std::sin(a);
        Vector3 n = Vector3{c, slope, s}.normalized();
        m->vertices.push_back({c * bottomRadius, -hy, s * bottomRadius});
        m->vertices.push_back({c * topRadius, hy, s * topRadius});
        m->normals.push_back(n);
        m->normals.push_back(n);
    }
    for (int i = 0; i < segments; ++i) {
        uint32_t b0 = uint32_t(2 * i), t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        // Clockwise seen from outside.
        m->indices.insert(m->indices.end(), {b0, t1, b1, b0, t0, t1});
    }
    // The caps get vertices of their own with vertical normals; sharing the side's would round off
    // the shading at the rim.
    for (int cap = 0; cap < 2; ++cap) {
        float r = cap ? topRadius : bottomRadius, y = cap ? hy : -hy;
        Vector3 n{0, cap ? 1.0f : -1.0f, 0};
        uint32_t centre = uint32_t(m->vertices.size());
        m->vertices.push_back({0, y, 0});
        m->normals.push_back(n);
        for (int i = 0; i <= segments; ++i) {
            float a = 2 * Mathf::PI * i / segments;
            m->vertices.push_back({std::cos(a) * r, y, std::sin(a) * r});
            m->normals.push_back(n);
        }
        for (int i = 0; i < segments; ++i) {
            uint32_t p = centre + 1 + uint32_t(i), q = p + 1;
            if (cap) m->indices.insert(m->indices.end(), {centre, q, p});
            else m->indices.insert(m->indices.end(), {centre, p, q});
        }
    }
    // Fix the winding against the outward normals whichever way the angles run.
    for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
        // A triangle whose cross product opposes the normal of its first vertex has two corners
        // swapped. Triangles without area, as in the cap of a cone's tip, give 0 and stay as they
        // are.
        uint32_t a = m->indices[i], b = m->indices[i + 1], c = m->indices[i + 2];
        Vector3 cr = Vector3::Cross(m->vertices[b] - m->vertices[a], m->vertices[c] - m->vertices[a]);
        if (Vector3::Dot(cr, m->normals[a]) < 0) std::swap(m->indices[i + 1], m->indices[i + 2]);
    }
    m->MarkModified();
    items_.push_back({m, Matrix4x4::TRS(center, Quaternion::Euler(euler), scale), color});
    return *this;
}

ShapeBuilder& ShapeBuilder::Profile(const std::vector<Vector2>& profile, float width, const Color& color, float centerX) {
    // Extrude raises the (x, z) outline along y; map its x to z, its z to y and its y across x.
    std::vector<Vector2> outline;
    outline.reserve(profile.size());
    for (const Vector2& p : profile) outline.push_back({p.x, p.y});
    Matrix4x4 m;
    // The rows yield x = y + centerX - width / 2, y = z and z = x, so with width 2.4 the extruded
    // point (0.3, 2.4, 0.08) lands on (1.2, 0.08, 0.3). The axes are only cycled, not mirrored, so
    // the winding survives.
    m(0, 0) = 0, m(0, 1) = 1, m(0, 2) = 0, m(0, 3) = centerX - width * 0.5f;
    m(1, 0) = 0, m(1, 1) = 0, m(1, 2) = 1, m(1, 3) = 0;
    m(2, 0) = 1, m(2, 1) = 0, m(2, 2) = 0, m(2, 3) = 0;
    items_.push_back({Mesh::Extrude(outline, width), m, color});
    return *this;
}

ShapeBuilder& ShapeBuilder::Prism(const std::vector<Vector2>& outline, float baseY, float height, const Color& color) {
    items_.push_back({Mesh::Extrude(outline, height), Matrix4x4::Translate({0, baseY, 0}), color});
    return *this;
}

ShapeBuilder& ShapeBuilder::Add(std::shared_ptr<const Mesh> mesh, const Vector3& position, const Vector3& euler,
                                const Vector3& scale, const Color& color) {
    // The entry shares ownership of the mesh and does not copy it, so the mesh must stay unchanged
    // until Build has merged it.
    items_.push_back({std::move(mesh), Matrix4x4::TRS(position, Quaternion::Euler(euler), scale), color});
    return *this;
}

namespace {
// FNV-1a over the raw bytes, with the element count mixed in at the end. It needs element types
// without padding, whose bytes could differ between equal values.
template <class T>
uint64_t HashBytes(uint64_t h, const std::vector<T>& v) {
    const auto* p = reinterpret_cast<const unsigned char*>(v.data());
    for (size_t i = 0, n = v.size() * sizeof(T); i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
    return h ^ v.size();
}
// Settles a hash match exactly, including the normals, texture coordinates and sub-meshes that the
// hash leaves out. The size test comes first because std::equal reads as many entries of b as a
// has.
bool SameMesh(const Mesh& a, const Mesh& b) {
    return a.vertices == b.vertices && a.normals == b.normals && a.colors == b.colors && a.uv == b.uv &&
           a.indices == b.indices && a.subMeshes.size() == b.subMeshes.size() &&
           std::equal(a.subMeshes.begin(), a.subMeshes.end(), b.subMeshes.begin(), [](const SubMesh& x, const SubMesh& y) {
               return x.indexStart == y.indexStart && x.indexCount == y.indexCount;
           });
}
}  // namespace

std::shared_ptr<Mesh> ShapeBuilder::Build() const {
    auto m = Mesh::Merge(items_);
    m->name = "Model";
    // Models built alike (every taxi, every lamp post) share one mesh, so they draw as instances
    // of one draw instead of one draw each. Built meshes are never edited afterwards.
    uint64_t h = 0xCBF29CE484222325ull;
    h = HashBytes(h, m->vertices);
    h = HashBytes(h, m->indices);
    h = HashBytes(h, m->colors);
    static std::mutex lock;
    static std::unordered_map<uint64_t, std::weak_ptr<Mesh>> built;
    // Held from the lookup to the store, so two threads building the same model cannot both
    // register their own copy.
    std::lock_guard<std::mutex> hold(lock);
    // The table holds weak references, so it keeps no mesh alive, but dead entries remain. They
    // are swept only once it has grown past 4096.
    if (built.size() > 4096) std::erase_if(built, [](const auto& e) { return e.second.expired(); });
    auto& slot = built[h];
    // A new or expired slot locks to null and falls through to the store. On a hash collision
    // between different meshes the newer one takes the slot; the older stays valid for its owners
    // but is no longer found.
    if (auto same = slot.lock(); same && SameMesh(*same, *m)) return same;
    slot = m;
    return m;
}

// Each call returns a mesh of its own, and uvLength, the stretch of belt covered by one unit of u,
// must not be zero.
std::shared_ptr<Mesh> ShapeBuilder::Belt(float length, float radius, float width, float uvLength, const Color& color) {
    auto m = std::make_shared<Mesh>();
    m->name = "Belt";
    // The centre line of the belt: top run forward, front roller, bottom run back, rear roller.
    const int arc = 10;
    // Half the straight run: length 4 and radius 0.5 give 1.5. A length below two radii gives 0,
    // and the belt becomes a circle.
    float half = std::max(0.0f, length * 0.5f - radius);
    std::vector<Vector2> line;  // (z, y)
    for (int i = 0; i <= arc; ++i) {
        float a = Mathf::PI * 0.5f - Mathf::PI * i / arc;  // front roller, top to bottom
        line.push_back({half + std::cos(a) * radius, std::sin(a) * radius});
    }
    for (int i = 0; i <= arc; ++i) {
        float a = -Mathf::PI * 0.5f - Mathf::PI * i / arc;  // rear roller, bottom to top
        line.push_back({-half + std::cos(a) * radius, std::sin(a) * radius});
    }
    // Repeating the first point closes the loop with the top run; the bottom run is the step
    // between the two arcs.
    line.push_back(line.front());
    float hx = width * 0.5f;
    float along = 0;
    auto add = [&](const Vector3& p, const Vector3& n, const Vector2& uv) {
        m->vertices.push_back(p);
        m->normals.push_back(n);
        m->colors.push_back(color);
        m->uv.push_back(uv);
        return uint32_t(m->vertices.size() - 1);
    };
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        Vector2 p = line[i], q = line[i + 1];
        float seg = (q - p).magnitude();
        Vector2 mid = (p + q) * 0.5f;
        // Outward from the belt's centre line.
        Vector2 d = (q - p) * (1.0f / std::max(seg, 1e-6f));
        // This is perpendicular to the segment but may face either way. On the top run, d = (1, 0)
        // gives a downward normal, which opposes the midpoint above the centre and is flipped up.
        Vector3 n{0, -d.x, d.y};
        if (Vector2::Dot({n.z, n.y}, mid) < 0) n = n * -1.0f;
        // u follows the distance travelled, so the pattern is not stretched between short arc
        // steps and long runs: with uvLength 0.5, a segment from 1.5 to 1.75 gets u 3 to 3.5.
        float u0 = along / uvLength, u1 = (along + seg) / uvLength;
        uint32_t a = add({-hx, p.y, p.x}, n, {u0, 0}), b = add({hx, p.y, p.x}, n, {u0, 1}),
                 c = add({hx, q.y, q.x}, n, {u1, 1}), e = add({-hx, q.y, q.x}, n, {u1, 0});
        // Wind so the face points along n (cross(b - a, c - a) outward).
        Vector3 cr = Vector3::Cross(m->vertices[b] - m->vertices[a], m->vertices[c] - m->vertices[a]);
        if (Vector3::Dot(cr, n) >= 0) m->indices.insert(m->indices.end(), {a, b, c, a, c, e});
        else m->indices.insert(m->indices.end(), {a, c, b, a, e, c});
        along += seg;
    }
    m->MarkModified();
    return m;
}

}  // namespace nh
