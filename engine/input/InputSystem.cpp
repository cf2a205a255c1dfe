/*
 * Collects raw events between frames and folds them into one InputState at the frame start, so all
 * readers in a frame see the same input. OnFrameStart clears the old edges, applies the queued
 * events in order, then lets the two InputMaps evaluate their names through SourceValue and
 * SourceWentDown. Fingers can drive the mouse and the mouse can act as a finger, with a flag on
 * each touch telling the two apart. Key and mouse edges are also gathered for the physics step,
 * which may run less or more often than frames; SyncFixedStep hands them over once per step.
 */
#include "engine/input/InputSystem.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/input/Input.hpp"
#include "engine/core/Time.hpp"

namespace nh {

namespace {
bool IsHeld(uint8_t bits) { return (bits & kInputHeld) != 0; }
bool IsOver(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }
}  // namespace

InputSystem::InputSystem()
    : axes_("input axis", InputBindings::DefaultAxes()),
      controls_("virtual control", InputBindings::DefaultControls()) {
    // The two buffers trade places each frame, so their memory is reused.
    pending_.reserve(64);
    frameEvents_.reserve(64);
}

void InputSystem::Inject(const InputEvent& event) { pending_.push_back(event); }

void InputSystem::OnFrameStart() {
    // Swapped before anything is applied, so an event injected while these are being handled waits
    // for the next frame and cannot disturb the loop.
    frameEvents_.swap(pending_);
    pending_.clear();
    BeginFrame();
    for (const InputEvent& e : frameEvents_) {
        Apply(e);
        Input::NoteDevice(e);
    }
    // Done after the last event and before Evaluate, so the names already read as let go in this
    // frame.
    if (releaseScreen_) {
        axes_.ReleaseScreen();
        controls_.ReleaseScreen();
        releaseScreen_ = false;
    }

    // While the game clock stands still no physics step will come to take the edges.
    const bool keep = Time::deltaTime > 0;
    // Only edges are gathered, not the held bit. A key tapped two frames before a step still has
    // both its edges waiting here.
    for (int k = 0; k < kKeyCodeCount; ++k)
        fixedPending_.keys[k] = keep ? uint8_t(fixedPending_.keys[k] | (state_.keys[k] & ~kInputHeld)) : 0;
    for (int b = 0; b < InputState::kMouseButtons; ++b)
        fixedPending_.mouse[b] =
            keep ? uint8_t(fixedPending_.mouse[b] | (state_.mouseButtons[b] & ~kInputHeld)) : 0;

    // Must follow the folding above, since the maps read the new state. Real time keeps axis
    // easing running while the game clock is slowed or stopped.
    axes_.Evaluate(*this, Time::unscaledDeltaTime, keep);
    controls_.Evaluate(*this, Time::unscaledDeltaTime, keep);
}

void InputSystem::OnFixedStep(float) {
    // Take the edges even when nobody read them, so an old press never reaches a later step.
    SyncFixedStep();
}

// Runs once per physics step, whoever comes first: a reader inside the step or OnFixedStep. An
// unchanged fixedTime means the edges were already taken.
void InputSystem::SyncFixedStep() {
    if (fixedSyncTime_ == Time::fixedTime)
        return;
    fixedSyncTime_ = Time::fixedTime;
    // Visible edges are replaced, not added to. When two steps run in one frame, the first sees
    // the press and the second sees none.
    fixedVisible_ = fixedPending_;
    fixedPending_ = {};
    axes_.BeginFixedStep();
    controls_.BeginFixedStep();
}

// ---- folding events into the state -------------------------------------------

void InputSystem::BeginFrame() {
    if (releaseCapture_) {
        state_.mouseCapturedByUI = false;
        releaseCapture_ = false;
    }
    // Edges last one frame, while held carries over until a release arrives.
    for (auto& k : state_.keys) k &= kInputHeld;
    for (auto& b : state_.mouseButtons) b &= kInputHeld;
    for (int p = 0; p < state_.gamepadCount; ++p)
        for (auto& b : state_.gamepads[size_t(p)].buttons) b &= kInputHeld;
    state_.mouseDelta = {};
    state_.scrollDelta = {};

    // Closes the gaps in place, keeping the order: w is where the next surviving touch goes. A
    // touch that was over has been readable for one frame and is dropped now.
    int w = 0;
    for (int r = 0; r < state_.touchCount; ++r) {
        InputState::TouchSlot t = state_.touches[size_t(r)];
        if (IsOver(t.touch.phase))
            continue;
        t.touch.deltaPosition = {};
        // The second half of a tap shorter than a frame: Began was reported last frame, so Ended
        // gets this one.
        if (t.endPending) {
            t.touch.phase = TouchPhase::Ended;
            t.endPending = false;
        } else {
            t.touch.phase = TouchPhase::Stationary;
        }
        state_.touches[size_t(w++)] = t;
    }
    // Freed slots go back to their defaults because InputState compares the whole array, unused
    // slots included.
    for (int i = w; i < state_.touchCount; ++i) state_.touches[size_t(i)] = {};
    state_.touchCount = w;
}

// A press on a held button changes nothing, so doubled events give no second edge. Press, release
// and press within one frame leave all three bits set, 1 + 2 + 4 = 7.
void InputSystem::PressBits(uint8_t& bits) {
    if (!IsHeld(bits))
        bits |= kInputHeld | kInputWentDown;
}

// A release of something not held gives no went-up. A tap within one frame ends as 2 + 4 = 6, both
// edges without held.
void InputSystem::ReleaseBits(uint8_t& bits) {
    if (IsHeld(bits))
        bits = uint8_t((bits & ~kInputHeld) | kInputWentUp);
}

// The pointer is good only until a pad is removed, as later pads then move down a slot.
InputState::Gamepad* InputSystem::FindPad(int64_t device) {
    for (int p = 0; p < state_.gamepadCount; ++p)
        if (state_.gamepads[size_t(p)].device == device)
            return &state_.gamepads[size_t(p)];
    return nullptr;
}

// Touches that have ended are skipped, so a finger number used again in the same frame gets a slot
// of its own. fromMouse keeps the mouse's finger, device 0, apart from a real finger 0.
InputState::TouchSlot* InputSystem::ActiveTouch(int64_t device, bool fromMouse) {
    for (int i = 0; i < state_.touchCount; ++i) {
        auto& t = state_.touches[size_t(i)];
        if (t.device == device && t.fromMouse == fromMouse && !t.endPending && !IsOver(t.touch.phase))
            return &t;
    }
    return nullptr;
}

void InputSystem::TouchBegin(int64_t device, Vector2 position, bool fromMouse) {
    // A second began for a finger already down counts as a move.
    if (InputState::TouchSlot* t = ActiveTouch(device, fromMouse)) {
        TouchMove(*t, position);
        return;
    }
    // A finger turned away here stays unknown, so its later moves and its end are ignored as well.
    if (state_.touchCount >= InputState::kMaxTouches) {
        Log::WarningOnce("input:touches", "More than ", InputState::kMaxTouches,
                         " fingers on the screen: the extra ones are ignored");
        return;
    }
    // The lowest number no listed finger uses, counting those that end this frame.
    int id = 0;
    // With ids 0 and 2 in use the new finger gets 1.
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (int i = 0; i < state_.touchCount; ++i) taken |= state_.touches[size_t(i)].touch.fingerId == id;
        if (!taken)
            break;
    }
    InputState::TouchSlot& t = state_.touches[size_t(state_.touchCount++)];
    t = {};
    t.touch = Touch{id, position, {}, TouchPhase::Began};
    t.device = device;
    t.fromMouse = fromMouse;
    bool mouseFree = !IsHeld(state_.mouseButtons[0]);
    // At most one finger drives the mouse, and the role is given only as a finger lands: when the
    // driver lifts, fingers still down do not take over.
    for (int i = 0; i < state_.touchCount; ++i) mouseFree &= !state_.touches[size_t(i)].drivesMouse;
    // A finger on an on-screen control is the UI's alone: it neither clicks nor looks.
    const bool onUI = !fromMouse && pointerOverUI && pointerOverUI(position, false);
    // A finger made from the mouse is kept out, or the mouse would drive itself. The position
    // jumps to the finger without adding to mouseDelta, so landing does not read as motion.
    if (!fromMouse && settings.simulateMouseWithTouches && mouseFree && !onUI) {
        t.drivesMouse = true;
        state_.mousePosition = position;
        PressBits(state_.mouseButtons[0]);
    }
}

