#pragma once
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"

namespace nh {

class GameObject;
class TouchPad;
class Transform;
class VirtualButton;
class VirtualJoystick;

// The on-screen controls of the player on foot, as one object to switch on and off: the
// move stick ("HorizontalJoystick"/"VerticalJoystick") bottom left, the look area
// ("Camera X"/"Camera Y") over the right of the screen, and the action buttons bottom
// right: "Punch", "Kick", "RollJump", "Jump", "FlyControlMode", "ShowShootingMode", and
// the shooting group ("FireBullet", "SwitchWeapon"), hidden until shooting mode shows it.
// Laid out for a phone held in landscape (1280 x 720 canvas units).
class OnFootControlPanel : public Behaviour {
public:
    Ref<VirtualJoystick> joystick;
    Ref<TouchPad> lookPad;
    Ref<GameObject> punchButton, kickButton, rollJumpButton, jumpButton, flyButton, shootingModeButton;
    // Held for a sprint.
    Ref<GameObject> sprintButton;
    // Parent of the fire and switch-weapon buttons.
    Ref<GameObject> shootingControls;

    // Builds the panel as a full-screen child of `canvasRoot` (an object under a Canvas).
    static OnFootControlPanel* Build(Transform* canvasRoot);
    // The button object feeding `buttonName`, or null.
    GameObject* Button(const std::string& buttonName) const;
};

}  // namespace nh
