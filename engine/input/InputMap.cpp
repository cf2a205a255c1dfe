/*
 * Combines the bound devices and the on-screen controls into one value and one set of edges per
 * name. Evaluate does this once a frame and the readers report what it stored. Presses and
 * releases set on screen wait for the next Evaluate, while an on-screen axis value is read by Axis
 * at once. BeginFixedStep hands the edges gathered over the frames since the last step to the
 * physics step.
 */
#include "engine/input/InputMap.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/math/Mathf.hpp"

namespace nh {

namespace {
// With sensitivity 3 and dt 0.1, a value of -0.6 heading for 1 becomes -0.3, or 0.3 with snap
// because it restarts from 0. Gravity applies only once the target is 0.
float Smooth(float value, float target, const AxisSmoothing& s, float dt) {
    if (target != 0) {
        if (s.snap && value * target < 0)
            value = 0;
        return s.sensitivity > 0 ? Mathf::MoveTowards(value, target, s.sensitivity * dt) : target;
    }
    return s.gravity > 0 ? Mathf::MoveTowards(value, 0, s.gravity * dt) : 0;
}
}  // namespace

InputMap::InputMap(std::string layer, InputBindings bindings) : layer_(std::move(layer)) {
    SetBindings(std::move(bindings));
}

// Entries are held by index, so every old index is dropped before the new ones are given out. A
// name missing from the new table stays known and reads as 0 without a warning.
void InputMap::SetBindings(InputBindings bindings) {
    bindings_ = std::move(bindings);
    for (auto& [name, st] : states_) st.entry = -1;
    const auto& entries = bindings_.entries();
    for (size_t i = 0; i < entries.size(); ++i) Ensure(entries[i].name).entry = int(i);
}

InputMap::NameState& InputMap::Ensure(std::string_view name) {
    auto it = states_.find(name);
    if (it == states_.end())
        it = states_.emplace(std::string(name), NameState{}).first;
    return it->second;
}

InputMap::NameState* InputMap::Lookup(std::string_view name) {
    auto it = states_.find(name);
    if (it != states_.end())
        return &it->second;
    Log::WarningOnce(layer_ + ":" + std::string(name), "Unknown ", layer_, " \"", name,
                     "\" reads as 0: add it to the input bindings");
    return nullptr;
}

float InputMap::Axis(std::string_view name, bool raw) {
    NameState* st = Lookup(name);
    if (!st)
        return 0;
    float v = LargerMagnitude(raw ? st->sourceAxisRaw : st->sourceAxis, st->screenAxis);
    return st->screenHeld ? LargerMagnitude(v, 1) : v;
}

bool InputMap::Held(std::string_view name) {
    NameState* st = Lookup(name);
    return st && st->held;
}

bool InputMap::WentDown(std::string_view name, bool fixedStep) {
    NameState* st = Lookup(name);
    return st && (fixedStep ? (st->fixedVisible & 1) != 0 : st->down);
}

bool InputMap::WentUp(std::string_view name, bool fixedStep) {
    NameState* st = Lookup(name);
    return st && (fixedStep ? (st->fixedVisible & 2) != 0 : st->up);
}

void InputMap::SetButtonDown(std::string_view name) {
    // Ensure rather than Lookup, so an on-screen control may use a name that has no binding.
    NameState& st = Ensure(name);
    st.screenHeldNext = true;
    st.screenPressed = true;
}

void InputMap::SetButtonUp(std::string_view name) { Ensure(name).screenHeldNext = false; }

void InputMap::ForceButtonUp(std::string_view name) {
    NameState* st = Lookup(name);
    if (!st)
        return;
    st->screenHeld = st->screenHeldNext = st->screenPressed = false;
    if (!st->held)
        return;
    // Cleared here and not in Evaluate, so Held is false for the rest of this frame. The went-up
    // edge waits in forcedUpPending.
    st->held = false;
    st->forced = true;
    st->forcedUpPending = true;
}

void InputMap::SetAxisValue(std::string_view name, float value) {
    Ensure(name).screenAxis = std::isfinite(value) ? value : 0;
}

void InputMap::ReleaseScreen() {
    for (auto& [name, st] : states_) {
        st.screenHeldNext = false;
        st.screenAxis = 0;
    }
}

void InputMap::Evaluate(const InputSystem& input, float dt, bool keepForFixedStep) {
    const float pressPoint = input.settings.pressPoint;
    const auto& entries = bindings_.entries();
    for (auto& [name, st] : states_) {
        float digital = 0, analog = 0, raw = 0;
        bool rawHeld = false, pressed = false;
        const InputBindings::Entry* entry = st.entry >= 0 ? &entries[size_t(st.entry)] : nullptr;
        if (entry) {
            for (const BindingSource& src : entry->sources) {
                float v = input.SourceValue(src);
                raw = LargerMagnitude(raw, v);
                if (src.digital())
                    digital = LargerMagnitude(digital, v);
                else
                    analog = LargerMagnitude(analog, v);
                // Compared with its sign, so the negative side of an axis never holds the button.
                rawHeld |= v >= pressPoint;
                pressed |= input.SourceWentDown(src);
            }
        }
        if (entry && entry->smoothing.enabled()) {
            // Only the digital part is eased. A stick pushed further than the eased value wins at
            // once, and the raw axis skips easing altogether.
            st.smoothed = Smooth(st.smoothed, digital, entry->smoothing, dt);
            st.sourceAxis = LargerMagnitude(st.smoothed, analog);
        } else {
            st.sourceAxis = raw;
        }
        st.sourceAxisRaw = raw;

        st.screenHeld = st.screenHeldNext;
        // screenPressed outlives a SetButtonUp made before this frame, so a quick on-screen tap is
        // still counted.
        pressed |= st.screenPressed;
        st.screenPressed = false;
        rawHeld |= st.screenHeld || st.screenAxis >= pressPoint;

        const bool wasHeld = st.held;
        // A forced release ends when all sources are let go or when one is pressed anew. In the
        // second case held turns true again and gives a fresh went-down.
        if (st.forced && (!rawHeld || pressed))
            st.forced = false;
        st.held = rawHeld && !st.forced;
        // A press and release between two frames still gives one went-down and one went-up.
        const bool tapped = !wasHeld && !st.held && pressed;
        st.down = (!wasHeld && st.held) || tapped;
        st.up = (wasHeld && !st.held) || tapped || st.forcedUpPending;
        st.forcedUpPending = false;

        const uint8_t bits = uint8_t((st.down ? 1 : 0) | (st.up ? 2 : 0));
        // Edges pile up over frames that run no physics step, and are thrown away when none is
        // expected.
        st.fixedPending = keepForFixedStep ? uint8_t(st.fixedPending | bits) : 0;
    }
}

void InputMap::BeginFixedStep() {
    for (auto& [name, st] : states_) {
        st.fixedVisible = st.fixedPending;
        st.fixedPending = 0;
    }
}

}  // namespace nh
