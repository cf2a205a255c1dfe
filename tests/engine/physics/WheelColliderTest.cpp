/*
 * Tests wheels as parts of whole vehicles: resting, driving, braking, steering, hanging in the air
 * and reading the ground. SetUp builds a 1200 kg car on four wheels and lets it settle, so each
 * test begins with a car at rest; the trailer and surface tests add rigs of their own. Wheels are
 * children of the object that carries the Rigidbody. Torques and steering are set on the wheels,
 * act over the following steps, and are judged by the motion of body and wheel.
 */
#include "engine/physics/WheelCollider.hpp"

#include "engine/physics/MeshCollider.hpp"
#include "tests/engine/physics/PhysicsFixture.hpp"

namespace nh {
namespace {

using testing::PhysicsFixture;

class WheelColliderTest : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        Ground(0, 200);
        GameObject* car = Make("car");
        // Wheels mounted at y 1 reach 0.4 + 0.3 = 0.7 down, so the car starts 0.3 above the road
        // and drops onto its springs.
        car->transform()->SetPosition({0, 1.0f, 0});
        car->AddComponent<BoxCollider>()->size = {1.8f, 0.5f, 4};
        body = car->AddComponent<Rigidbody>();
        body->mass = 1200;
        // The order is left rear, left front, right rear, right front, which makes wheels[0] the
        // left rear one.
        for (float x : {-0.9f, 0.9f})
            for (float z : {-1.4f, 1.4f}) {
                GameObject* w = Make("wheel", car->transform());
                w->transform()->SetLocalPosition({x, 0, z});
                auto* wc = w->AddComponent<WheelCollider>();
                wc->radius = 0.4f;
                wc->suspensionDistance = 0.3f;
                wheels.push_back(wc);
            }
        StepFrames(100);  // settle on the suspension
    }
    void Each(const std::function<void(WheelCollider*)>& f) {
        for (WheelCollider* w : wheels) f(w);
    }
    Rigidbody* body = nullptr;
    std::vector<WheelCollider*> wheels;
};

TEST_F(WheelColliderTest, CarRestsOnItsSuspension) {
    for (WheelCollider* w : wheels) EXPECT_TRUE(w->isGrounded());
    EXPECT_LT(body->velocity().magnitude(), 0.05f);
    float y = body->transform()->position().y;
    EXPECT_GT(y, 0.4f) << "the chassis is held off the ground by the wheels";
    // The mounts sit level with the car's origin, so it can ride no higher than one radius plus
    // the full suspension travel. Below 0.4 the wheels would be pushed past their mounts.
    EXPECT_LT(y, 0.4f + 0.3f + 0.01f);
    Vector3 pos;
    Quaternion rot;
    wheels[0]->GetWorldPose(pos, rot);
    EXPECT_NEAR(pos.y, 0.4f, 0.02f) << "the wheel's centre sits one radius above the road";
    WheelHit hit;
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
    // A quarter of the weight is 2943 N, and the margin of 30 is about one percent.
    EXPECT_NEAR(hit.force, 1200 * 9.81f / 4, 30) << "each wheel carries a quarter of the weight";
}

TEST_F(WheelColliderTest, MotorTorqueDrivesForwardAndBrakeTorqueStops) {
    Each([](WheelCollider* w) { w->motorTorque = 600; });
    StepFrames(150);
    Vector3 v = body->velocity();
    EXPECT_GT(v.z, 3) << "driven forward";
    EXPECT_LT(std::fabs(v.x), 0.2f);
    EXPECT_GT(wheels[0]->rpm(), 50);
    Vector3 pos;
    Quaternion rot;
    wheels[0]->GetWorldPose(pos, rot);
    EXPECT_TRUE(rot.IsFinite());
    // The drive has to be taken off along with braking, or the motor would go on working against
    // the brakes.
    Each([](WheelCollider* w) {
        w->motorTorque = 0;
        w->brakeTorque = 3000;
    });
    EXPECT_TRUE(StepUntil([&] { return body->velocity().magnitude() < 0.05f; }, 150));
    // Measured once the car has stopped, so it checks for creeping during the next second and not
    // for braking distance.
    float z = body->transform()->position().z;
    StepFrames(50);
    EXPECT_NEAR(body->transform()->position().z, z, 0.02f) << "held by the brakes";
    EXPECT_NEAR(wheels[0]->rpm(), 0, 1);
}

TEST_F(WheelColliderTest, SteeredFrontWheelsTurnTheCarRight) {
    Each([](WheelCollider* w) { w->motorTorque = 400; });
    // Front wheels are those with a positive local z; the rear ones keep pointing straight ahead.
    for (WheelCollider* w : wheels)
        if (w->transform()->localPosition().z > 0) w->steerAngle = 20;
    StepFrames(150);
    EXPECT_GT(body->transform()->position().x, 1);
    float heading = body->transform()->eulerAngles().y;
    // The two limits together rule out a left turn, whether it reads as a negative angle or as one
    // just under 360.
    EXPECT_GT(heading, 10);
    EXPECT_LT(heading, 180);
    EXPECT_NEAR(Vector3::Dot(body->transform()->up(), Vector3::up()), 1, 0.02f) << "stays on its wheels";
}