void InputSystem::TouchMove(InputState::TouchSlot& t, Vector2 position) {
    // Deltas add up over the frame and must be taken before the position is overwritten: moves
    // from 10 to 14 and on to 20 give 10. A finger that began this frame keeps Began even when it
    // moves.
    t.touch.deltaPosition += position - t.touch.position;
    if (t.drivesMouse)
        state_.mouseDelta += position - t.touch.position;
    t.touch.position = position;
    if (t.drivesMouse)
        state_.mousePosition = position;
    if (t.touch.phase != TouchPhase::Began)
        t.touch.phase = TouchPhase::Moved;
}

void InputSystem::TouchEnd(int64_t device, Vector2 position, bool fromMouse) {
    InputState::TouchSlot* t = ActiveTouch(device, fromMouse);
    if (!t)
        return;
    // The last stretch of travel is counted before the phase is settled, since TouchMove would
    // otherwise set it back to Moved.
    TouchMove(*t, position);
    // A finger lifted in the frame it landed is still reported as Began once.
    if (t->touch.phase == TouchPhase::Began)
        t->endPending = true;
    else
        t->touch.phase = TouchPhase::Ended;
    // The button goes up at once even if the touch's end is put off, so a short tap shows both
    // button edges in this frame.
    if (t->drivesMouse) {
        t->drivesMouse = false;
        ReleaseBits(state_.mouseButtons[0]);
    }
}

