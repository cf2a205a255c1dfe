#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"

namespace nh {

class AudioSource;

// Plays a footstep on the walk and run clips' "LeftFoot" and "RightFoot" events, through the
// character's own 3D source; steps too far from the camera to be heard are not played at all.
class Footsteps : public Behaviour {
public:
    Ref<AudioSource> source;
    float volume = 0.35f;
    // Metres from the main camera beyond which steps are skipped.
    float hearing = 22;

    void Awake() override;
    int played() const { return played_; }

private:
    void Step();
    int next_ = 0;
    int played_ = 0;
};

}  // namespace nh
