#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "content/models/CarBody.hpp"

namespace nh {
namespace {

// A saloon-like shell: boot, glasshouse, bonnet, two axles, two side windows, a door seam.
CarBodyShape Saloon() {
    CarBodyShape s;
    s.belt = {{-2.2f, 0.82f}, {-2.06f, 0.93f}, {-1.25f, 0.96f}, {0.9f, 0.95f}, {1.95f, 0.86f}, {2.2f, 0.74f}};
    s.roof = {{-1.3f, 0.95f}, {-0.65f, 1.42f}, {0.25f, 1.43f}, {0.92f, 0.95f}};
    s.sill = 0.3f;
    s.width = 1.8f;
    s.wheelZ = {1.3f, -1.3f};
    s.wheelY = s.wheelRadius = 0.34f;
    s.trackWidth = 1.56f;
    s.sideGlass = {{-0.9f, -0.2f}, {-0.1f, 0.6f}};
    s.topGlass = {{-1.22f, -0.68f}, {0.28f, 0.84f}};
    s.doorSeams = {-0.15f, 0.9f};
    s.paint = Color::FromBytes(40, 90, 170);
    return s;
}

Vector3 FaceNormal(const Mesh& m, size_t i) {
    const Vector3 &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                  &c = m.vertices[m.indices[i + 2]];
    return Vector3::Cross(b - a, c - a);
}

// Where the ray from `o` along `d` first meets the mesh (Moller-Trumbore), as a distance along d.
std::optional<float> Hit(const Mesh& m, const Vector3& o, const Vector3& d) {
    std::optional<float> best;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vector3 &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                      &c = m.vertices[m.indices[i + 2]];
        Vector3 e1 = b - a, e2 = c - a, p = Vector3::Cross(d, e2);
        float det = Vector3::Dot(e1, p);
        if (std::abs(det) < 1e-9f)
            continue;
        Vector3 t = o - a;
        float u = Vector3::Dot(t, p) / det;
        if (u < 0 || u > 1)
            continue;
        Vector3 q = Vector3::Cross(t, e1);
        float v = Vector3::Dot(d, q) / det;
        if (v < 0 || u + v > 1)
            continue;
        float dist = Vector3::Dot(e2, q) / det;
        if (!best || std::abs(dist) < std::abs(*best))
            best = dist;
    }
    return best;
}

// The renderer culls by winding and lights by the normals: a face whose two disagree shows as a
// hole or a dark patch. Sides face out, the top faces up.
TEST(CarBody, EveryFaceWindsTheWayItsNormalsPointAndTheShellFacesOut) {
    CarBody body(Saloon());
    auto m = body.Build();
    ASSERT_GT(m->triangleCount(), 500);
    int disagree = 0, sides = 0, tops = 0;
    for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
        Vector3 f = FaceNormal(*m, i);
        if (f.sqrMagnitude() < 1e-12f)
            continue;
        Vector3 n = m->normals[m->indices[i]] + m->normals[m->indices[i + 1]] + m->normals[m->indices[i + 2]];
        disagree += Vector3::Dot(f, n) <= 0 ? 1 : 0;
    }
    EXPECT_EQ(disagree, 0);
    for (size_t v = 0; v < m->vertices.size(); ++v) {
        const Vector3 &p = m->vertices[v], &n = m->normals[v];
        // Away from the ends, where the corners turn the surface to face fore and aft.
        if (p.z < body.rearZ() + 0.4f || p.z > body.frontZ() - 0.4f)
            continue;
        const float belt = body.BeltAt(p.z);
        if (std::abs(p.x) > body.HalfWidthAt(p.z) - 0.01f && p.y > body.SillAt(p.z) + 0.1f &&
            p.y < belt - 0.12f) {
            ++sides;
            EXPECT_GT(n.x * (p.x > 0 ? 1 : -1), 0.5f) << "side at " << p.x << ", " << p.y << ", " << p.z;
        }
        if (std::abs(p.x) < 0.2f && p.y > belt + 0.01f) {
            ++tops;
            EXPECT_GT(n.y, 0.2f) << "top at " << p.x << ", " << p.y << ", " << p.z;
        }
    }
    EXPECT_GT(sides, 40);
    EXPECT_GT(tops, 40);
}

// Glass is coded in the vertex alpha: it must sit in the windows the shape asks for and above the
// waist, and the paint stays paint.
TEST(CarBody, GlassIsOnlyInTheWindowsAboveTheWaist) {
    CarBodyShape s = Saloon();
    CarBody body(s);
    auto m = body.Build();
    int side = 0, top = 0, bad = 0;
    auto in = [](const std::vector<std::pair<float, float>>& r, float z) {
        for (auto [a, b] : r)
            if (z >= a - 1e-3f && z <= b + 1e-3f)
                return true;
        return false;
    };
    for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
        const uint32_t a = m->indices[i];
        if (std::abs(m->colors[a].a - CarBody::kGlassAlpha) > 0.05f)
            continue;
        Vector3 c =
            (m->vertices[a] + m->vertices[m->indices[i + 1]] + m->vertices[m->indices[i + 2]]) * (1.0f / 3);
        // Side windows look sideways; the windscreen and rear window up and along.
        bool isSide = std::abs(m->normals[a].x) > 0.7f;
        bool ok = c.y > body.BeltAt(c.z) && in(isSide ? s.sideGlass : s.topGlass, c.z);
        bad += ok ? 0 : 1;
        (isSide ? side : top) += 1;
    }
    EXPECT_EQ(bad, 0);
    EXPECT_GT(side, 20) << "side windows";
    EXPECT_GT(top, 20) << "windscreen and rear window";
}

// A strip of livery must stay on top of the shell as drawn (its flat facets), not of the curve the
// facets approximate: else the paint shows through it in patches where the body curves hardest.
TEST(CarBody, DecalsStayOutsideTheShellWhereItCurvesMost) {
    CarBody body(Saloon());
    auto shell = body.Build();
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> decal;
        Vector3 along;         // the way out of the shell through the decal
        float z0, z1, lo, hi;  // the decal's z range and its span across (x for the top, y for the side)
    } cases[] = {
        {"bonnet to the nose",
         body.TopDecal(1.2f, body.frontZ() - 0.02f, -0.6f, 0.6f, CarBody::Paint(Color::white())),
         {0, 1, 0},
         1.2f,
         body.frontZ() - 0.02f,
         -0.6f,
         0.6f},
        {"side over the swell",
         body.SideDecal(1, -0.9f, 0.9f, 0.42f, 0.86f, CarBody::Paint(Color::white())),
         {1, 0, 0},
         -0.9f,
         0.9f,
         0.42f,
         0.86f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int checked = 0, under = 0;
        const bool top = c.along.y > 0;
        for (const Vector3& p : shell->vertices) {
            float across = top ? p.x : p.y;
            if (p.z <= c.z0 + 0.01f || p.z >= c.z1 - 0.01f || across <= c.lo + 0.01f ||
                across >= c.hi - 0.01f)
                continue;
            if (!top && p.x < 0)
                continue;
            // The decal's own facet over this vertex of the shell.
            auto d = Hit(*c.decal, p, c.along);
            if (!d)
                continue;
            ++checked;
            under += *d > 0.001f ? 0 : 1;
        }
        EXPECT_GT(checked, 10);
        EXPECT_EQ(under, 0) << "shell vertices poking through the decal";
    }
}

}  // namespace
}  // namespace nh
