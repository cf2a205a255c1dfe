#include "engine/physics/WheelCollider.hpp"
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
        car->transform()->SetPosition({0, 1.0f, 0});
        car->AddComponent<BoxCollider>()->size = {1.8f, 0.5f, 4};
        body = car->AddComponent<Rigidbody>();
        body->mass = 1200;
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
    EXPECT_LT(y, 0.4f + 0.3f + 0.01f);
    Vector3 pos;
    Quaternion rot;
    wheels[0]->GetWorldPose(pos, rot);
    EXPECT_NEAR(pos.y, 0.4f, 0.02f) << "the wheel's centre sits one radius above the road";
    WheelHit hit;
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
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
    Each([](WheelCollider* w) {
        w->motorTorque = 0;
        w->brakeTorque = 3000;
    });
    EXPECT_TRUE(StepUntil([&] { return body->velocity().magnitude() < 0.05f; }, 150));
    float z = body->transform()->position().z;
    StepFrames(50);
    EXPECT_NEAR(body->transform()->position().z, z, 0.02f) << "held by the brakes";
    EXPECT_NEAR(wheels[0]->rpm(), 0, 1);
}

TEST_F(WheelColliderTest, SteeredFrontWheelsTurnTheCarRight) {
    Each([](WheelCollider* w) { w->motorTorque = 400; });
    for (WheelCollider* w : wheels)
        if (w->transform()->localPosition().z > 0) w->steerAngle = 20;
    StepFrames(150);
    EXPECT_GT(body->transform()->position().x, 1);
    float heading = body->transform()->eulerAngles().y;
    EXPECT_GT(heading, 10);
    EXPECT_LT(heading, 180);
    EXPECT_NEAR(Vector3::Dot(body->transform()->up(), Vector3::up()), 1, 0.02f) << "stays on its wheels";
}

TEST_F(WheelColliderTest, WheelInTheAirSpinsUpUnderTorque) {
    body->transform()->SetPosition({0, 20, 0});
    body->SetVelocity({});
    StepFrames(2);
    EXPECT_FALSE(wheels[0]->isGrounded());
    wheels[0]->motorTorque = 50;
    StepFrames(5);
    EXPECT_GT(wheels[0]->rpm(), 10);
}

}  // namespace
}  // namespace nh
