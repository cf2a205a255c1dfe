#pragma once
#include <string>
#include <vector>

#include "engine/core/Template.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"

namespace nh {

class GameManager;
class GameObject;
class Transform;

// The enemies that fight: walking robot shooters (counted kills) and standing soldiers, with
// their brains, animators, navmesh agents, detection spheres, health bars and muzzles.
struct RobotSpec {
    bool airborne = false;
    // Patrols and chases; otherwise it only turns and shoots.
    bool walker = true;
    float health = 60;
};

class MissionEnemies {
public:

    // A walking robot shooter at a pose (the paratrooper drops from where it is put).
    static GameObject* Robot(const Vector3& at, const Quaternion& facing, Transform* parent, RobotSpec spec = {});
    // A standing soldier aiming at `target`.
    static GameObject* Soldier(const Vector3& at, const Quaternion& facing, Transform* parent, Transform* target);
    // The enemy round the robots fire: hurts the player, gone on any contact.
    static const Template& EnemyRound();
    // The standing soldier's round: only seen.
    static const Template& SoldierTracer();

    // Points this mission's robots patrol; lent to the game manager's patrol holder while the
    // mission is switched on.
    static void PatrolArea(GameObject& missionRoot, const std::vector<Vector3>& points);

    // The hit-direction indicator on the HUD.
    static void AddHud();

    // The player's aim point for enemy fire, where the scene left it unset.
    static Transform* PlayerAimPoint(GameManager& gm);
};

}  // namespace nh
