#include <algorithm>
#include <cmath>

#include "content/missions/MissionEnemies.hpp"
#include "content/scenes/GamePlay3Scene.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Quaternion.hpp"
#include "game/combat/EnemyRobotShooter.hpp"
#include "game/missions/GameManager.hpp"
#include "packages/driving/TrafficManager.hpp"

namespace nh {
namespace {

// The open world at its busiest, for timedemos and soaks: the 40 AI cars and the walkers of
// the street, and twenty robot shooters round the player's start who fight for as long as the
// run goes on. The player here cannot die, so the fight never ends in a result screen.
class TimedemoFight : public Behaviour {
public:
    static constexpr int kEnemies = 20;

    // With the scene's build, behind the loading panel: twenty robots made in the first frame
    // would make it the longest of the run.
    static void Spawn() {
        if (TrafficManager* tm = TrafficManager::instance)
            tm->maxVehicles = 40;
        GameManager* gm = FindObjectOfType<GameManager>(true);
        Transform* aim = gm ? MissionEnemies::PlayerAimPoint(*gm) : nullptr;
        if (!aim) {
            Log::Warning("GamePlay3Timedemo: no player to fight; the enemies stay away");
            return;
        }
        const Vector3 at = gm->mainPlayers->GetChild(0)->position();
        for (int i = 0; i < kEnemies; ++i) {
            const float a = float(i) * (360.0f / kEnemies) * 0.0174533f;
            const float r = 14.0f + float(i % 4) * 4.0f;
            const Vector3 p = at + Vector3{std::sin(a) * r, 0.1f, std::cos(a) * r};
            GameObject* robot = MissionEnemies::Robot(p, Quaternion::LookRotation(at - p), nullptr);
            if (auto* brain = robot->GetComponent<EnemyRobotShooter>()) {
                brain->isTarget = true;
                brain->playerTarget = aim;
            }
        }
    }
    void Update() override {
        if (GameManager* gm = GameManager::instance)
            gm->playerHealth = std::max(gm->playerHealth, 1e6f);
    }
};

SceneRegistration reg("GamePlay3Timedemo", [](Scene& s) {
    GamePlay3Scene::Build(s);
    GameObject::Create("TimedemoFight")->AddComponent<TimedemoFight>();
    TimedemoFight::Spawn();
});

}  // namespace
}  // namespace nh
