#pragma once
// A small fight ground for the enemies: a flat navmeshed yard tagged "Ground", a game manager
// with a running mission, and a player body with its aim point.
#include <memory>

#include "engine/core/Template.hpp"
#include "game/combat/EnemyFireGrounded1.hpp"
#include "game/combat/EnemyFireGroundedRobot.hpp"
#include "game/combat/EnemyRobotMover.hpp"
#include "game/combat/EnemyRobotShooter.hpp"
#include "game/missions/GameManager.hpp"
#include "tests/engine/nav/NavTestDir.hpp"
#include "tests/engine/prefs/TempFolder.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh {
class Animator;
class NavMeshAgent;
class SphereCollider;
}  // namespace nh

namespace nh::testing {

class CombatWorld : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    struct Robot {
        GameObject* go = nullptr;
        EnemyRobotShooter* brain = nullptr;
        EnemyRobotMover* mover = nullptr;
        EnemyFireGroundedRobot* health = nullptr;
        Animator* anim = nullptr;
        NavMeshAgent* agent = nullptr;
        SphereCollider* sense = nullptr;
    };
    // A walking enemy standing on the yard (or `airborne` above it, under its parachute).
    Robot MakeRobot(const Vector3& at, bool airborne = false);
    // A standing soldier aiming at the player's aim point.
    EnemyFireGrounded1* MakeSoldier(const Vector3& at);
    // A solid box on the yard.
    GameObject* Box(const Vector3& centre, const Vector3& size, const char* tag = "Untagged");
    // Switches the test mission on so kills count.
    void RunMission();

    GameManager* gm = nullptr;
    GameObject* player = nullptr;
    Transform* aim = nullptr;
    static const Template& Round();

private:
    std::unique_ptr<NavTestDir> nav_;
    std::unique_ptr<TempFolder> prefs_;
};

}  // namespace nh::testing