void InputSystem::Apply(const InputEvent& e) {
    switch (e.type) {
        case InputEventType::KeyDown:
        case InputEventType::KeyUp:
            // Code 0 is refused here just as in KeyBits, and the upper bound keeps the index
            // inside the table.
            if (e.code == 0 || e.code >= kKeyCodeCount)
                return;
            if (e.type == InputEventType::KeyDown)
                PressBits(state_.keys[e.code]);
            else
                ReleaseBits(state_.keys[e.code]);
            return;
        case InputEventType::MouseButtonDown:
        case InputEventType::MouseButtonUp: {
            if (e.code >= InputState::kMouseButtons)
                return;
            const bool down = e.type == InputEventType::MouseButtonDown;
            // Taken before the bits change: only a real press may ask the UI for capture or start
            // a finger.
            const bool wasHeld = IsHeld(state_.mouseButtons[e.code]);
            // A click may come at a place no motion event reported. The pointer and its finger are
            // moved there first, without adding to mouseDelta.
            if (e.position != state_.mousePosition) {
                state_.mousePosition = e.position;
                if (InputState::TouchSlot* t = ActiveTouch(0, true))
                    TouchMove(*t, e.position);
            }
            if (e.code == 0 && down && !wasHeld)
                state_.mouseCapturedByUI = pointerOverUI && pointerOverUI(e.position, true);
            if (down)
                PressBits(state_.mouseButtons[e.code]);
            else
                ReleaseBits(state_.mouseButtons[e.code]);
            // Let go at the next frame, so the release is not a binding's went-up either.
            if (e.code == 0 && !down && state_.mouseCapturedByUI)
                releaseCapture_ = true;
            if (e.code == 0 && settings.mouseActsAsTouch) {
                if (down && !wasHeld)
                    TouchBegin(0, e.position, true);
                if (!down)
                    TouchEnd(0, e.position, true);
            }
            return;
        }
        case InputEventType::MouseMove:
            state_.mousePosition = e.position;
            // Motion comes from the event and not from the difference of positions, so it counts
            // even when the pointer itself cannot move further.
            state_.mouseDelta += e.delta;
            if (InputState::TouchSlot* t = ActiveTouch(0, true))
                TouchMove(*t, e.position);
            return;
        case InputEventType::MouseWheel:
            state_.scrollDelta += e.position;
            return;
        case InputEventType::TouchBegan:
            TouchBegin(e.device, e.position, false);
            return;
        case InputEventType::TouchMoved:
            if (InputState::TouchSlot* t = ActiveTouch(e.device, false))
                TouchMove(*t, e.position);
            return;
        case InputEventType::TouchEnded:
            TouchEnd(e.device, e.position, false);
            return;
        case InputEventType::GamepadAdded:
            if (FindPad(e.device))
                return;
            if (state_.gamepadCount >= InputState::kMaxGamepads) {
                Log::WarningOnce("input:pads", "More than ", InputState::kMaxGamepads,
                                 " gamepads connected: the extra ones are ignored");
                return;
            }
            // The pad starts at rest, with all buttons up and all axes at 0.
            state_.gamepads[size_t(state_.gamepadCount++)] = InputState::Gamepad{e.device, {}, {}};
            return;
        case InputEventType::GamepadRemoved: {
            InputState::Gamepad* pad = FindPad(e.device);
            if (!pad)
                return;
            // Pads stay packed, so those behind the removed one change index: with three pads,
            // removing 0 turns 1 and 2 into 0 and 1. Buttons held on the removed pad vanish
            // without a went-up bit.
            auto first = state_.gamepads.begin() + (pad - state_.gamepads.data());
            std::move(first + 1, state_.gamepads.begin() + state_.gamepadCount, first);
            state_.gamepads[size_t(--state_.gamepadCount)] = {};
            return;
        }
        case InputEventType::GamepadButtonDown:
        case InputEventType::GamepadButtonUp: {
            InputState::Gamepad* pad = FindPad(e.device);
            if (!pad || e.code >= kGamepadButtonCount)
                return;
            if (e.type == InputEventType::GamepadButtonDown)
                PressBits(pad->buttons[e.code]);
            else
                ReleaseBits(pad->buttons[e.code]);
            return;
        }
        case InputEventType::GamepadAxisMotion: {
            InputState::Gamepad* pad = FindPad(e.device);
            if (!pad || e.code >= kGamepadAxisCount)
                return;
            // Checked before the clamp, because a NaN would pass through it unchanged.
            float v = std::isfinite(e.position.x) ? e.position.x : 0;
            pad->axes[e.code] = std::clamp(v, -1.0f, 1.0f);
            return;
        }
        case InputEventType::ReleaseAll:
            state_.mouseCapturedByUI = false;
            for (auto& k : state_.keys) ReleaseBits(k);
            for (auto& b : state_.mouseButtons) ReleaseBits(b);
            // Canceled touches stay listed for this frame so readers can see them; BeginFrame
            // drops them at the next.
            for (int i = 0; i < state_.touchCount; ++i) {
                auto& t = state_.touches[size_t(i)];
                if (!IsOver(t.touch.phase))
                    t.touch.phase = TouchPhase::Canceled;
                t.endPending = false;
                t.drivesMouse = false;
            }
            for (int p = 0; p < state_.gamepadCount; ++p) {
                auto& pad = state_.gamepads[size_t(p)];
                for (auto& b : pad.buttons) ReleaseBits(b);
                // A stick still pushed reads as 0 until its next motion event.
                pad.axes = {};
            }
            releaseScreen_ = true;
            return;
    }
}

