// Mission 3 played through the real open world by injected input only: a small scripted driver
// taps the phone, steers the on-screen stick along a walking route to the rail yard, and there
// either fights (Tab, left mouse, mouse look) or stands still until the robots bring it down.
#include <cmath>

#include "content/city/CityPlaces.hpp"
#include "content/missions/MissionContent.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/nav/NavSystem.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/VirtualJoystick.hpp"
#include "game/combat/EnemyFireGrounded1.hpp"
#include "game/combat/EnemyFireGroundedRobot.hpp"
#include "game/combat/EnemyHitReport.hpp"
#include "packages/driving/GameUiController.hpp"
#include "packages/driving/OnFootControlPanel.hpp"
#include "tests/content/scenes/PlayDriver.hpp"
#include "tests/game/missions/MissionPlayTests.hpp"

namespace nh::testing {

// The shared mission loop is instantiated in the scene binary, not here.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MissionPlayTest);

namespace {

struct FightWorld {
    static constexpr float kFrameTime = 1.0f / 30.0f;
    static constexpr float kCoarseStep = 0.33f;
    static std::vector<SceneEntry> Scenes() { return RegisteredScenes(); }
    static std::filesystem::path DataFolder(const std::filesystem::path&) {
        return std::filesystem::current_path() / "test-cache" / "gameplay3";
    }
};

constexpr int64_t kStickFinger = 7;

}  // namespace

class GamePlay3EnemiesTest : public MissionPlayTest<FightWorld> {
protected:
    // The call for mission 3 comes at the first 40 s check; the player taps the ringing phone
    // and the call plays to its end.
    void AnswerMission3() {
        PlayerPrefs::SetInt(K::CurrentLevel, 3);
        Load();
        AdvanceTo(0.5);
        DismissLanding();
        AdvanceTo(40.5);
        ASSERT_TRUE(Ringing());
        TapAt(UISystem::CentreOf(ui().mobilePhoneBtn.get()));
        ASSERT_TRUE(StepUntil([&] { return gm().missionRunning() && gm().levelNum == 3; }, 30 * 60))
            << "the call ends and the mission starts";
    }
    void TapAt(Vector2 p) {
        Touch(1, p, true);
        StepFrames(2);
        Touch(1, p, false);
        StepFrames(2);
    }

    Vector3 PlayerPos() { return Player()->transform()->position(); }
    // The rail yard's centre.
    Vector3 District() {
        const CityPlace* place = CityPlaces::instance->Find(MissionContent::Missions()[3].district);
        return place ? place->position : Vector3{};
    }

