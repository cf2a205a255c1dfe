#pragma once
#include <initializer_list>

#include "engine/input/Input.hpp"
#include "engine/input/InputSystem.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh::testing {

// A real engine whose input arrives through the injection path, one frame at a time.
class InputFixture : public EngineFixture {
protected:
    InputSystem& input() { return Input::system(); }
    // Queues the events and runs one frame that folds them in.
    void Frame(std::initializer_list<InputEvent> events = {}) {
        for (const InputEvent& e : events) input().Inject(e);
        StepFrames(1);
    }
};

}  // namespace nh::testing
