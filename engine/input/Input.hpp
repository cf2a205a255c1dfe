#pragma once
#include <initializer_list>
#include <span>
#include <string_view>

#include "engine/input/GamepadAxis.hpp"
#include "engine/input/GamepadButton.hpp"
#include "engine/input/InputSettings.hpp"
#include "engine/input/KeyCode.hpp"
#include "engine/input/Touch.hpp"
#include "engine/math/Vector2.hpp"

namespace nh {

class InputSystem;
class InputBindings;
struct InputEvent;

// The kind of device a player last used: what the HUD shows controls and hints for.
enum class InputDevice { KeyboardMouse, Gamepad, Touch };

// The devices as of the start of this frame. Went-down and went-up hold for the
// whole frame they happened in; read inside FixedUpdate they hold for exactly
// one physics step instead.
class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    // The lowest key that went down this frame, or KeyCode::None: what a remap screen binds.
    static KeyCode FirstKeyDown();
    // Likewise for pad buttons; `Count` when none went down. `skip` buttons are passed over.
    static GamepadButton FirstGamepadButtonDown(std::initializer_list<GamepadButton> skip = {});

    // 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Pixels from the bottom-left corner of the window.
    static Vector2 mousePosition();
    // Pixels moved this frame, y up.
    static Vector2 mouseDelta();

    // The engine axes by name ("Horizontal", "Vertical", "Mouse X", "Mouse Y", "Fire1", "Fire2", ...):
    // GetAxis eases key input, GetAxisRaw does not. An unknown name reads 0 and is logged once.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    static int touchCount();
    // Fingers in the order they landed; an index out of range logs and gives a default touch.
    static Touch GetTouch(int index);

    static int gamepadCount();
    // On any pad when `pad` is −1.
    static bool GetGamepadButton(GamepadButton button, int pad = -1);
    static bool GetGamepadButtonDown(GamepadButton button, int pad = -1);
    static bool GetGamepadButtonUp(GamepadButton button, int pad = -1);
    // Dead-zoned: sticks −1..1 (up and right positive), triggers 0..1.
    static float GetGamepadAxis(GamepadAxis axis, int pad = -1);

    // Play asks for the mouse captured (hidden, only its motion reported); menus and panels
    // give it back. The app applies it to the window.
    static void SetCursorLocked(bool locked);
    static bool cursorLocked();
    // The game starts as on a touch screen (the --touch option) until keys or a mouse are used.
    // It also sets the device last used (touch, or keys and mouse).
    static void SetTouchFirst(bool touch);
    static bool touchFirst();
    // The device of the last deliberate input: a finger down or moving, a key or mouse button
    // pressed or the mouse moved more than a few pixels, a pad button or a stick pushed.
    static InputDevice lastDevice();
    // Called by the input system for every event it applies.
    static void NoteDevice(const InputEvent& e);

    static InputSettings& settings();
    static InputSystem& system();
};

}  // namespace nh
