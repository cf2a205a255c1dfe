/*
 * Builds triangle meshes for basic shapes, extruded outlines and merged parts. The shape functions
 * append vertices and triangles through Builder, which keeps the attribute arrays in step and
 * settles the winding, while Merge copies transformed arrays directly. Every one of them ends in
 * MarkModified, which fills in missing normals, refreshes the bounds and raises the version. Each
 * mesh also takes a unique id at construction and reports it through a static hook when destroyed,
 * so that data kept under that id can be dropped.
 */
#include "engine/render/Mesh.hpp"

#include <atomic>
#include <cmath>

namespace nh {

namespace {
// Atomic, so meshes created on different threads still get different ids. Counting starts at 1,
// which leaves 0 unused.
std::atomic<uint64_t> nextMeshUid{1};

// Collects vertices and triangles; fixes each triangle's winding against the
// expected outward direction so every builder agrees on front faces.
struct Builder {
    Mesh& m;
    Color color;
    // Pushes to all four arrays at once, so one index addresses position, normal, colour and uv
    // alike. The returned index is what Tri expects.
    uint32_t Add(const Vector3& p, const Vector3& n, Vector2 t) {
        m.vertices.push_back(p);
        m.normals.push_back(n.normalized());
        m.colors.push_back(color);
        m.uv.push_back(t);
        return uint32_t(m.vertices.size() - 1);
    }
    // The corners must already have been added. Their order does not matter: if the cross product
    // points against `outward`, two corners are swapped, so callers can build mirrored faces with
    // the same code.
    void Tri(uint32_t a, uint32_t b, uint32_t c, const Vector3& outward) {
        Vector3 n = Vector3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
        if (n.sqrMagnitude() < 1e-14f) return;  // degenerate (poles of a sphere)
        if (Vector3::Dot(n, outward) < 0) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    void TriSmooth(uint32_t a, uint32_t b, uint32_t c) {
        // On curved surfaces the sum of the corner normals serves as the outward direction; only
        // its sign against the face normal matters, so it need not be normalised.
        Tri(a, b, c, m.normals[a] + m.normals[b] + m.normals[c]);
    }
    // p0..p3 go round the quad.
    void Quad(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector3& n,
              Vector2 uvMax = {1, 1}) {
        // Four new vertices per quad, never shared with neighbours, so each face keeps its flat
        // normal and edges stay sharp.
        uint32_t a = Add(p0, n, {0, 0}), b = Add(p1, n, {uvMax.x, 0}), c = Add(p2, n, uvMax),
                 d = Add(p3, n, {0, uvMax.y});
        Tri(a, b, c, n);
        Tri(a, c, d, n);
    }
};

// Shoelace formula, positive for counter-clockwise outlines. The unit square (0,0), (1,0), (1,1),
// (0,1) sums to 2 and returns 1; walked the other way it returns -1.
float SignedArea(const std::vector<Vector2>& p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) a += p[i].x * p[(i + 1) % n].y - p[(i + 1) % n].x * p[i].y;
    return a * 0.5f;
}

bool PointInTri(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    auto cross = [](Vector2 o, Vector2 u, Vector2 v) { return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x); };
    float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    // Inside unless the point is left of one edge and right of another, which works for either
    // winding. A point exactly on an edge gives a zero and counts as inside.
    return !(neg && pos);
}

// Ear clipping of a counter-clockwise (x, z) polygon; returns index triples.
std::vector<uint32_t> Triangulate(const std::vector<Vector2>& poly) {
    std::vector<uint32_t> out, idx(poly.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = uint32_t(i);
    // Each successful pass removes one corner, so n - 3 passes are enough; the guard only bounds
    // the loop, at 24 for a quad.
    int guard = int(idx.size() * idx.size()) + 8;
    while (idx.size() > 3 && guard-- > 0) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            uint32_t ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
            Vector2 a = poly[ia], b = poly[ib], c = poly[ic];
            // Twice the signed area of the corner. For (0,0), (1,0), (1,1) it is 1, a convex
            // corner; straight corners give 0 and are skipped along with reflex ones.
            float cr = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            if (cr <= 0) continue;  // reflex corner
            bool inside = false;
            // A remaining corner inside the candidate would be covered by the clipped triangle, so
            // this ear has to wait until that corner is gone.
            for (uint32_t j : idx)
                if (j != ia && j != ib && j != ic && PointInTri(poly[j], a, b, c)) {
                    inside = true;
                    break;
                }
            if (inside) continue;
            out.insert(out.end(), {ia, ib, ic});
            // Removes the ear's tip, then the scan restarts from the beginning because both
            // neighbours now have different angles.
            idx.erase(idx.begin() + long(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // not simple; keep what we have
    }
    // The last three corners form the final triangle. A polygon of fewer than three points yields
    // nothing.
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

// Rings of a sphere, split at the equator by `stretch` (capsules).
void SphereRings(Builder& b, float r, int segments, int rings, float stretch) {
    segments = std::max(3, segments);
    // Rounds an odd count up, 5 to 6 for example, so that row rings / 2 falls exactly on the
    // equator, where a capsule is split.
    rings = std::max(2, rings + (rings & 1));
    std::vector<std::vector<uint32_t>> grid;
    for (int i = 0; i <= rings; ++i) {
        float v = float(i) / rings;
        float phi = v * Mathf::PI;
        float y = std::cos(phi) * r, ring = std::sin(phi) * r;
        // The equator row is emitted twice when stretched, once per half.
        int copies = (stretch > 0 && i == rings / 2) ? 2 : 1;
        for (int c = 0; c < copies; ++c) {
            // Lifts the upper half and lowers the lower half by half the stretch. With r = 0.5 and
            // stretch = 1 the poles end at y = 1 and y = -1, a total height of 2.
            float off = stretch * 0.5f * ((i < rings / 2 || (i == rings / 2 && c == 0)) ? 1.0f : -1.0f);
            std::vector<uint32_t> row;
            // The first column is repeated at the end with u = 1; sharing it would squeeze the
            // whole texture backwards into the last segment.
            for (int s = 0; s <= segments; ++s) {
                float theta = float(s) / segments * 2 * Mathf::PI;
                // Taken from the angles rather than the position, so the stretch offset does not
                // tilt it.
                Vector3 n{std::cos(theta) * std::sin(phi), std::cos(phi), std::sin(theta) * std::sin(phi)};
                row.push_back(b.Add({std::cos(theta) * ring, y + off, std::sin(theta) * ring}, n,
                                    {float(s) / segments, 1 - v}));
            }
            grid.push_back(std::move(row));
        }
    }
    // Joins each row to the next. For a capsule, the band between the two equator rows becomes its
    // straight side.
    for (size_t i = 0; i + 1 < grid.size(); ++i)
        for (int s = 0; s < segments; ++s) {
            uint32_t a = grid[i][s], c = grid[i][s + 1], d = grid[i + 1][s], e = grid[i + 1][s + 1];
            b.TriSmooth(a, c, e);
            b.TriSmooth(a, e, d);
        }
}
}  // namespace

void (*Mesh::onDestroyed)(uint64_t) = nullptr;

Mesh::Mesh() : uid_(nextMeshUid++) {}
Mesh::~Mesh() {
    // Passes the id rather than the mesh, which is already being destroyed. The hook may be null.
    if (onDestroyed) onDestroyed(uid_);
}

// Call this after editing the arrays. Normals are rebuilt only when their count differs from the
// vertices', so moving vertices without adding any keeps the old normals unless RecalculateNormals
// is called first.
void Mesh::MarkModified() {
    if (normals.size() != vertices.size()) RecalculateNormals();
    if (!vertices.empty()) {
        Vector3 lo = vertices[0], hi = vertices[0];
        for (auto& v : vertices) {
            lo = Vector3::Min(lo, v);
            hi = Vector3::Max(hi, v);
        }
        bounds_ = Bounds::FromMinMax(lo, hi);
    } else {
        bounds_ = {};
    }
    ++version_;
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3{});
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Left unnormalised: its length is twice the triangle's area, so larger faces weigh more
        // in the average at a shared vertex.
        Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    // Vertices used by no triangle, or whose face normals cancel out, get the up vector instead of
    // a division by zero.
    for (auto& n : normals) n = n.sqrMagnitude() > 0 ? n.normalized() : Vector3::up();
}

SubMesh Mesh::GetSubMesh(int i) const {
    if (subMeshes.empty()) return {0, uint32_t(indices.size())};
    // Out-of-range indices are clamped: with two submeshes, -3 gives the first and 5 gives the
    // second.
    return subMeshes[std::min<size_t>(size_t(std::max(i, 0)), subMeshes.size() - 1)];
}

std::shared_ptr<Mesh> Mesh::Box(const Vector3& size, const Color& color) {
    auto m = std::make_shared<Mesh>();
    m->name = "Box";
    Builder b{*m, color};
    Vector3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2) {
            Vector3 n{}, u{}, v{};
            n[axis] = float(sign);
            // The other two axes, in cyclic order, span the face. For size (2, 4, 6) and the +x
            // face, the centre is (1, 0, 0), du is (0, 2, 0) and dv is (0, 0, 3), so the first
            // corner is (1, -2, -3).
            u[(axis + 1) % 3] = 1;
            v[(axis + 2) % 3] = 1;
            Vector3 c = Vector3::Scale(n, h);
            Vector3 du = Vector3::Scale(u, h), dv = Vector3::Scale(v, h);
            b.Quad(c - du - dv, c + du - dv, c + du + dv, c - du + dv, n);
        }
    m->MarkModified();
    return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments, const Color& color) {
    auto m = std::make_shared<Mesh>();
    m->name = "Cylinder";
    Builder b{*m, color};
    segments = std::max(3, segments);
    float hy = height * 0.5f;
    std::vector<uint32_t> bottom, top;
    for (int s = 0; s <= segments; ++s) {
        float t = float(s) / segments * 2 * Mathf::PI;
        Vector3 n{std::cos(t), 0, std::sin(t)};
        // The side has its own rim vertices with horizontal normals; the caps add theirs again
        // with vertical ones, which keeps the rim edge sharp.
        bottom.push_back(b.Add({n.x * radius, -hy, n.z * radius}, n, {float(s) / segments, 0}));
        top.push_back(b.Add({n.x * radius, hy, n.z * radius}, n, {float(s) / segments, 1}));
    }
    for (int s = 0; s < segments; ++s) {
        b.TriSmooth(bottom[s], bottom[s + 1], top[s + 1]);
        b.TriSmooth(bottom[s], top[s + 1], top[s]);
    }
    for (int cap = -1; cap <= 1; cap += 2) {
        Vector3 n{0, float(cap), 0};
        uint32_t centre = b.Add({0, hy * cap, 0}, n, {0.5f, 0.5f});
        std::vector<uint32_t> rim;
        for (int s = 0; s <= segments; ++s) {
            float t = float(s) / segments * 2 * Mathf::PI;
            rim.push_back(b.Add({std::cos(t) * radius, hy * cap, std::sin(t) * radius}, n,
                                {0.5f + 0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t)}));
        }
        // A fan around the centre. The same order serves both caps, as Tri turns one of them over.
        for (int s = 0; s < segments; ++s) b.Tri(centre, rim[s], rim[s + 1], n);
    }
    m->MarkModified();
    return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings, const Color& color) {
    auto m = std::make_shared<Mesh>();
    m->name = "Sphere";
    Builder b{*m, color};
    SphereRings(b, radius, segments, rings, 0);
    m->MarkModified();
    return m;
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments, const Color& color) {
    auto m = std::make_shared<Mesh>();
    m->name = "Capsule";
    Builder b{*m, color};
    // `height` is the total including both round ends, so the straight part is what remains after
    // two radii. A height below that leaves 0, which gives a plain sphere.
    SphereRings(b, radius, segments, std::max(4, segments / 2), std::max(0.0f, height - 2 * radius));
    m->MarkModified();
    return m;
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float depth, int subdivisions, const Color& color, float uvTiling) {
    auto m = std::make_shared<Mesh>();
    m->name = "Plane";
    Builder b{*m, color};
    int n = std::max(1, subdivisions);
    Vector3 up = Vector3::up();
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            float fx = float(x) / n, fz = float(z) / n;
            b.Add({(fx - 0.5f) * width, 0, (fz - 0.5f) * depth}, up, {fx * uvTiling, fz * uvTiling});
        }
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // Rows hold n + 1 vertices. With n = 2, the cell at x = 1, z = 1 has corners a = 4, c
            // = 5, d = 7 and e = 8.
            uint32_t a = uint32_t(z * (n + 1) + x), c = a + 1, d = a + uint32_t(n + 1), e = d + 1;
            b.Tri(a, c, e, up);
            b.Tri(a, e, d, up);
        }
    m->MarkModified();
    return m;
}

