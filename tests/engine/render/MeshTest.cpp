/*
 * Builds meshes with each shape builder and checks their vertex and triangle counts, bounds,
 * winding and normals. The tests hand their meshes to one shared helper, which walks the index
 * list and compares each triangle's facing with its normals. Extruding, merging and marking a mesh
 * modified get tests of their own, since each can leave winding or normals out of step with the
 * vertices.
 */
#include <gtest/gtest.h>

#include "engine/math/Quaternion.hpp"
#include "engine/render/Mesh.hpp"

namespace nh {
namespace {

// Every triangle must face the way its vertex normals point (front faces wind
// clockwise from outside), and every normal must be unit length.
void ExpectConsistent(const Mesh& m) {
    // The size checks come first because the loops below index normals and vertices by the same
    // numbers. A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_EQ(m.normals.size(), m.vertices.size());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (auto& n : m.normals) EXPECT_NEAR(n.magnitude(), 1.0f, 1e-4f);
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        ASSERT_LT(std::max({a, b, c}), m.vertices.size());
        // The cross product points out of the front face, so a positive dot product means winding
        // and normals agree. A triangle with no area gives zero and fails as well.
        Vector3 face = Vector3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
        Vector3 avg = m.normals[a] + m.normals[b] + m.normals[c];
        EXPECT_GT(Vector3::Dot(face, avg), 0) << m.name << " triangle " << i / 3 << " winds the wrong way";
    }
}

// A negative count means the case leaves that number unchecked, as the capsule does; size and
// winding are still tested.
struct BuilderCase {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    int vertices, triangles;
    Vector3 size;
};

TEST(MeshBuilders, CountsBoundsAndWinding) {
    // The counts follow from the segments. A plane of 4 segments has 5 * 5 vertices and 4 * 4 * 2
    // triangles. The cylinder's rings hold 13 vertices for 12 segments, as the seam is doubled,
    // and each cap adds a centre to its ring. The sphere loses 16 triangles at each pole, where a
    // quad shrinks to a single triangle.
    std::vector<BuilderCase> cases = {
        {"box", Mesh::Box({2, 4, 6}), 24, 12, {2, 4, 6}},
        {"plane", Mesh::Plane(10, 20, 4), 25, 32, {10, 0, 20}},
        {"cylinder", Mesh::Cylinder(0.5f, 3, 12), 2 * 13 + 2 * 14, 2 * 12 + 2 * 12, {1, 3, 1}},
        {"sphere", Mesh::Sphere(1, 16, 12), 13 * 17, 16 * 12 * 2 - 2 * 16, {2, 2, 2}},
        {"capsule", Mesh::Capsule(0.5f, 3, 16), -1, -1, {1, 3, 1}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.vertices >= 0) {
            EXPECT_EQ(int(c.mesh->vertices.size()), c.vertices);
        }
        if (c.triangles >= 0) {
            EXPECT_EQ(c.mesh->triangleCount(), c.triangles);
        }
        Vector3 s = c.mesh->bounds().size();
        EXPECT_NEAR(s.x, c.size.x, 1e-3f);
        EXPECT_NEAR(s.y, c.size.y, 1e-3f);
        EXPECT_NEAR(s.z, c.size.z, 1e-3f);
        ExpectConsistent(*c.mesh);
    }
}

TEST(MeshBuilders, ExtrudeConcavePolygonEitherWinding) {
    // An L shape: one reflex corner that naive fan triangulation gets wrong.
    std::vector<Vector2> l = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}};
    for (bool reversed : {false, true}) {
        auto poly = l;
        if (reversed) std::reverse(poly.begin(), poly.end());
        auto m = Mesh::Extrude(poly, 5);
        SCOPED_TRACE(reversed);
        // Six walls of two triangles each, and two caps of 6 - 2 = 4 triangles each: 20 in all,
        // whichever way the outline runs.
        EXPECT_EQ(m->triangleCount(), 6 * 2 + 2 * 4);
        ExpectConsistent(*m);
        // The caps cover exactly the L's area (4 + 2 = 6 square metres) on each side.
        float capArea = 0;
        for (size_t i = 0; i < m->indices.size(); i += 3) {
            Vector3 a = m->vertices[m->indices[i]], b = m->vertices[m->indices[i + 1]], c = m->vertices[m->indices[i + 2]];
            // Only cap triangles are level; a wall triangle always spans the height. The areas are
            // unsigned, so one that spilled over the notch would add to the sum instead of
            // cancelling out.
            if (std::fabs(a.y - b.y) < 1e-5f && std::fabs(b.y - c.y) < 1e-5f)
                capArea += Vector3::Cross(b - a, c - a).magnitude() * 0.5f;
        }
        EXPECT_NEAR(capArea, 12.0f, 1e-3f);
        EXPECT_NEAR(m->bounds().max().y, 5.0f, 1e-5f);
    }
}

TEST(MeshBuilders, MergeTransformsPartsAndKeepsSubMeshes) {
    auto box = Mesh::Box();
    // Doubled in height, this box reaches y = 1, which is what the merged bounds must show; the
    // other stops at 0.5.
    Matrix4x4 a = Matrix4x4::TRS({10, 0, 0}, Quaternion::Euler(0, 90, 0), {1, 2, 1});
    Matrix4x4 b = Matrix4x4::TRS({-10, 0, 0}, Quaternion::identity(), Vector3::one());
    auto m = Mesh::Merge({{box, a, Color::red()}, {box, b, Color::white()}}, true);
    EXPECT_EQ(m->vertices.size(), 48u);
    EXPECT_EQ(m->triangleCount(), 24);
    ASSERT_EQ(m->subMeshCount(), 2);
    // The first box fills 12 * 3 = 36 indices, so the second sub-mesh starts right after them.
    EXPECT_EQ(m->GetSubMesh(1).indexStart, 36u);
    EXPECT_NEAR(m->bounds().min().x, -10.5f, 1e-4f);
    EXPECT_NEAR(m->bounds().max().x, 10.5f, 1e-4f);
    EXPECT_NEAR(m->bounds().max().y, 1.0f, 1e-4f);
    EXPECT_EQ(m->colors[0], Color::red());
    ExpectConsistent(*m);
    // A mirroring transform must not leave inside-out normals.
    auto mirrored = Mesh::Merge({{box, Matrix4x4::TRS({}, Quaternion::identity(), {-1, 1, 3}), Color::white()}});
    // Scaling x by -1 turns every triangle over, so the merge has to reverse the winding. The
    // factor 3 along z would also stretch normals past unit length if they were not normalised
    // again.
    ExpectConsistent(*mirrored);
}

TEST(MeshBuilders, RecalculateNormalsAndVersions) {
    auto m = Mesh::Box();
    uint32_t v = m->version();
    // With the normals gone, MarkModified has to rebuild them: the helper first asks for one per
    // vertex.
    m->normals.clear();
    m->MarkModified();
    EXPECT_GT(m->version(), v);
    ExpectConsistent(*m);
    // Two boxes of the same shape are still different meshes, each with its own uid.
    EXPECT_NE(Mesh::Box()->uid(), m->uid());
}

}  // namespace
}  // namespace nh