// ---- reading -------------------------------------------------------------------

uint8_t InputSystem::KeyBits(KeyCode key) {
    const int k = int(key);
    if (k <= 0 || k >= kKeyCodeCount)
        return 0;
    if (!Time::inFixedTimeStep)
        return state_.keys[size_t(k)];
    SyncFixedStep();
    // In a physics step held is the current state but the edges come from the gathered set, so a
    // key can have gone down without being held any more.
    return uint8_t((state_.keys[size_t(k)] & kInputHeld) | fixedVisible_.keys[size_t(k)]);
}

// Reports the button even while the UI has captured the mouse; only the bindings are silenced by
// that.
uint8_t InputSystem::MouseBits(int button) {
    if (button < 0 || button >= InputState::kMouseButtons)
        return 0;
    if (!Time::inFixedTimeStep)
        return state_.mouseButtons[size_t(button)];
    SyncFixedStep();
    return uint8_t((state_.mouseButtons[size_t(button)] & kInputHeld) | fixedVisible_.mouse[size_t(button)]);
}

uint8_t InputSystem::PadButtonBits(GamepadButton button, int pad) const {
    const int b = int(button);
    if (b < 0 || b >= kGamepadButtonCount)
        return 0;
    if (pad >= 0)
        return pad < state_.gamepadCount ? state_.gamepads[size_t(pad)].buttons[size_t(b)] : 0;
    // A negative pad merges all pads, so one may supply held while another supplies the edge.
    uint8_t bits = 0;
    for (int p = 0; p < state_.gamepadCount; ++p) bits |= state_.gamepads[size_t(p)].buttons[size_t(b)];
    return bits;
}

float InputSystem::PadAxisOf(const InputState::Gamepad& pad, GamepadAxis axis) const {
    const float v = pad.axes[size_t(axis)];
    if (axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger) {
        // The range past the dead zone is stretched to 0..1: with a zone of 0.1, a travel of 0.55
        // reads 0.5. The limit of 0.99 keeps the divisor above 0.
        const float dz = std::clamp(settings.triggerDeadZone, 0.0f, 0.99f);
        return v <= dz ? 0 : std::min(1.0f, (v - dz) / (1 - dz));
    }
    // Sticks: a radial dead zone, so a diagonal push is not cut to one axis.
    const bool left = axis == GamepadAxis::LeftX || axis == GamepadAxis::LeftY;
    const float x = pad.axes[size_t(left ? GamepadAxis::LeftX : GamepadAxis::RightX)];
    const float y = pad.axes[size_t(left ? GamepadAxis::LeftY : GamepadAxis::RightY)];
    const float magnitude = std::sqrt(x * x + y * y);
    const float dz = std::clamp(settings.gamepadDeadZone, 0.0f, 0.99f);
    // Also keeps the division below from dividing by 0 when the dead zone is 0 and the stick
    // rests.
    if (magnitude <= dz)
        return 0;
    // The length is rescaled and the direction kept: with a zone of 0.2, (0.36, 0.48) has length
    // 0.6, which becomes 0.5, giving (0.3, 0.4). The cap matters in the corners, where the length
    // can exceed 1.
    const float scaled = std::min(1.0f, (magnitude - dz) / (1 - dz));
    return v * (scaled / magnitude);
}

