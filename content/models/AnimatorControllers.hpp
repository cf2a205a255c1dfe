#pragma once
#include <memory>

#include "engine/anim/AnimatorController.hpp"

namespace nh {

// The animation graphs of each kind of character, built once on the human clips.
class AnimatorControllers {
public:
    // Layer 0 locomotion, flight, swimming, the driver's pose (bool "Seated") and death;
    // layer 1 "Melee" (punch, kick, roll jump); layer 2 "Shooting" (upper body: spine,
    // arms, head); layer 3 "PhoneCall" (arms and head).
    static std::shared_ptr<const AnimatorController> Player();
    // Standing soldier: "Shoot", "Reload", "Hide", "Walk", "Look", trigger "Dead", state "die".
    static std::shared_ptr<const AnimatorController> Soldier();
    // Walking robot shooter: "StartWalk", "Shoot", "Reload", "Electricuted", "Move", "Idle", "Dead",
    // and trigger "Hit" (a flinch).
    static std::shared_ptr<const AnimatorController> RobotShooter();
    // Civilian: "walk", "isRun", "Dead"; walking and running send "LeftFoot"/"RightFoot".
    static std::shared_ptr<const AnimatorController> Civilian();
    // Runner: "RunNow", "Dead".
    static std::shared_ptr<const AnimatorController> Runner();
    // Street gangster: the robot shooter's parameters with a street idle set.
    static std::shared_ptr<const AnimatorController> Gangster();

    // Idle variants blended by the float "Idle" of the shooters (0 up to this count).
    static constexpr int kShooterIdleCount = 3;
};

}  // namespace nh
