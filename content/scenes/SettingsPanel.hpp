#pragma once

namespace nh {

class GameObject;
class SettingsScreen;
class Transform;

// The settings screen, built under a canvas object: audio, graphics, controls, key and pad
// bindings, the on-screen control layout editor, and display. Opened from the main menu and
// from the pause screen; closing it shows `returnTo` again. `music` carries the scene's
// music source and `sound` is its sound-effects object (either may be null).
struct SettingsPanel {
    static SettingsScreen* Build(Transform* parent, GameObject* returnTo, GameObject* music,
                                 GameObject* sound);
};

}  // namespace nh
