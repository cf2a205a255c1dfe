#pragma once
// The real open world with the scripted player, for the street-life and mission-hazard scenarios.
#include <cmath>

#include "content/scenes/SceneRegistry.hpp"
#include "engine/anim/Animation.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/GameLayers.hpp"
#include "game/combat/AirStrike.hpp"
#include "game/combat/CiviliansAI.hpp"
#include "game/combat/EnemyFireGroundedRobot.hpp"
#include "game/combat/GangsterInOpenWorld.hpp"
#include "game/combat/SpookyRunner.hpp"
#include "game/combat/TNT.hpp"
#include "packages/driving/TrafficManager.hpp"
#include "tests/content/scenes/PlayDriver.hpp"
#include "tests/game/missions/MissionPlayTests.hpp"

namespace nh::testing {

namespace {

struct RealWorld {
    static constexpr float kFrameTime = 1.0f / 30.0f;
    static constexpr float kCoarseStep = 0.33f;
    static std::vector<SceneEntry> Scenes() { return RegisteredScenes(); }
    static std::filesystem::path DataFolder(const std::filesystem::path&) {
        return std::filesystem::current_path() / "test-cache" / "gameplay3";
    }
};

template <class T>
std::vector<T*> InMission(GameObject* mission) {
    return mission->GetComponentsInChildren<T>(true);
}

class GamePlay3HazardsTest : public MissionPlayTest<RealWorld> {
protected:
    PlayDriver& Driver() {
        if (!driver_)
            driver_ = std::make_unique<PlayDriver>([this](const InputEvent& e) { Inject(e); }, [this] { StepFrames(1); },
                                                   [this] { return engine().System<NavSystem>().navMesh(); });
        return *driver_;
    }
    // Plays the opening as a player does: dismisses the landing panel, waits for the phone and
    // answers it, and waits out the call until mission `n` is switched on.
    void AnswerTheCallFor(int n) {
        PlayerPrefs::SetInt(K::CurrentLevel, n);
        Load();
        AdvanceTo(0.5);
        DismissLanding();
        AdvanceTo(40.1);
        ASSERT_TRUE(Ringing());
        Driver().TapOn(ui().mobilePhoneBtn.get());
        ASSERT_TRUE(StepUntil([&] { return Mission(n)->activeSelf(); }, 30 * 60));
    }
    Transform* Body() { return Player()->transform(); }
    bool Won() { return ResultShown() && Shown(ui().gameWinScreen); }
    // The nearest living walking enemy of the mission, or null.
    GameObject* NearestEnemy(int n) {
        GameObject* best = nullptr;
        float bestD = 1e9f;
        for (auto* e : InMission<EnemyFireGroundedRobot>(Mission(n))) {
            if (e->dead || !e->gameObject()->activeInHierarchy()) continue;
            const float d = Vector3::Distance(e->transform()->position(), Body()->position());
            if (d < bestD) bestD = d, best = e->gameObject();
        }
        return best;
    }
    // Walks up to each living enemy in turn and shoots it until `done`.
    void FightUntil(int n, const std::function<bool()>& done, float maxSeconds) {
        const double until = SinceFirstFrame() + maxSeconds;
        GameObject* last = nullptr;
        bool closer = false;
        while (!done() && SinceFirstFrame() < until) {
            GameObject* e = NearestEnemy(n);
            if (!e) break;
            Ref<GameObject> target(e);
            // A burst that left the enemy unhurt (the crosshair a hair off it at this range, or
            // something in the line) is followed by one from closer up, as a player would.
            Driver().WalkTo(Body(), e->transform()->position(), e == last && closer ? 4 : 12, 60, frameTime, done);
            auto* robot = e->GetComponent<EnemyFireGroundedRobot>();
            const float health = robot->enemyHealth;
            Driver().ShootAt([&] { return target ? target->transform()->position() + Vector3{0, 1.2f, 0} : Vector3{}; }, 2,
                             frameTime);
            closer = target && !robot->dead && robot->enemyHealth >= health;
            last = e;
        }
    }

    std::unique_ptr<PlayDriver> driver_;
};

}  // namespace

}  // namespace nh::testing
