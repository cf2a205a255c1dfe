#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"

namespace nh {

class Text;

// The play clock on the head-up display. It counts game time for the whole run (a reloaded
// scene carries on), and freezes on the result screens once a result has been shown.
class timer : public Behaviour {
public:
    // Seconds of play in this run.
    static inline float tmer = 0;

    // The running display.
    Ref<Text> time;
    // The time shown on the result screens.
    Ref<Text> CTime;
    Ref<Text> FTime;

    ~timer() override;
    void Awake() override;
    void Update() override;
};

}  // namespace nh
