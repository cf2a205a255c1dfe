/*
 * Checks that colliders and the bodies built from them follow changes made while the world runs:
 * size, centre, axis, scale, enabled state and a removed body. The shape tests edit a field, step
 * a frame and probe the result with a downward ray through TopAt, while the body tests let things
 * fall and then read the transform. The switching test casts straight after each switch with no
 * frame between, so those changes have to show at once.
 */
#include "tests/engine/physics/PhysicsFixture.hpp"

namespace nh {
namespace {

using testing::PhysicsFixture;

class ColliderTest : public PhysicsFixture {
protected:
    // Height of the first surface below (x, 10, z), or -1.
    float TopAt(float x, float z) {
        RaycastHit hit;
        // The ray covers y from 10 down to -10. A miss gives -1, so a surface at exactly that
        // height could not be told from none.
        return Physics::Raycast({x, 10, z}, {0, -1, 0}, hit, 20) ? hit.point.y : -1;
    }
};

TEST_F(ColliderTest, CapsuleHeightCentreAndAxisChangeAtRunTime) {
    GameObject* go = Make("capsule");
    auto* c = go->AddComponent<CapsuleCollider>();
    c->center = {0, 1, 0};
    EXPECT_NEAR(TopAt(0, 0), 2, 1e-3f);
    c->height = 1;
    StepFrames(1);
    EXPECT_NEAR(TopAt(0, 0), 1.5f, 1e-3f);
    c->center = {0, 2, 0};
    StepFrames(1);
    EXPECT_NEAR(TopAt(0, 0), 2.5f, 1e-3f);
    c->height = 4;
    c->direction = 2;  // lying along z: as tall as its radius, long along z
    StepFrames(1);
    // Height 4 reaches 2 either side of the centre along z and the rounded ends take 0.5 of that,
    // so z = 1.5 still has full thickness while z = 2.2 is past the tip.
    EXPECT_NEAR(TopAt(0, 0), 2.5f, 1e-3f);
    EXPECT_NEAR(TopAt(0, 1.5f), 2.5f, 1e-3f);
    EXPECT_EQ(TopAt(0, 2.2f), -1);
}

TEST_F(ColliderTest, CharacterBodySettlesWhenItsCapsuleShrinks) {
    Ground();
    GameObject* go = Make("character");
    auto* c = go->AddComponent<CapsuleCollider>();
    c->center = {0, 1, 0};
    auto* rb = go->AddComponent<Rigidbody>();
    // Keeps the capsule upright, so its height and centre alone decide where the origin comes to
    // rest.
    rb->SetFreezeRotation(true);
    StepFrames(30);
    EXPECT_NEAR(go->transform()->position().y, 0, 0.03f);
    c->height = 1;  // feet now at 0.5 above the origin
    StepFrames(60);
    EXPECT_NEAR(go->transform()->position().y, -0.5f, 0.03f);
}

TEST_F(ColliderTest, SphereRadiusChangesAtRunTimeAndScalesWithTheTransform) {
    GameObject* go = Make("ball");
    auto* s = go->AddComponent<SphereCollider>();
    EXPECT_NEAR(TopAt(0, 0), 0.5f, 1e-3f);
    s->radius = 2;
    StepFrames(1);
    EXPECT_NEAR(TopAt(0, 0), 2, 1e-3f);
    go->transform()->SetLocalScale({1, 3, 1});
    StepFrames(1);
    // 2 * 3 = 6, so the stretched y axis must count in full; averaging the three scales would give
    // about 3.3.
    EXPECT_NEAR(TopAt(0, 0), 6, 1e-3f);
}

TEST_F(ColliderTest, ChildCollidersFormOneBody) {
    Ground();
    GameObject* cart = Make("cart");
    cart->transform()->SetPosition({0, 2, 0});
    auto* rb = cart->AddComponent<Rigidbody>();
    for (float x : {-2.0f, 2.0f}) {
        GameObject* leg = Make("leg", cart->transform());
        leg->transform()->SetLocalPosition({x, 0, 0});
        leg->AddComponent<BoxCollider>();
    }
    StepFrames(100);
    // Two boxes 4 m apart fall and rest together, level.
    EXPECT_NEAR(cart->transform()->position().y, 0.5f, 0.03f);
    EXPECT_LT(Quaternion::Angle(cart->transform()->rotation(), Quaternion::identity()), 0.5f);
    EXPECT_NEAR(rb->worldCenterOfMass().x, 0, 1e-3f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "leg");
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_EQ(hit.transform(), cart->transform());
    // The ray ends at y = 0.8, below the leg tops at 1 but above the ground at 0, so only
    // something filling the gap could stop it.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 9.2f)) << "nothing between the legs";
}

TEST_F(ColliderTest, SwitchingAColliderOrItsObjectAddsAndRemovesIt) {
    GameObject* go = Box("crate", {0, 0, 5});
    auto* box = go->GetComponent<BoxCollider>();
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    box->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    go->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    go->SetActive(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    // Still one after two rounds of off and on: coming back must not register the collider twice.
    EXPECT_EQ(PhysicsWorld::Get().colliderCount(), 1);
}

TEST_F(ColliderTest, RemovingTheBodyLeavesItsCollidersStatic) {
    Rigidbody* rb = Body("wreck", {0, 5, 0});
    StepFrames(5);
    // Fetched before Destroy, because rb is not to be used after it.
    GameObject* go = rb->gameObject();
    Destroy(rb);
    StepFrames(1);
    float y = go->transform()->position().y;
    StepFrames(20);
    EXPECT_EQ(go->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    EXPECT_NEAR(go->transform()->position().y, y, 1e-5f);
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}));
    EXPECT_EQ(PhysicsWorld::Get().bodyCount(), 0);
}

}  // namespace
}  // namespace nh
