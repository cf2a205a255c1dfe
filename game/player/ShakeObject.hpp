#pragma once
#include "engine/core/Behaviour.hpp"

namespace nh {

// Jitters its object (a camera) in world x and y for a while. A fresh one shakes one frame
// with no amplitude and then rests.
class ShakeObject : public Behaviour {
public:
    // Seconds left; shaking runs while it is 0 or more.
    float shakeTimer = 0;
    // Radius of the jitter, world units.
    float shakeAmount = 0;

    void ShakeCamera(float shakePower, float shakeDuration);

    // ShakeObjects awake now: with none, a blast knows there is no camera to shake without
    // searching every object for one.
    static inline int awakeCount = 0;
    void Awake() override;
    void OnDestroy() override;

    // Runs after the camera's own placement, so the offset shows.
    void LateUpdate() override;
};

}  // namespace nh
