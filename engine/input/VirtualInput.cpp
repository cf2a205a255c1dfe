/*
 * Forwards each static call to the controls map owned by the engine's InputSystem, so no state
 * lives here. Edge queries made inside a physics step first sync that step's edges, then ask the
 * map for the fixed-step view instead of the frame's. KeyEdge goes round the map's combined state:
 * it looks up the bindings and asks the keyboard directly.
 */
#include "engine/input/VirtualInput.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputBindings.hpp"
#include "engine/input/InputSystem.hpp"

namespace nh {

namespace {
InputSystem& Sys() { return Engine::Get().System<InputSystem>(); }
InputMap& Controls() { return Sys().controls(); }
}  // namespace

bool VirtualInput::GetButton(std::string_view name) { return Controls().Held(name); }

bool VirtualInput::GetButtonDown(std::string_view name) {
    InputSystem& sys = Sys();
    // The sync must come before the query, because the step's first reader is what moves the
    // gathered edges into view.
    if (Time::inFixedTimeStep)
        sys.SyncFixedStep();
    return sys.controls().WentDown(name, Time::inFixedTimeStep);
}

bool VirtualInput::GetButtonUp(std::string_view name) {
    InputSystem& sys = Sys();
    if (Time::inFixedTimeStep)
        sys.SyncFixedStep();
    return sys.controls().WentUp(name, Time::inFixedTimeStep);
}

void VirtualInput::SetButtonDown(std::string_view name) { Controls().SetButtonDown(name); }
void VirtualInput::SetButtonUp(std::string_view name) { Controls().SetButtonUp(name); }
void VirtualInput::ForceButtonUp(std::string_view name) { Controls().ForceButtonUp(name); }
float VirtualInput::GetAxis(std::string_view name) { return Controls().Axis(name); }
float VirtualInput::GetAxisRaw(std::string_view name) { return Controls().Axis(name, true); }
void VirtualInput::SetAxisValue(std::string_view name, float value) { Controls().SetAxisValue(name, value); }
bool VirtualInput::Exists(std::string_view name) { return Controls().Exists(name); }
void VirtualInput::SetBindings(const InputBindings& bindings) { Controls().SetBindings(bindings); }
const InputBindings& VirtualInput::bindings() { return Controls().bindings(); }

int VirtualInput::KeyEdge(std::string_view name) {
    const InputBindings::Entry* e = bindings().Find(name);
    if (!e)
        return 0;
    int edge = 0;
    for (const BindingSource& s : e->sources) {
        // An inverted key counts for nothing here, neither as a press nor as a release.
        if (s.kind != BindingKind::Key || s.invert)
            continue;
        const KeyCode k = KeyCode(s.code);
        if (Input::GetKeyDown(k))
            return 1;
        // Only remembered, not returned, so a press on a later source still wins: one key up and
        // another down gives 1 in either order.
        if (Input::GetKeyUp(k))
            edge = -1;
    }
    return edge;
}

}  // namespace nh