std::shared_ptr<Mesh> Mesh::Extrude(const std::vector<Vector2>& polygonIn, float height, const Color& color) {
    auto m = std::make_shared<Mesh>();
    m->name = "Extrusion";
    // Too few points give an empty mesh rather than null, so callers can use the result unchecked.
    if (polygonIn.size() < 3) {
        m->MarkModified();
        return m;
    }
    std::vector<Vector2> poly = polygonIn;
    // Both the outward wall normals and the ear clipping rely on counter-clockwise order.
    if (SignedArea(poly) < 0) std::reverse(poly.begin(), poly.end());
    Builder b{*m, color};
    size_t n = poly.size();
    // Distance walked round the outline, used as u so that a texture runs on across corners at a
    // constant scale.
    float along = 0;
    for (size_t i = 0; i < n; ++i) {
        Vector2 p = poly[i], q = poly[(i + 1) % n];
        Vector2 d = q - p;
        float len = d.magnitude();
        // Repeated points, including a closing copy of the first, have no direction to take a
        // normal from and get no wall.
        if (len < 1e-6f) continue;
        // Counter-clockwise in x/z: outward is the edge turned clockwise.
        Vector3 out = Vector3{d.y, 0, -d.x}.normalized();
        uint32_t a = b.Add({p.x, 0, p.y}, out, {along, 0}), c = b.Add({q.x, 0, q.y}, out, {along + len, 0}),
                 e = b.Add({q.x, height, q.y}, out, {along + len, height}),
                 f = b.Add({p.x, height, p.y}, out, {along, height});
        b.Tri(a, c, e, out);
        b.Tri(a, e, f, out);
        along += len;
    }
    // One triangulation serves both caps; Tri reverses the winding for the one facing the other
    // way.
    std::vector<uint32_t> tris = Triangulate(poly);
    for (int cap = 0; cap < 2; ++cap) {
        Vector3 n3 = cap ? Vector3::up() : Vector3::down();
        uint32_t base = uint32_t(m->vertices.size());
        // Caps use the plan coordinates as uv, at the same scale as the walls.
        for (auto& p : poly) b.Add({p.x, cap ? height : 0, p.y}, n3, p);
        for (size_t i = 0; i + 2 < tris.size(); i += 3) b.Tri(base + tris[i], base + tris[i + 1], base + tris[i + 2], n3);
    }
    m->MarkModified();
    return m;
}

