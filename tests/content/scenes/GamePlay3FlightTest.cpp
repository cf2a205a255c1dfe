#include <cmath>

#include "content/scenes/SceneRegistry.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/VirtualInput.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/player/FlyCameraSmoothFollow.hpp"
#include "game/player/PlayerFlyControlScriptX.hpp"
#include "packages/character/ThirdPersonController.hpp"
#include "packages/driving/GameUiController.hpp"
#include "packages/driving/OnFootControlPanel.hpp"
#include "packages/driving/PlayerCamera.hpp"
#include "tests/game/missions/MissionPlayTests.hpp"

namespace nh::testing {

// The shared mission loop is instantiated in the scene binary, not here.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MissionPlayTest);

namespace {

struct RealCity {
    static constexpr float kFrameTime = 1.0f / 30.0f;
    static constexpr float kCoarseStep = 0.33f;
    static std::vector<SceneEntry> Scenes() { return RegisteredScenes(); }
    static std::filesystem::path DataFolder(const std::filesystem::path&) {
        return std::filesystem::current_path() / "test-cache" / "gameplay3";
    }
};

float Planar(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

class FlightOverTheCity : public MissionPlayTest<RealCity> {
protected:
    OnFootControlPanel& Panel() { return *gm().gameUiController->onFootPanel; }
    Vector2 Centre(GameObject* go) { return UISystem::CentreOf(go); }
    void Hold(int64_t finger, GameObject* button, bool down) {
        ASSERT_TRUE(button && button->activeInHierarchy());
        Touch(finger, Centre(button), down);
    }
    // Height of what lies under `at`, or -1000 when nothing does.
    static float GroundUnder(const Vector3& at) {
        RaycastHit hit;
        if (!Physics::Raycast(at + Vector3{0, 200, 0}, Vector3::down(), hit, 400, Physics::DefaultRaycastLayers,
                              QueryTriggerInteraction::Ignore))
            return -1000;
        return hit.point.y;
    }
};

// A player takes off with the on-screen fly button, climbs over the roofs with the rise button,
// flies 300 m down the avenue with the keyboard, sinks onto a roof with Left Shift and walks off
// its edge down to the street.
TEST_F(FlightOverTheCity, TakesOffFlies300MetresLandsOnARoofAndWalksOffIt) {
    Load();
    AdvanceTo(0.5);
    DismissLanding();
    StepFrames(10);
    GameObject* player = gm().activePlayer.get();
    ASSERT_NE(player, nullptr);
    auto* fly = player->GetComponent<PlayerFlyControlScriptX>();
    ASSERT_NE(fly, nullptr);
    auto* body = player->GetComponent<Rigidbody>();
    auto* walker = player->GetComponent<ThirdPersonController>();
    GameObject* rig = gm().CamersScript.get();
    auto* flyCam = rig->GetComponent<FlyCameraSmoothFollow>();
    auto* walkCam = rig->GetComponent<PlayerCamera>();
    Transform* buttons = gm().mainCanvas->transform()->Find("TouchControls/FlightControls");
    ASSERT_NE(buttons, nullptr);
    GameObject* up = buttons->Find("FlyUp")->gameObject();
    GameObject* down = buttons->Find("FlyDown")->gameObject();
    EXPECT_FALSE(up->activeInHierarchy());
    const Vector3 start = player->transform()->position();

    // Take off from the pavement with the on-screen button.
    Hold(1, Panel().flyButton.get(), true);
    StepFrames(2);
    Hold(1, Panel().flyButton.get(), false);
    ASSERT_TRUE(StepUntil([&] { return fly->flying == 1; }, 10));
    StepFrames(2);
    EXPECT_FALSE(body->useGravity);
    EXPECT_TRUE(up->activeInHierarchy());
    EXPECT_TRUE(down->activeInHierarchy());
    EXPECT_TRUE(flyCam->enabled());
    EXPECT_EQ(walkCam->target.get(), nullptr);

    // Climb with the rise button until well over the roofs.
    Hold(2, up, true);
    ASSERT_TRUE(StepUntil([&] { return player->transform()->position().y > 70; }, 400));
    Hold(2, up, false);
    StepFrames(2);
    EXPECT_EQ(fly->flying, 1);
    const float cruise = player->transform()->position().y;
    StepFrames(15);
    EXPECT_NEAR(player->transform()->position().y, cruise, 0.05f) << "hovers";

    // Forward with W, ever faster, for 300 m; then on until a roof lies below.
    PressKey(KeyCode::W);
    ASSERT_TRUE(StepUntil([&] { return Planar(player->transform()->position(), start) >= 300; }, 3000))
        << "flying " << fly->flying << " at " << player->transform()->position().x << ","
        << player->transform()->position().y << "," << player->transform()->position().z;
    EXPECT_EQ(fly->flying, 1);
    EXPECT_GT(fly->flyingSpeed, 29.9f);
    const float street = start.y;
    ASSERT_TRUE(StepUntil([&] { return GroundUnder(player->transform()->position()) > street + 6; }, 3000));
    ReleaseKey(KeyCode::W);
    // Momentum is not kept: the flier stops where the stick is let go.
    StepFrames(3);
    const float roof = GroundUnder(player->transform()->position());
    ASSERT_GT(roof, street + 6);

    // Down with Left Shift in short holds, so the last steps are small.
    for (int hold = 0; hold < 100 && fly->flying == 1; ++hold) {
        PressKey(KeyCode::LeftShift);
        StepUntil([&] { return fly->flying == 0; }, 30);
        ReleaseKey(KeyCode::LeftShift);
        StepFrames(2);
    }
    ASSERT_EQ(fly->flying, 0);
    StepFrames(30);
    EXPECT_NEAR(player->transform()->position().y, roof, 0.3f) << "on the roof";
    EXPECT_TRUE(walker->isGrounded());
    EXPECT_TRUE(body->useGravity);
    EXPECT_FALSE(up->activeInHierarchy());
    EXPECT_EQ(walkCam->target.get(), player->transform());
    EXPECT_FALSE(flyCam->enabled());

    // Walk on until off the edge and down on the street.
    PressKey(KeyCode::W);
    const bool fell = StepUntil([&] { return player->transform()->position().y < roof - 3; }, 1200);
    ReleaseKey(KeyCode::W);
    ASSERT_TRUE(fell) << "walked off the roof";
    ASSERT_TRUE(StepUntil([&] { return walker->isGrounded(); }, 600));
    EXPECT_LT(player->transform()->position().y, roof - 3);
    EXPECT_EQ(fly->flying, 0);
}

}  // namespace nh::testing
