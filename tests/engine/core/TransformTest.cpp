#include <gtest/gtest.h>

#include "engine/core/Transform.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Random.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh {
namespace {

void ExpectVec(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct EulerCase {
    Vector3 in, out;
};

TEST(EulerTest, ReadsBackInZeroTo360) {
    const EulerCase cases[] = {
        {{0, 0, 0}, {0, 0, 0}},         {{0, 90, 0}, {0, 90, 0}},     {{0, -90, 0}, {0, 270, 0}},
        {{30, 45, 60}, {30, 45, 60}},   {{-30, 0, 0}, {330, 0, 0}},   {{10, 370, -10}, {10, 10, 350}},
        {{0, 0, 180}, {0, 0, 180}},     {{45, 200, 15}, {45, 200, 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        ExpectVec(Quaternion::Euler(c.in).eulerAngles(), c.out, 2e-3f);
    }
}

TEST(EulerTest, AppliesZThenXThenY) {
    // Yaw 90 turns forward into right (left-handed, y up).
    ExpectVec(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    // Pitch 90 turns forward into down.
    ExpectVec(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    // Roll 90 turns right into up.
    ExpectVec(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
    // (90, 90, 0): pitch down first, then yaw: forward still ends up pointing down.
    ExpectVec(Quaternion::Euler(90, 90, 0) * Vector3::forward(), Vector3::down());
    // (0, 90, 90): roll first then yaw: right -> up stays up.
    ExpectVec(Quaternion::Euler(0, 90, 90) * Vector3::right(), Vector3::up());
    // Roll turns up into left, then yaw turns left into forward.
    ExpectVec(Quaternion::Euler(0, 90, 90) * Vector3::up(), Vector3::forward());
}

class TransformTest : public testing::EngineFixture {};

TEST_F(TransformTest, RotateTurnsAboutOwnAxes) {
    GameObject* go = Make();
    go->transform()->Rotate(0, 90, 0);  // now facing +x
    go->transform()->Rotate(90, 0, 0);  // pitch about own right axis (now -z): nose goes down
    ExpectVec(go->transform()->forward(), Vector3::down());
    ExpectVec(go->transform()->right(), Vector3::back());
    GameObject* w = Make();
    w->transform()->Rotate(0, 90, 0);
    w->transform()->Rotate(Vector3{90, 0, 0}, Space::World);  // about world x
    ExpectVec(w->transform()->forward(), Vector3::right());
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
    GameObject* go = Make();
    go->transform()->SetPosition({1, 2, 3});
    go->transform()->LookAt(Vector3{1, 2, 13});
    ExpectVec(go->transform()->eulerAngles(), {0, 0, 0});
    go->transform()->LookAt(Vector3{11, 2, 3});
    ExpectVec(go->transform()->eulerAngles(), {0, 90, 0});
    go->transform()->LookAt(Vector3{1, 12, 13});  // 45 degrees up
    ExpectVec(go->transform()->eulerAngles(), {315, 0, 0}, 2e-3f);
    ExpectVec(go->transform()->up(), Vector3{0, 1, -1}.normalized());
}

TEST_F(TransformTest, ParentingKeepsOrResetsTheWorldPose) {
    GameObject* parent = Make("p");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetEulerAngles({0, 90, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    GameObject* child = Make("c");
    child->transform()->SetPosition({10, 0, 5});
    child->transform()->SetParent(parent->transform(), true);
    ExpectVec(child->transform()->position(), {10, 0, 5});
    ExpectVec(child->transform()->localPosition(), {-2.5f, 0, 0});
    ExpectVec(parent->transform()->TransformPoint({0, 0, 1}), {12, 0, 0});
    ExpectVec(parent->transform()->InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    GameObject* other = Make("o");
    other->transform()->SetLocalPosition({0, 0, 1});
    other->transform()->SetParent(parent->transform(), false);
    ExpectVec(other->transform()->position(), {12, 0, 0});
    // Moving the parent moves the child and marks it changed.
    child->transform()->ClearChanged();
    EXPECT_FALSE(child->transform()->hasChanged());
    parent->transform()->Translate({0, 1, 0}, Space::World);
    EXPECT_TRUE(child->transform()->hasChanged());
    ExpectVec(child->transform()->position(), {10, 1, 5});
}

// Whatever mix of moves and reads up and down a hierarchy, a reader that saw a version sees a
// new one whenever the world pose has moved since, even if it never read the pose itself.
// A mirror hierarchy given the same moves says where each transform is.
TEST_F(TransformTest, VersionsMoveWheneverTheWorldPoseDoes) {
    auto chain = [this](const char* tag, GameObject** n) {
        n[0] = Make(std::string(tag) + "root");
        n[1] = Make("a", n[0]->transform());
        n[2] = Make("b", n[1]->transform());
        n[3] = Make("c", n[2]->transform());
        n[4] = Make("d", n[1]->transform());
        n[5] = Make("e", n[4]->transform());
    };
    GameObject* n[6];
    GameObject* mirror[6];
    chain("", n);
    chain("mirror", mirror);
    struct Seen {
        uint32_t version = 0;
        Vector3 position;
        bool valid = false;
    } seen[6];
    RandomSource rng(42);
    for (int step = 0; step < 4000; ++step) {
        int i = rng.Range(0, 6);
        Transform* t = n[i]->transform();
        Transform* m = mirror[i]->transform();
        switch (rng.Range(0, 3)) {
            case 0: {
                Vector3 p = m->localPosition() + Vector3{rng.Range(-1.0f, 1.0f), 0, rng.Range(-1.0f, 1.0f)};
                t->SetLocalPosition(p);
                m->SetLocalPosition(p);
                break;
            }
            case 1: {
                Quaternion q = Quaternion::Euler(0, rng.Range(0.0f, 360.0f), 0);
                t->SetLocalRotation(q);
                m->SetLocalRotation(q);
                break;
            }
            default:
                // Some readers look at the pose too, some only at the version.
                if (rng.Range(0, 2) == 0) (void)t->position();
                seen[i] = {t->version(), m->position(), true};
                break;
        }
        for (int k = 0; k < 6; ++k) {
            if (!seen[k].valid || rng.Range(0, 4) != 0) continue;
            uint32_t v = n[k]->transform()->version();
            if ((mirror[k]->transform()->position() - seen[k].position).sqrMagnitude() > 1e-10f) {
                ASSERT_NE(v, seen[k].version) << "step " << step << " node " << k;
            }
        }
    }
    for (int k = 0; k < 6; ++k)
        EXPECT_LT((n[k]->transform()->position() - mirror[k]->transform()->position()).magnitude(), 1e-4f);
}

TEST(MathTest, InterpolationsClampTheirFactor) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 2), 10);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, -1), 0);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(10, 350, 2), -10);
    ExpectVec(Vector3::Lerp({0, 0, 0}, {1, 2, 3}, 5), {1, 2, 3});
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    Quaternion q = Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f);
    ExpectVec(q.eulerAngles(), {0, 45, 0}, 1e-3f);
}

TEST(MathTest, SmoothDampAngleSettlesWithoutOvershootTheShortWay) {
    float v = 0, a = 350;
    float maxSeen = a;
    for (int i = 0; i < 300; ++i) {
        a = Mathf::SmoothDampAngle(a, 20, v, 0.3f, 1.0f / 60);
        maxSeen = std::max(maxSeen, a);
    }
    EXPECT_NEAR(a, 380, 0.05f);  // went up through 360, not down through 180
    EXPECT_LE(maxSeen, 380.0f + 1e-3f);
}

TEST(RandomTest, RangesAndShapes) {
    RandomSource r(7);
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i) {
        int n = r.Range(3, 6);
        EXPECT_GE(n, 3);
        EXPECT_LT(n, 6);  // max excluded
        sawMin |= n == 3;
        float f = r.Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
        EXPECT_LE(r.InsideUnitCircle().sqrMagnitude(), 1.0f);
        EXPECT_LE(r.InsideUnitSphere().sqrMagnitude(), 1.0f);
    }
    EXPECT_TRUE(sawMin);
    EXPECT_EQ(r.Range(5, 5), 5);
    RandomSource a(42), b(42);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.NextU32(), b.NextU32());
}

}  // namespace
}  // namespace nh
