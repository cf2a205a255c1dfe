/*
 * Places cameras and boxes, runs frames and checks which boxes count as visible, then checks how
 * cameras map between world and screen. Visibility is the outcome of a drawn frame, so each change
 * to a camera or box needs a StepFrames before isVisible reflects it. The main camera and the
 * screen mapping are read directly, without a frame in between.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh {
namespace {

class Visibility : public testing::EngineFixture {
protected:
    // The default pose stands at the origin looking along +z. The tag makes this the camera that
    // Camera::main() prefers.
    Camera* MakeCamera(Vector3 pos = {}, Vector3 euler = {}) {
        GameObject* go = Make("Camera");
        go->tag = "MainCamera";
        go->transform()->SetPosition(pos);
        go->transform()->SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }
    MeshRenderer* MakeBox(Vector3 pos, bool isStatic = false) {
        GameObject* go = Make("Box");
        go->transform()->SetPosition(pos);
        auto* r = go->AddComponent<MeshRenderer>(Mesh::Box(), Material::Create());
        r->isStatic = isStatic;
        return r;
    }
};

TEST_F(Visibility, InFrontIsVisibleBehindIsNot) {
    MakeCamera();
    // Static and moving boxes must give the same answers. Boxes from the first round stay in the
    // scene, so the second makes new ones and checks only those.
    for (bool isStatic : {false, true}) {
        SCOPED_TRACE(isStatic);
        MeshRenderer* front = MakeBox({0, 0, 10}, isStatic);
        MeshRenderer* behind = MakeBox({0, 0, -10}, isStatic);
        MeshRenderer* beyondFar = MakeBox({0, 0, 1200}, isStatic);
        // At 40 across and 10 ahead, the box lies about 76 degrees off the view axis.
        MeshRenderer* aside = MakeBox({40, 0, 10}, isStatic);  // outside the 60 degree cone
        EXPECT_FALSE(front->isVisible());  // nothing drawn yet
        StepFrames(1);
        EXPECT_TRUE(front->isVisible());
        EXPECT_FALSE(behind->isVisible());
        EXPECT_FALSE(beyondFar->isVisible());
        EXPECT_FALSE(aside->isVisible());
    }
}

TEST_F(Visibility, FollowsCameraStateMovesAndLayers) {
    Camera* cam = MakeCamera();
    MeshRenderer* box = MakeBox({0, 0, 10});
    StepFrames(1);
    ASSERT_TRUE(box->isVisible());

    // The flag must fall back to false when nothing draws the box, not keep the last frame's
    // answer.
    cam->SetEnabled(false);  // no enabled camera draws it
    StepFrames(1);
    EXPECT_FALSE(box->isVisible());
    cam->SetEnabled(true);

    cam->transform()->SetEulerAngles({0, 180, 0});  // turned away
    StepFrames(1);
    EXPECT_FALSE(box->isVisible());
    // The camera now looks along -z, so a box at z = -10 is in front of it.
    box->transform()->SetPosition({0, 0, -10});  // moved into view again
    StepFrames(1);
    EXPECT_TRUE(box->isVisible());

    box->gameObject()->layer = 5;
    // Clears bit 5 alone, so the camera still draws every layer but the box's.
    cam->cullingMask = ~(1u << 5);
    StepFrames(1);
    EXPECT_FALSE(box->isVisible());
    // All layers are let through again, so that only the disabled renderer can explain the box
    // staying hidden below.
    cam->cullingMask = ~0u;

    box->SetEnabled(false);
    StepFrames(1);
    EXPECT_FALSE(box->isVisible());
}

TEST_F(Visibility, SecondCameraCountsAndMainPrefersTag) {
    Camera* a = MakeCamera();
    GameObject* other = Make("Other");
    // Turned half round, this camera sees the box at z = -10, while the first looks the other way.
    other->transform()->SetEulerAngles({0, 180, 0});
    Camera* b = other->AddComponent<Camera>();
    MeshRenderer* box = MakeBox({0, 0, -10});
    StepFrames(1);
    EXPECT_TRUE(box->isVisible());  // seen by the second camera only
    EXPECT_EQ(Camera::main(), a);
    a->gameObject()->tag = "Untagged";
    EXPECT_EQ(Camera::main(), a);  // falls back to the first enabled camera
    // Disabled cameras are passed over, which leaves b, although it never had the tag.
    a->SetEnabled(false);
    EXPECT_EQ(Camera::main(), b);
}

TEST_F(Visibility, ScreenMappingRoundTrips) {
    engine().System<RenderSystem>().SetScreenSize(1280, 720);
    // Moved and turned, so that a mapping which ignored position or rotation would fail.
    Camera* cam = MakeCamera({1, 2, 3}, {10, 30, 0});
    Vector3 ahead = cam->transform()->TransformPoint({0, 0, 10});
    Vector3 s = cam->WorldToScreenPoint(ahead);
    EXPECT_NEAR(s.x, 640, 1e-2f);
    EXPECT_NEAR(s.y, 360, 1e-2f);
    // Screen z is the distance ahead of the camera in world units, not a 0 to 1 depth; behind the
    // camera it turns negative.
    EXPECT_NEAR(s.z, 10, 1e-3f);
    // Up and right on screen are up and right in the camera's frame.
    Vector3 ur = cam->WorldToScreenPoint(cam->transform()->TransformPoint({1, 1, 10}));
    EXPECT_GT(ur.x, 640);
    EXPECT_GT(ur.y, 360);
    EXPECT_LT(cam->WorldToScreenPoint(cam->transform()->TransformPoint({0, 0, -5})).z, 0);

    for (Vector3 px : {Vector3{100, 50, 7}, Vector3{1200, 700, 25}, Vector3{640, 360, 1}}) {
        Vector3 world = cam->ScreenToWorldPoint(px);
        Vector3 back = cam->WorldToScreenPoint(world);
        EXPECT_NEAR(back.x, px.x, 0.05f);
        EXPECT_NEAR(back.y, px.y, 0.05f);
        EXPECT_NEAR(back.z, px.z, 1e-3f);
        Ray ray = cam->ScreenPointToRay(px);
        // Both vectors have unit length, so a dot product of 1 means the unprojected point lies
        // along the ray through the same pixel.
        EXPECT_NEAR(Vector3::Dot((world - ray.origin).normalized(), ray.direction), 1.0f, 1e-5f);
    }
}

TEST_F(Visibility, ViewportAndAspectFollowRect) {
    engine().System<RenderSystem>().SetScreenSize(1000, 500);
    Camera* cam = MakeCamera();
    // The right half of a 1000 by 500 screen is 500 by 500, hence the aspect of 1. Its middle is
    // at 500 + 250 = 750, since screen points count from the whole screen's edge, not the
    // viewport's.
    cam->rect = {0.5f, 0, 0.5f, 1};
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
    Vector3 s = cam->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(s.x, 750, 1e-2f);
}

}  // namespace
}  // namespace nh
