#pragma once
#include <string_view>

namespace nh {

class InputBindings;

// The virtual joysticks and buttons, by name ("Punch", "FireBullet", "HorizontalJoystick",
// "Camera Y", "Up/Down", ...). On-screen controls press and move them; the bindings feed
// the same names from keys, mouse and gamepads, so each action works from every device.
// Unknown names read as 0 or false and are logged once.
class VirtualInput {
public:
    static bool GetButton(std::string_view name);
    // True for the whole frame after the press (for one physics step inside FixedUpdate).
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    // On-screen press and release; they take effect at the next frame start.
    static void SetButtonDown(std::string_view name);
    static void SetButtonUp(std::string_view name);
    // Lets go of the button whoever holds it (a key, a pad, an on-screen control): it reads up
    // at once, reports went-up once next frame, and is not held again until pressed anew.
    static void ForceButtonUp(std::string_view name);

    // The value of largest magnitude among the on-screen value and the bound sources.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    // An on-screen control's value; it stays until set again.
    static void SetAxisValue(std::string_view name, float value);
    static void SetAxisZero(std::string_view name) { SetAxisValue(name, 0); }

    // The keyboard side of an action alone: +1 when one of its keys went down this frame, -1
    // when one went up (and none went down), else 0. The driving keys' press-and-release
    // fallback, which must not fight an on-screen pedal or a pad's axis.
    static int KeyEdge(std::string_view name);

    static bool Exists(std::string_view name);
    // Replaces the bindings (a remap from the settings screen).
    static void SetBindings(const InputBindings& bindings);
    static const InputBindings& bindings();
};

}  // namespace nh
