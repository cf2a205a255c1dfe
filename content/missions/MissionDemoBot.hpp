#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Routine.hpp"

namespace nh {

// Plays the open world's opening moves by itself for the demo scenes: taps in from the
// landing panel, then either takes a call at once (the phone is asked to ring straight away
// rather than after 40 s) or plays a mission to its win, as a player would.
class MissionDemoBot : public Behaviour {
public:
    enum class Act { AnswerCall, WinMission };
    Act act = Act::AnswerCall;
    // The mission the win demo plays.
    int mission = 0;

    void Start() override;

private:
    Routine Play();
    void Tap(GameObject* button);
};

}  // namespace nh
