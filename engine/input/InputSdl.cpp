/*
 * Translates SDL events into the engine's own InputEvent and queues them in InputSystem, which
 * applies them at its next frame start. FeedSdlEvent is the entry point: it maps key, button and
 * axis numbers, flips SDL's top-down coordinates, and drops the copies SDL makes between mouse and
 * touch. Controllers are opened and closed here as they come and go, and the same table of open
 * pads serves Rumble, which Haptics calls once OpenSdlHaptics has registered it. CloseSdlGamepads
 * undoes both.
 */
#include "engine/input/InputSdl.hpp"

#include <SDL.h>

#include <unordered_map>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/Haptics.hpp"
#include "engine/input/InputSystem.hpp"

namespace nh {

namespace {
// Borrowed from the app; nothing here destroys it.
SDL_Window* gWindow = nullptr;
// Open controllers by instance id. An entry owns its handle, which is closed on removal or in
// CloseSdlGamepads.
std::unordered_map<SDL_JoystickID, SDL_GameController*> gPads;

// Works from scancodes, which name a key's place on the keyboard and not the letter the layout
// prints on it. The range checks rely on both enums listing these keys in the same unbroken order:
// SDL_SCANCODE_C is two past A, so it becomes KeyCode::A + 2.
KeyCode MapScancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return KeyCode(int(KeyCode::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return KeyCode(int(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
        return KeyCode(int(KeyCode::Keypad1) + (sc - SDL_SCANCODE_KP_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return KeyCode(int(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        // SDL lists 0 after 9, on the main row and on the keypad alike, so the ranges starting at
        // 1 cannot cover it.
        case SDL_SCANCODE_0:
            return KeyCode::Alpha0;
        case SDL_SCANCODE_KP_0:
            return KeyCode::Keypad0;
        case SDL_SCANCODE_RETURN:
            return KeyCode::Return;
        // The phone's back button acts as Escape.
        case SDL_SCANCODE_AC_BACK:
        case SDL_SCANCODE_ESCAPE:
            return KeyCode::Escape;
        case SDL_SCANCODE_BACKSPACE:
            return KeyCode::Backspace;
        case SDL_SCANCODE_TAB:
            return KeyCode::Tab;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_MINUS:
            return KeyCode::Minus;
        case SDL_SCANCODE_EQUALS:
            return KeyCode::Equals;
        case SDL_SCANCODE_LEFTBRACKET:
            return KeyCode::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET:
            return KeyCode::RightBracket;
        case SDL_SCANCODE_BACKSLASH:
            return KeyCode::Backslash;
        case SDL_SCANCODE_SEMICOLON:
            return KeyCode::Semicolon;
        case SDL_SCANCODE_APOSTROPHE:
            return KeyCode::Quote;
        case SDL_SCANCODE_GRAVE:
            return KeyCode::BackQuote;
        case SDL_SCANCODE_COMMA:
            return KeyCode::Comma;
        case SDL_SCANCODE_PERIOD:
            return KeyCode::Period;
        case SDL_SCANCODE_SLASH:
            return KeyCode::Slash;
        case SDL_SCANCODE_CAPSLOCK:
            return KeyCode::CapsLock;
        case SDL_SCANCODE_PRINTSCREEN:
            return KeyCode::Print;
        case SDL_SCANCODE_SCROLLLOCK:
            return KeyCode::ScrollLock;
        case SDL_SCANCODE_PAUSE:
            return KeyCode::Pause;
        case SDL_SCANCODE_INSERT:
            return KeyCode::Insert;
        case SDL_SCANCODE_HOME:
            return KeyCode::Home;
        case SDL_SCANCODE_PAGEUP:
            return KeyCode::PageUp;
        case SDL_SCANCODE_DELETE:
            return KeyCode::Delete;
        case SDL_SCANCODE_END:
            return KeyCode::End;
        case SDL_SCANCODE_PAGEDOWN:
            return KeyCode::PageDown;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::RightArrow;
        case SDL_SCANCODE_LEFT:
            return KeyCode::LeftArrow;
        case SDL_SCANCODE_DOWN:
            return KeyCode::DownArrow;
        case SDL_SCANCODE_UP:
            return KeyCode::UpArrow;
        case SDL_SCANCODE_NUMLOCKCLEAR:
            return KeyCode::Numlock;
        case SDL_SCANCODE_KP_DIVIDE:
            return KeyCode::KeypadDivide;
        case SDL_SCANCODE_KP_MULTIPLY:
            return KeyCode::KeypadMultiply;
        case SDL_SCANCODE_KP_MINUS:
            return KeyCode::KeypadMinus;
        case SDL_SCANCODE_KP_PLUS:
            return KeyCode::KeypadPlus;
        case SDL_SCANCODE_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDL_SCANCODE_KP_PERIOD:
            return KeyCode::KeypadPeriod;
        case SDL_SCANCODE_KP_EQUALS:
            return KeyCode::KeypadEquals;
        case SDL_SCANCODE_MENU:
        case SDL_SCANCODE_APPLICATION:
            return KeyCode::Menu;
        case SDL_SCANCODE_LCTRL:
            return KeyCode::LeftControl;
        case SDL_SCANCODE_LSHIFT:
            return KeyCode::LeftShift;
        case SDL_SCANCODE_LALT:
            return KeyCode::LeftAlt;
        case SDL_SCANCODE_LGUI:
            return KeyCode::LeftCommand;
        case SDL_SCANCODE_RCTRL:
            return KeyCode::RightControl;
        case SDL_SCANCODE_RSHIFT:
            return KeyCode::RightShift;
        case SDL_SCANCODE_RALT:
            return KeyCode::RightAlt;
        case SDL_SCANCODE_RGUI:
            return KeyCode::RightCommand;
        // FeedSdlEvent drops keys that map to None.
        default:
            return KeyCode::None;
    }
}

// SDL_GameControllerButton and SDL_GameControllerAxis list their values in our order.
static_assert(int(GamepadButton::A) == SDL_CONTROLLER_BUTTON_A &&
              int(GamepadButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
// FeedSdlEvent casts SDL's numbers straight to our enums, so a value added to one list alone must
// stop the build here and not shift the controls silently.
static_assert(int(GamepadAxis::LeftX) == SDL_CONTROLLER_AXIS_LEFTX &&
              int(GamepadAxis::RightTrigger) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);

// Window size for the event's window, or the app's, or whichever has focus; 0 when none.
void WindowSize(Uint32 windowId, int& w, int& h) {
    // Zero is the answer when no window is found, and callers test for it. An id whose window is
    // already gone gives null and falls through to the other choices.
    w = h = 0;
    SDL_Window* win = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    if (!win)
        win = gWindow;
    if (!win)
        win = SDL_GetMouseFocus();
    if (!win)
        win = SDL_GetKeyboardFocus();
    if (win)
        SDL_GetWindowSize(win, &w, &h);
}

// In a window 720 pixels high, y 100 from the top becomes 620 from the bottom. With no known
// height y is passed on unflipped.
Vector2 FromTopDown(Uint32 windowId, float x, float y) {
    int w, h;
    WindowSize(windowId, w, h);
    return {x, h > 0 ? float(h) - y : y};
}

// SDL numbers the middle button before the right one and ours are the other way round, so
// subtracting 1 would swap them. A result of -1 means the event is to be ignored.
int MouseButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            return -1;
    }
}

// The negative side of a Sint16 reaches one step further than the positive side, so each has its
// own divisor: 32767 gives exactly 1 and -32768 exactly -1.
float AxisValue(Uint8 axis, Sint16 raw) {
    float v = raw >= 0 ? float(raw) / 32767.0f : float(raw) / 32768.0f;
    // SDL's sticks are positive downward; ours are positive upward.
    if (axis == SDL_CONTROLLER_AXIS_LEFTY || axis == SDL_CONTROLLER_AXIS_RIGHTY)
        v = -v;
    return v;
}
}  // namespace

void SetSdlInputWindow(SDL_Window* window) { gWindow = window; }

namespace {
// A vibrator that is not a pad's (a phone's), opened on first use.
SDL_Haptic* gBodyHaptic = nullptr;
// Remembers a failed search too, so that devices are not probed again on every pulse.
// CloseSdlGamepads resets it.
bool gBodyHapticTried = false;

// Expects strength in 0..1 and seconds not negative, since both are cast to unsigned types. A
// strength of 0.5 for 0.25 seconds becomes level 32767 for 250 ms.
void Rumble(float strength, float seconds) {
    const auto level = Uint16(strength * 65535.0f);
    const auto ms = Uint32(seconds * 1000.0f);
    // Both motors of a pad get the same level.
    for (auto& [id, pad] : gPads) SDL_GameControllerRumble(pad, level, level, ms);
    // A pad rumbles through its controller; with none, the first device SDL can rumble (a
    // phone's vibrator) is opened once and kept.
    if (gPads.empty() && !gBodyHapticTried) {
        gBodyHapticTried = true;
        // SDL's haptic subsystem has to be running before the first pulse without a pad; otherwise
        // the single search ends with no device.
        if (SDL_WasInit(SDL_INIT_HAPTIC)) {
            for (int i = 0; i < SDL_NumHaptics() && !gBodyHaptic; ++i) {
                SDL_Haptic* h = SDL_HapticOpen(i);
                // A device that opens but cannot rumble is closed again and the search goes on to
                // the next.
                if (h && SDL_HapticRumbleInit(h) == 0)
                    gBodyHaptic = h;
                else if (h)
                    SDL_HapticClose(h);
            }
        }
    }
    // Once opened, this device also plays when a pad has been connected since.
    if (gBodyHaptic) SDL_HapticRumblePlay(gBodyHaptic, strength, ms);
}
}  // namespace

// The callback is taken out first, so no later pulse can reach a handle closed below. The state is
// left as at start-up, which lets haptics be set up again.
void CloseSdlGamepads() {
    Haptics::SetDevice(nullptr);
    if (gBodyHaptic) SDL_HapticClose(gBodyHaptic);
    gBodyHaptic = nullptr;
    gBodyHapticTried = false;
    for (auto& [id, pad] : gPads) SDL_GameControllerClose(pad);
    gPads.clear();
}

// Opens no device itself; Rumble looks for one at the first pulse that finds no pad.
void OpenSdlHaptics() { Haptics::SetDevice(&Rumble); }

// Needs a running Engine with an InputSystem. It changes no input state directly, so several
// events polled in one frame keep their order and are applied together.
void FeedSdlEvent(const SDL_Event& e) {
    InputSystem& input = Engine::Get().System<InputSystem>();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Repeats come while a key stays down. After a ReleaseAll such a repeat would look
            // like a new press.
            if (e.key.repeat)
                return;
            KeyCode k = MapScancode(e.key.keysym.scancode);
            if (k != KeyCode::None)
                input.Inject(InputEvent::Key(k, e.type == SDL_KEYDOWN));
            return;
        }
        case SDL_MOUSEMOTION:
            // Touches reach us as fingers; SDL's mouse copies of them would count twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID)
                return;
            // Positions are flipped by the window height, but relative motion only needs its y
            // sign turned: yrel 5, downward in SDL, becomes -5.
            input.Inject(
                InputEvent::MouseMove(FromTopDown(e.motion.windowID, float(e.motion.x), float(e.motion.y)),
                                      {float(e.motion.xrel), -float(e.motion.yrel)}));
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID)
                return;
            int b = MouseButtonIndex(e.button.button);
            if (b < 0)
                return;
            input.Inject(InputEvent::MouseButton(
                b, e.type == SDL_MOUSEBUTTONDOWN,
                FromTopDown(e.button.windowID, float(e.button.x), float(e.button.y))));
            return;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID)
                return;
            // With flipped scrolling SDL reports the amounts negated; multiplying by -1 turns them
            // back, so the wheel's sign means the same on every setup.
            float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input.Inject(InputEvent::MouseWheel({e.wheel.preciseX * sign, e.wheel.preciseY * sign}));
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // These are fingers SDL makes out of mouse events. The mouse already arrives as
            // itself, and InputSystem makes its own finger from it.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID)
                return;
            int w, h;
            WindowSize(e.tfinger.windowID, w, h);
            // Without a window size the finger keeps SDL's 0..1 coordinates instead of collapsing
            // to 0.
            if (w <= 0 || h <= 0)
                w = h = 1;
            // Finger positions come as fractions of the window. At 1280 by 720, (0.25, 0.1)
            // becomes (320, 648).
            Vector2 p{e.tfinger.x * float(w), (1 - e.tfinger.y) * float(h)};
            int64_t finger = int64_t(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN)
                input.Inject(InputEvent::TouchBegan(finger, p));
            else if (e.type == SDL_FINGERMOTION)
                input.Inject(InputEvent::TouchMoved(finger, p));
            else
                input.Inject(InputEvent::TouchEnded(finger, p));
            return;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // In an added event, which is a device index; in the removed, button and axis events
            // it is the instance id.
            SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
            if (!pad) {
                Log::Warning("Game controller ", e.cdevice.which, " could not be opened: ", SDL_GetError());
                return;
            }
            // The index may change as devices come and go, so the pad is filed under its instance
            // id.
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            // SDL counts repeated opens of one controller, so the extra open has to be paired with
            // a close; the first handle stays valid.
            if (gPads.count(id)) {
                SDL_GameControllerClose(pad);  // a second added event for a pad already open
                return;
            }
            gPads[id] = pad;
            const char* name = SDL_GameControllerName(pad);
            Log::Info("Game controller connected: ", name ? name : "unnamed");
            input.Inject(InputEvent::GamepadAdded(id));
            return;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = gPads.find(e.cdevice.which);
            if (it != gPads.end()) {
                SDL_GameControllerClose(it->second);
                gPads.erase(it);
            }
            // Sent even if the pad was never opened here, as InputSystem ignores ids it does not
            // know.
            input.Inject(InputEvent::GamepadRemoved(e.cdevice.which));
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // SDL may know more buttons than our enum, and such a number has no slot in the button
            // table.
            if (e.cbutton.button >= kGamepadButtonCount)
                return;
            input.Inject(InputEvent::PadButton(e.cbutton.which, GamepadButton(e.cbutton.button),
                                               e.type == SDL_CONTROLLERBUTTONDOWN));
            return;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis >= kGamepadAxisCount)
                return;
            input.Inject(InputEvent::PadAxis(e.caxis.which, GamepadAxis(e.caxis.axis),
                                             AxisValue(e.caxis.axis, e.caxis.value)));
            return;
        case SDL_WINDOWEVENT:
            // Key-up events of a window without focus never come: let go of everything.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                input.Inject(InputEvent::ReleaseAll());
            return;
        case SDL_APP_WILLENTERBACKGROUND:
            input.Inject(InputEvent::ReleaseAll());
            return;
        default:
            return;
    }
}

}  // namespace nh
