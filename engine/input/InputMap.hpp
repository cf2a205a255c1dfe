#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/input/InputBindings.hpp"

namespace nh {

class InputSystem;

// The named buttons and axes of one layer (the engine axes, or the virtual
// controls): their bindings, what on-screen controls set on them, and their
// state this frame. Button edges are taken once per frame, so every reader in
// a frame sees the same went-down and went-up.
class InputMap {
public:
    // `layer` names the layer in log messages.
    InputMap(std::string layer, InputBindings bindings);

    const InputBindings& bindings() const { return bindings_; }
    // Takes a new table (a remap); on-screen state of every name is kept.
    void SetBindings(InputBindings bindings);
    bool Exists(std::string_view name) const { return states_.find(name) != states_.end(); }

    float Axis(std::string_view name, bool raw = false);
    bool Held(std::string_view name);
    // With `fixedStep`, the edges since the last physics step instead of this frame's.
    bool WentDown(std::string_view name, bool fixedStep = false);
    bool WentUp(std::string_view name, bool fixedStep = false);

    // On-screen controls: a press or release takes effect at the next frame start.
    void SetButtonDown(std::string_view name);
    void SetButtonUp(std::string_view name);
    // Lets go of the button whoever holds it: it reads up at once, reports went-up once
    // next frame, and stays up until all its sources are let go or pressed anew.
    void ForceButtonUp(std::string_view name);
    // An on-screen axis keeps its value until set again.
    void SetAxisValue(std::string_view name, float value);
    // Drops everything on-screen controls hold (their touches are gone).
    void ReleaseScreen();

    // Called by the input system at each frame start; `dt` in real seconds.
    void Evaluate(const InputSystem& input, float dt, bool keepForFixedStep);
    // The physics step starts seeing the edges gathered since the last one.
    void BeginFixedStep();

private:
    struct NameState {
        int entry = -1;  // index in the bindings, -1 when only on-screen controls use the name
        float sourceAxis = 0, sourceAxisRaw = 0, smoothed = 0;
        float screenAxis = 0;
        bool screenHeld = false, screenHeldNext = false, screenPressed = false;
        bool held = false, down = false, up = false;
        bool forced = false, forcedUpPending = false;
        uint8_t fixedPending = 0, fixedVisible = 0;  // bit 1 went down, bit 2 went up
    };
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    NameState* Lookup(std::string_view name);
    NameState& Ensure(std::string_view name);

    std::string layer_;
    InputBindings bindings_;
    std::unordered_map<std::string, NameState, NameHash, std::equal_to<>> states_;
};

}  // namespace nh