std::shared_ptr<Mesh> Mesh::Merge(const std::vector<MergeItem>& parts, bool keepSubMeshes) {
    auto m = std::make_shared<Mesh>();
    m->name = "Merged";
    size_t nv = 0, ni = 0;
    for (auto& p : parts)
        if (p.mesh) {
            nv += p.mesh->vertices.size();
            ni += p.mesh->indices.size();
        }
    m->vertices.reserve(nv);
    m->normals.reserve(nv);
    m->colors.reserve(nv);
    m->uv.reserve(nv);
    m->indices.reserve(ni);
    for (auto& p : parts) {
        // A null part also gets no submesh, so later ones move up: with parts A, null, B, the
        // second submesh is B.
        if (!p.mesh) continue;
        const Mesh& s = *p.mesh;
        uint32_t base = uint32_t(m->vertices.size());
        // Normals need the inverse transpose to stay perpendicular under uneven scale: stretching
        // x by 2 turns (1, 1, 0) into the direction (0.5, 1, 0).
        Matrix4x4 nm = p.transform.Inverse().Transposed();
        for (size_t i = 0; i < s.vertices.size(); ++i) {
            m->vertices.push_back(p.transform.MultiplyPoint3x4(s.vertices[i]));
            // Attributes a part lacks are filled with defaults, so the merged arrays all stay the
            // same length.
            m->normals.push_back(i < s.normals.size() ? nm.MultiplyVector(s.normals[i]).normalized() : Vector3::up());
            m->colors.push_back((i < s.colors.size() ? s.colors[i] : Color::white()) * p.color);
            m->uv.push_back(i < s.uv.size() ? s.uv[i] : Vector2{});
        }
        uint32_t start = uint32_t(m->indices.size());
        const Matrix4x4& t = p.transform;
        // Determinant of the upper 3x3 part; its sign tells whether the transform mirrors. A scale
        // of (-1, 1, 1) gives -1.
        float det = t(0, 0) * (t(1, 1) * t(2, 2) - t(1, 2) * t(2, 1)) - t(0, 1) * (t(1, 0) * t(2, 2) - t(1, 2) * t(2, 0)) +
                    t(0, 2) * (t(1, 0) * t(2, 1) - t(1, 1) * t(2, 0));
        // A mirroring transform turns the winding inside out; swap two corners back.
        for (size_t i = 0; i + 2 < s.indices.size(); i += 3) {
            uint32_t a = s.indices[i], b = s.indices[i + 1], c = s.indices[i + 2];
            if (det < 0) std::swap(b, c);
            // Part indices start from 0, so they are shifted by the number of vertices merged
            // before this part.
            m->indices.insert(m->indices.end(), {base + a, base + b, base + c});
        }
        if (keepSubMeshes) m->subMeshes.push_back({start, uint32_t(s.indices.size())});
    }
    m->MarkModified();
    return m;
}

}  // namespace nh
