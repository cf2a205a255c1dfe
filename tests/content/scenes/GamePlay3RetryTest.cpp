// A lost last mission is called again, as every other lost mission is: from a save an earlier
// build left (mission 8 won, the game marked completed a mission early), the player answers the
// call for mission 9, walks off the quay into the sea, taps TRY AGAIN, and the phone rings for
// mission 9 once more. Fingers only.
#include <cmath>

#include "engine/physics/Physics.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/VirtualJoystick.hpp"
#include "tests/content/scenes/PlayerHands.hpp"

namespace nh::testing {

// The shared mission loop is instantiated in the scene binary, not here.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MissionPlayTest);

namespace {

class GamePlay3RetryTest : public PlayerHandsTest {
protected:
    // Taps the ringing phone and waits for the call to start mission `n`.
    void Answer(int n) {
        ASSERT_TRUE(Ringing());
        Tap(ui().mobilePhoneBtn.get());
        ASSERT_TRUE(StepUntil([&] { return gm().missionRunning() && gm().levelNum == n; }, 30 * 60))
            << "the call ends and mission " << n << " starts";
    }
};

}  // namespace

TEST_F(GamePlay3RetryTest, ALostLastMissionIsCalledAgain) {
    PlayerPrefs::SetInt(K::LevelsDone, 9);
    PlayerPrefs::SetInt(K::CurrentLevel, 9);
    PlayerPrefs::SetInt(K::GameCompleted, 1);
    PlayerPrefs::SetInt(K::CashReward, 4321);
    PlayerPrefs::Save();
    Load();
    AdvanceTo(0.5);
    Tap(ui().landingInstructionPanel->GetComponentInChildren<Button>()->gameObject());
    EXPECT_FALSE(Shown(ui().resetGameDataDialog)) << "the last mission is still to be won";
    EXPECT_EQ(PlayerPrefs::GetInt(K::GameCompleted), 0);
    AdvanceTo(40.5);
    ASSERT_NO_FATAL_FAILURE(Answer(9));

    // Off the edge of the quay, on the stick, into the sea.
    RaycastHit ground;
    ASSERT_TRUE(Physics::Raycast({40, 30, -432}, Vector3::down(), ground, 60, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    Character()->transform()->SetPosition(ground.point + Vector3{0, 0.1f, 0});
    Physics::SyncTransforms();
    StepFrames(10);
    auto* stick = Hud("MoveZone")->GetComponent<VirtualJoystick>();
    const Vector2 base = UISystem::CentreOf(stick->background->gameObject());
    Touch(7, base, true);
    StepFrames(1);
    for (int frame = 0; frame < 30 * 15 && !gm().dead; ++frame) {
        Transform* cam = Camera::main()->transform();
        Vector3 f = cam->forward(), r = cam->right();
        f.y = r.y = 0;
        const Vector3 south{0, 0, -1};
        const Vector2 push{Vector3::Dot(south, r.normalized()), Vector3::Dot(south, f.normalized())};
        Inject(InputEvent::TouchMoved(7, base + push * (stick->radius * stick->canvasScale() * 1.3f)));
        StepFrames(1);
    }
    Touch(7, base, false);
    ASSERT_TRUE(gm().dead) << "drowned at " << Character()->transform()->position().x << ", "
                           << Character()->transform()->position().z;
    ASSERT_TRUE(StepUntil([&] { return Shown(ui().gameLoseScreen); }, 30 * 5));
    EXPECT_EQ(PlayerPrefs::GetInt(K::CurrentLevel), 9);

    const uint64_t first = GameManager::instance->GetInstanceID();
    GameObject* again = nullptr;
    for (Button* b : ui().gameLoseScreen->GetComponentsInChildren<Button>())
        if (b->gameObject()->name == "Restart") again = b->gameObject();
    ASSERT_NE(again, nullptr);
    Tap(again);
    ASSERT_TRUE(StepUntil([&] { return GameManager::instance && GameManager::instance->GetInstanceID() != first; }, 30 * 20));
    StepFrames(1);
    firstFrame_ = Time::timeAsDouble;
    character_ = nullptr;
    AdvanceTo(0.5);
    Tap(ui().landingInstructionPanel->GetComponentInChildren<Button>()->gameObject());
    EXPECT_FALSE(Shown(ui().resetGameDataDialog));
    AdvanceTo(40.5);
    ASSERT_NO_FATAL_FAILURE(Answer(9)) << "called again for the last mission";
    EXPECT_EQ(PlayerPrefs::GetInt(K::CashReward), 4321) << "nothing of the save was lost";
}

}  // namespace nh::testing
