#pragma once
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/ui/Text.hpp"

namespace nh {

// Types `text` into `textBox` one character every 0.04 s of game time, after whatever the box
// already holds.
class AutoTyper : public Behaviour {
public:
    Ref<Text> textBox;
    std::string text;

    // Seconds between characters.
    static constexpr float kLetterPause = 0.04f;

    void Start() override;

private:
    Routine TypeText(std::string typed);
};

}  // namespace nh
