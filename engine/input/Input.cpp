/*
 * Static access to the input state for game code. Most calls fetch the InputSystem from the engine
 * and either mask the held, went-down and went-up bits of one control or ask the named axes. The
 * cursor lock, the touch-first flag and the last device are plain variables in this file instead,
 * so they work without the engine's system. NoteDevice moves the last device along as events come
 * in.
 */
#include "engine/input/Input.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/input/InputSystem.hpp"

namespace nh {

InputSystem& Input::system() { return Engine::Get().System<InputSystem>(); }
namespace {
bool gCursorLocked = false;
bool gTouchFirst = false;
InputDevice gLastDevice = InputDevice::KeyboardMouse;
}  // namespace

void Input::SetCursorLocked(bool locked) { gCursorLocked = locked; }
bool Input::cursorLocked() { return gCursorLocked; }
// Overwrites the last device at once. Later events move only the last device; touchFirst() keeps
// its value until the next call here.
void Input::SetTouchFirst(bool touch) {
    gTouchFirst = touch;
    gLastDevice = touch ? InputDevice::Touch : InputDevice::KeyboardMouse;
}
bool Input::touchFirst() { return gTouchFirst; }
InputDevice Input::lastDevice() { return gLastDevice; }

void Input::NoteDevice(const InputEvent& e) {
    // Small mouse drift and resting sticks are not a player switching device.
    constexpr float kMouseTravel = 3;
    // Compared with position.x, which carries the axis value in these events. The test ignores the
    // sign and which axis it was.
    constexpr float kStickPush = 0.5f;
    switch (e.type) {
        case InputEventType::TouchBegan:
        case InputEventType::TouchMoved:
            gLastDevice = InputDevice::Touch;
            break;
        case InputEventType::KeyDown:
        case InputEventType::MouseButtonDown:
        case InputEventType::MouseWheel:
            gLastDevice = InputDevice::KeyboardMouse;
            break;
        case InputEventType::MouseMove:
            // The two distances are summed for a single event: (2, 1) gives 3 and is ignored, (2,
            // 2) gives 4 and counts. Small moves don't add up across events.
            if (std::abs(e.delta.x) + std::abs(e.delta.y) > kMouseTravel) gLastDevice = InputDevice::KeyboardMouse;
            break;
        case InputEventType::GamepadButtonDown:
            gLastDevice = InputDevice::Gamepad;
            break;
        case InputEventType::GamepadAxisMotion:
            if (std::abs(e.position.x) > kStickPush) gLastDevice = InputDevice::Gamepad;
            break;
        // Other events, such as releases, leave the last device alone.
        default:
            break;
    }
}

InputSettings& Input::settings() { return system().settings; }

bool Input::GetKey(KeyCode key) { return system().KeyBits(key) & kInputHeld; }
bool Input::GetKeyDown(KeyCode key) { return system().KeyBits(key) & kInputWentDown; }
bool Input::GetKeyUp(KeyCode key) { return system().KeyBits(key) & kInputWentUp; }

KeyCode Input::FirstKeyDown() {
    // Starts at 1, so the code with value 0 is never reported.
    for (int k = 1; k < kKeyCodeCount; ++k)
        if (GetKeyDown(KeyCode(k)))
            return KeyCode(k);
    return KeyCode::None;
}

GamepadButton Input::FirstGamepadButtonDown(std::initializer_list<GamepadButton> skip) {
    for (int b = 0; b < kGamepadButtonCount; ++b) {
        const auto button = GamepadButton(b);
        if (std::find(skip.begin(), skip.end(), button) == skip.end() && GetGamepadButtonDown(button))
            return button;
    }
    // Count is outside the button range, so callers must test for it before using the result as a
    // button.
    return GamepadButton::Count;
}

// Covers held keys and mouse buttons; pads and touches don't count.
bool Input::anyKey() {
    const InputState& s = system().state();
    for (uint8_t k : s.keys)
        if (k & kInputHeld)
            return true;
    for (uint8_t b : s.mouseButtons)
        if (b & kInputHeld)
            return true;
    return false;
}

bool Input::GetMouseButton(int button) { return system().MouseBits(button) & kInputHeld; }
bool Input::GetMouseButtonDown(int button) { return system().MouseBits(button) & kInputWentDown; }
bool Input::GetMouseButtonUp(int button) { return system().MouseBits(button) & kInputWentUp; }
Vector2 Input::mousePosition() { return system().state().mousePosition; }
Vector2 Input::mouseDelta() { return system().state().mouseDelta; }

float Input::GetAxis(std::string_view name) { return system().axes().Axis(name); }
// The true asks for the raw value, without easing.
float Input::GetAxisRaw(std::string_view name) { return system().axes().Axis(name, true); }
bool Input::GetButton(std::string_view name) { return system().axes().Held(name); }

bool Input::GetButtonDown(std::string_view name) {
    InputSystem& sys = system();
    // Within a physics step the system is synced first, and the same flag then asks the axes for
    // the step's own presses instead of the frame's. The sync has to come before the query.
    if (Time::inFixedTimeStep)
        sys.SyncFixedStep();
    return sys.axes().WentDown(name, Time::inFixedTimeStep);
}

bool Input::GetButtonUp(std::string_view name) {
    InputSystem& sys = system();
    if (Time::inFixedTimeStep)
        sys.SyncFixedStep();
    return sys.axes().WentUp(name, Time::inFixedTimeStep);
}

int Input::touchCount() { return system().state().touchCount; }

Touch Input::GetTouch(int index) {
    const InputState& s = system().state();
    // With 2 fingers down, only 0 and 1 pass. The check also protects the cast to size_t below,
    // which would turn −1 into a huge index.
    if (index < 0 || index >= s.touchCount) {
        Log::WarningOnce("input:GetTouch", "GetTouch(", index, ") with ", s.touchCount,
                         " fingers down: check touchCount first");
        return {};
    }
    return s.touches[size_t(index)].touch;
}

int Input::gamepadCount() { return system().state().gamepadCount; }
// The pad number, including −1 for any pad, goes to the system unchanged.
bool Input::GetGamepadButton(GamepadButton b, int pad) { return system().PadButtonBits(b, pad) & kInputHeld; }
bool Input::GetGamepadButtonDown(GamepadButton b, int pad) {
    return system().PadButtonBits(b, pad) & kInputWentDown;
}
bool Input::GetGamepadButtonUp(GamepadButton b, int pad) {
    return system().PadButtonBits(b, pad) & kInputWentUp;
}
float Input::GetGamepadAxis(GamepadAxis a, int pad) { return system().PadAxis(a, pad); }

}  // namespace nh