    // Walks by pushing the on-screen stick toward the next corner of a walking route until
    // within `near` metres of `goal` or `seconds` pass; returns whether it arrived.
    bool WalkTo(const Vector3& goal, float near, float seconds) {
        OnFootControlPanel* panel = gm().gameUiController ? gm().gameUiController->onFootPanel.get() : nullptr;
        if (!panel || !panel->joystick) return false;
        const Vector2 centre = UISystem::CentreOf(panel->joystick->gameObject());
        NavMesh* mesh = engine().System<NavSystem>().navMesh();
        std::vector<Vector3> route;
        if (!mesh || !mesh->CalculatePath(PlayerPos(), goal, &route) || route.empty()) route = {goal};
        size_t next = 0;
        bool down = false;
        // Street furniture the route does not know about: step aside and plan again.
        Vector3 lastPos = PlayerPos();
        double lastCheck = SinceFirstFrame(), sidestepUntil = -1;
        int side = 1;
        const double until = SinceFirstFrame() + seconds;
        bool arrived = false;
        while (SinceFirstFrame() < until && !gm().dead) {
            Vector3 flat = goal - PlayerPos();
            flat.y = 0;
            if (flat.magnitude() < near) {
                arrived = true;
                break;
            }
            Vector3 to = route[next] - PlayerPos();
            to.y = 0;
            if (to.magnitude() < 1.5f && next + 1 < route.size()) ++next;
            Transform* cam = Camera::main() ? Camera::main()->transform() : nullptr;
            Vector3 f = cam ? cam->forward() : Vector3::forward();
            f.y = 0;
            f = f.normalized();
            const Vector3 r{f.z, 0, -f.x};
            if (SinceFirstFrame() - lastCheck > 1.0) {
                Vector3 moved = PlayerPos() - lastPos;
                moved.y = 0;
                if (moved.magnitude() < 0.6f && sidestepUntil < SinceFirstFrame()) {
                    sidestepUntil = SinceFirstFrame() + 1.2;
                    side = -side;
                }
                lastPos = PlayerPos();
                lastCheck = SinceFirstFrame();
            }
            if (sidestepUntil > 0 && SinceFirstFrame() >= sidestepUntil) {
                sidestepUntil = -1;
                std::vector<Vector3> again;
                if (mesh && mesh->CalculatePath(PlayerPos(), goal, &again) && !again.empty()) {
                    route = again;
                    next = 0;
                }
            }
            Vector3 d = to.normalized();
            if (sidestepUntil > 0) d = Vector3{d.z, 0, -d.x} * float(side) - d * 0.5f;
            // Screen y grows upwards for touches here: pushing up walks forward.
            const Vector2 push{Vector3::Dot(d, r) * 65, Vector3::Dot(d, f) * 65};
            if (!down) {
                Touch(kStickFinger, centre, true);
                StepFrames(1);
                down = true;
            }
            Inject(InputEvent::TouchMoved(kStickFinger, centre + push));
            StepFrames(3);
        }
        if (down) Touch(kStickFinger, centre, false);
        StepFrames(1);
        return arrived;
    }
    int RobotsLeft() {
        int n = 0;
        for (auto& e : Mission(3)->GetComponent<LevelStats>()->Enemies)
            if (e)
                if (auto* h = e->GetComponent<EnemyFireGroundedRobot>(); h && !h->dead) ++n;
        return n;
    }
};

// What each fighting mission's rule counts is what it places (walking enemies, which report
// their kills) and what its call says; mission 8's standing soldiers are the "at least" extra.
TEST_F(GamePlay3EnemiesTest, FightingMissionsPlaceWhatTheirRuleCountsAndTheCallSaysIt) {
    Load();
    struct Case {
        int mission, counted, standing;
        const char* word;
    };
    for (const Case& c : {Case{3, 6, 0, "Six"}, Case{4, 6, 0, "six"}, Case{5, 7, 0, "Seven"}, Case{8, 7, 5, "Seven"}}) {
        SCOPED_TRACE("mission " + std::to_string(c.mission));
        auto* stats = Mission(c.mission)->GetComponent<LevelStats>();
        int counted = 0, standing = 0;
        for (auto& e : stats->Enemies) {
            counted += e->GetComponent<EnemyFireGroundedRobot>() != nullptr;
            standing += e->GetComponent<EnemyFireGrounded1>() != nullptr;
        }
        EXPECT_EQ(counted, c.counted);
        EXPECT_EQ(standing, c.standing);
        EXPECT_EQ(int(stats->Enemies.size()), c.counted + c.standing);
        std::string call;
        for (auto& line : stats->subtitles) call += line + " ";
        EXPECT_NE(call.find(c.word), std::string::npos) << call;
        if (c.standing > 0) {
            EXPECT_NE(call.find("at least"), std::string::npos) << call;
        }
    }
    EXPECT_EQ(Mission(7)->GetComponent<LevelStats>()->Enemies.size(), 6u);
}

// Standing in the open in the rail yard, the player is shot from the robots' side until it
// falls, and the mission is lost.
TEST_F(GamePlay3EnemiesTest, StandingStillInTheYardTheRobotsWinAndTheMissionIsLost) {
    AnswerMission3();
    EnemyHitReport::Reset();
    ASSERT_TRUE(WalkTo(District(), 12, 240)) << "walked to the rail yard";
    ASSERT_EQ(RobotsLeft(), 6);
    ASSERT_TRUE(StepUntil([&] { return gm().dead; }, 30 * 90)) << "the robots bring the player down";
    EXPECT_GT(EnemyHitReport::hits, 3);
    EXPECT_TRUE(StepUntil([&] { return Shown(ui().gameLoseScreen); }, 30 * 5));
    EXPECT_EQ(PlayerPrefs::GetInt(K::LevelsDone), 0);
    Time::timeScale = 1;
}

// Walked to the yard on the on-screen stick; there the player takes the pistol out (Tab) and,
// with the keys and the mouse, closes on each robot in turn and shoots it down.
TEST_F(GamePlay3EnemiesTest, TheRailYardRobotsFallToThePistolAndTheMissionIsWonAndPaid) {
    AnswerMission3();
    const int cashBefore = PlayerPrefs::GetInt(K::CashReward);
    ASSERT_TRUE(WalkTo(District(), 30, 240));
    PlayDriver driver([this](const InputEvent& e) { Inject(e); }, [this] { StepFrames(1); },
                      [this] { return engine().System<NavSystem>().navMesh(); });
    const double until = SinceFirstFrame() + 300;
    GameObject* lastTarget = nullptr;
    int futileBursts = 0;
    while (RobotsLeft() > 0 && !gm().dead && SinceFirstFrame() < until) {
        GameObject* target = nullptr;
        float nearest = 1e9f;
        for (auto& e : Mission(3)->GetComponent<LevelStats>()->Enemies)
            if (auto* r = e ? e->GetComponent<EnemyFireGroundedRobot>() : nullptr; r && !r->dead) {
                const float d = Vector3::Distance(e->transform()->position(), PlayerPos());
                if (d < nearest)
                    nearest = d, target = e.get();
            }
        if (!target) break;
        Ref<GameObject> robot(target);
        auto down = [&] { return !robot || robot->GetComponent<EnemyFireGroundedRobot>()->dead; };
        // A burst that did not hurt the robot (the camera saw it, the gun did not: a crate's edge
        // in the way) sends the player closer before the next one, as a player would step round.
        const bool close = target == lastTarget && futileBursts > 0;
        auto inSight = [&] {
            const float range = close ? 5 : 15;
            return down() ||
                   (Vector3::Distance(robot->transform()->position(), PlayerPos()) < range &&
                    PlayDriver::ClearShot(robot->transform()->position() + Vector3{0, 1.2f, 0}, robot.get()));
        };
        if (!inSight()) {
            driver.WalkTo(Player()->transform(), target->transform()->position(), close ? 1.5f : 2, 6, frameTime, inSight);
            continue;
        }
        const Vector3 last = target->transform()->position();
        const float health = target->GetComponent<EnemyFireGroundedRobot>()->enemyHealth;
        driver.ShootAt(
            [&] {
                return (robot ? robot->transform()->position() : last) + Vector3{0, 1.2f, 0};
            },
            2, frameTime);
        const bool hurt = down() || robot->GetComponent<EnemyFireGroundedRobot>()->enemyHealth < health;
        futileBursts = target == lastTarget && !hurt ? futileBursts + 1 : hurt ? 0 : 1;
        lastTarget = target;
    }
    // Where the player stood and how long it took, for the case where the fight stalls.
    EXPECT_EQ(RobotsLeft(), 0) << "player at " << PlayerPos().x << "," << PlayerPos().z << " dead " << gm().dead
                               << " after " << SinceFirstFrame() - (until - 300) << " s";
    ASSERT_TRUE(StepUntil([&] { return Shown(ui().gameWinScreen); }, 30 * 10)) << "the mission is won";
    EXPECT_GT(PlayerPrefs::GetInt(K::CashReward), cashBefore) << "and paid";
    Time::timeScale = 1;
}

}  // namespace nh::testing