TEST_F(WheelColliderTest, WheelInTheAirSpinsUpUnderTorque) {
    // Far above the road, the fall during the seven steps below is too short to bring the wheels
    // near it.
    body->transform()->SetPosition({0, 20, 0});
    body->SetVelocity({});
    StepFrames(2);
    EXPECT_FALSE(wheels[0]->isGrounded());
    // Only this wheel is driven. With no ground to grip, the torque goes into its spin.
    wheels[0]->motorTorque = 50;
    StepFrames(5);
    EXPECT_GT(wheels[0]->rpm(), 10);
}

TEST_F(WheelColliderTest, EveryWheelOfALongTrailerCarriesItsShare) {
    // Twelve axles: more wheels than any car, all on the ground and sharing the weight.
    GameObject* trailer = Box("trailer", {0, 1.0f, 40}, {2.4f, 0.5f, 24});
    auto* rb = trailer->AddComponent<Rigidbody>();
    rb->mass = 6000;
    std::vector<WheelCollider*> all;
    for (int axle = 0; axle < 12; ++axle)
        for (float x : {-1.1f, 1.1f}) {
            GameObject* w = Make("wheel", trailer->transform());
            // The axles run from z -11 to 11 in steps of 2, symmetric about the trailer's centre,
            // so each of the 24 wheels should carry the same load, 2452.5 N.
            w->transform()->SetLocalPosition({x, 0, float(axle) * 2 - 11});
            auto* wc = w->AddComponent<WheelCollider>();
            wc->radius = 0.4f;
            all.push_back(wc);
        }
    StepFrames(100);
    float total = 0;
    for (WheelCollider* w : all) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit)) << "wheel at z " << w->transform()->localPosition().z;
        EXPECT_NEAR(hit.force, 6000 * 9.81f / 24, 60);
        total += hit.force;
    }
    // The single loads may each be off by 60 N, but together they must hold up the trailer's 58860
    // N to within 100.
    EXPECT_NEAR(total, 6000 * 9.81f, 100);
    EXPECT_NEAR(Vector3::Dot(trailer->transform()->up(), Vector3::up()), 1, 1e-3f) << "level on its springs";
}

// A wheel's ray finds the surface under it whatever carries the surface: a box or a triangle
// mesh, level or tilted on two axes, so the hit is the surface's own point and normal.
TEST_F(WheelColliderTest, WheelReadsTheSurfaceUnderIt) {
    struct Case {
        const char* name;
        bool mesh;
        Vector3 tilt;  // degrees
    };
    const Case cases[] = {{"box", false, {}}, {"tilted box", false, {8, 0, -11}},
                          {"mesh", true, {}}, {"tilted mesh", true, {-9, 0, 7}}};
    // One mesh serves both mesh cases. Its triangles wind so that the cross product points up, and
    // its plane passes through the object's origin.
    auto quad = CollisionMesh::Create({{-6, 0, -6}, {6, 0, -6}, {-6, 0, 6}, {6, 0, 6}}, {0, 2, 1, 1, 2, 3});
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // The surfaces are 12 m wide and 40 m apart, so a probe can only find its own.
        const Vector3 at{500.0f + 40.0f * float(i), 0, 0};
        GameObject* ground = Make(c.name);
        ground->transform()->SetPositionAndRotation(at, Quaternion::Euler(c.tilt.x, c.tilt.y, c.tilt.z));
        Collider* groundCollider;
        if (c.mesh) {
            auto* mc = ground->AddComponent<MeshCollider>();
            mc->sharedMesh = quad;
            groundCollider = mc;
        } else {
            auto* bc = ground->AddComponent<BoxCollider>();
            bc->size = {12, 1, 12};
            // Lowering the box by half its height puts its top face through the origin, as with
            // the mesh. So `at` lies on the surface in all four cases, however it is tilted.
            bc->center = {0, -0.5f, 0};
            groundCollider = bc;
        }
        const Vector3 normal = ground->transform()->up();
        GameObject* probe = Make("probe");
        probe->transform()->SetPosition(at + Vector3{0.3f, 0.6f, -0.2f});
        // A small sphere keeps the probe's own body clear of the ground, so only the wheel reaches
        // it.
        probe->AddComponent<SphereCollider>()->radius = 0.1f;
        probe->AddComponent<Rigidbody>();
        GameObject* wheel = Make("wheel", probe->transform());
        auto* wc = wheel->AddComponent<WheelCollider>();
        wc->radius = 0.4f;
        // A single step lets the wheel cast its ray; the probe falls a few millimetres, straight
        // down, which leaves x and z as they were.
        StepFrames(1);
        WheelHit hit;
        ASSERT_TRUE(wc->GetGroundHit(hit));
        EXPECT_EQ(hit.collider, groundCollider);
        EXPECT_NEAR(Vector3::Dot(hit.normal, normal), 1, 1e-5f);
        // The dot product is the distance of the hit from the plane through `at`.
        EXPECT_NEAR(Vector3::Dot(hit.point - at, normal), 0, 1e-4f) << "the hit lies on the surface";
        // On a tilted surface a ray cast along the normal would land to one side, so matching x
        // and z shows that it points straight down.
        EXPECT_NEAR(hit.point.x, at.x + 0.3f, 1e-4f) << "straight below the mount";
        EXPECT_NEAR(hit.point.z, at.z - 0.2f, 1e-4f);
    }
}

}  // namespace
}  // namespace nh