float InputSystem::PadAxis(GamepadAxis axis, int pad) const {
    if (int(axis) >= kGamepadAxisCount)
        return 0;
    if (pad >= 0)
        return pad < state_.gamepadCount ? PadAxisOf(state_.gamepads[size_t(pad)], axis) : 0;
    float v = 0;
    for (int p = 0; p < state_.gamepadCount; ++p)
        v = LargerMagnitude(v, PadAxisOf(state_.gamepads[size_t(p)], axis));
    return v;
}

float InputSystem::SourceValue(const BindingSource& s) const {
    auto key = [&](uint16_t k) { return k > 0 && k < kKeyCodeCount && IsHeld(state_.keys[k]) ? 1.0f : 0.0f; };
    auto padButton = [&](uint16_t b) { return IsHeld(PadButtonBits(GamepadButton(b))) ? 1.0f : 0.0f; };
    float v = 0;
    switch (s.kind) {
        case BindingKind::Key:
            v = key(s.code);
            break;
        case BindingKind::KeyPair:
            // The first code pulls to -1 and the second to 1, so both held together give 0.
            v = key(s.code2) - key(s.code);
            break;
        case BindingKind::MouseButton:
            v = !state_.mouseCapturedByUI && s.code < InputState::kMouseButtons && IsHeld(state_.mouseButtons[s.code])
                    ? 1.0f
                    : 0.0f;
            break;
        case BindingKind::MouseAxis:
            if (state_.mouseCapturedByUI)
                break;
            // Mouse axes are not limited to 1: 30 pixels at a sensitivity of 0.1 give 3. The wheel
            // is not scaled by the sensitivity.
            v = s.code == uint16_t(MouseAxis::X)   ? state_.mouseDelta.x * settings.mouseSensitivity
                : s.code == uint16_t(MouseAxis::Y) ? state_.mouseDelta.y * settings.mouseSensitivity
                                                   : state_.scrollDelta.y;
            break;
        case BindingKind::GamepadButton:
            v = padButton(s.code);
            break;
        case BindingKind::GamepadButtonPair:
            v = padButton(s.code2) - padButton(s.code);
            break;
        case BindingKind::GamepadAxis:
            v = PadAxis(GamepadAxis(s.code));
            break;
        case BindingKind::GamepadAxisDigital: {
            float a = PadAxis(GamepadAxis(s.code));
            // Inversion comes before the threshold and picks which side of the axis counts:
            // inverted, -0.7 reads as 1. Returning here keeps the result from being negated again
            // below.
            return (s.invert ? -a : a) >= settings.pressPoint ? 1.0f : 0.0f;
        }
    }
    return s.invert ? -v : v;
}

// Counts only presses that push toward the positive side, matching the signed test in
// InputMap::Evaluate. An inverted single key gives -1 and so never presses, while an inverted pair
// presses through its first code.
bool InputSystem::SourceWentDown(const BindingSource& s) const {
    auto keyDown = [&](uint16_t k) {
        return k > 0 && k < kKeyCodeCount && (state_.keys[k] & kInputWentDown);
    };
    auto padDown = [&](uint16_t b) { return (PadButtonBits(GamepadButton(b)) & kInputWentDown) != 0; };
    switch (s.kind) {
        case BindingKind::Key:
            return !s.invert && keyDown(s.code);
        case BindingKind::KeyPair:
            return keyDown(s.invert ? s.code : s.code2);
        case BindingKind::MouseButton:
            return !s.invert && !state_.mouseCapturedByUI && s.code < InputState::kMouseButtons &&
                   (state_.mouseButtons[s.code] & kInputWentDown);
        case BindingKind::GamepadButton:
            return !s.invert && padDown(s.code);
        case BindingKind::GamepadButtonPair:
            return padDown(s.invert ? s.code : s.code2);
        // Axis sources have no edge bits; their went-down comes from the value crossing the press
        // point between two frames.
        default:
            return false;
    }
}

}  // namespace nh
