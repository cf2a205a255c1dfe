#pragma once
// One mission played in the loaded open world by the game's own driver, which answers the call
// and plays only through injected keys, mouse and touches.
#include <functional>

#include "content/autoplay/Autoplay.hpp"
#include "engine/core/Object.hpp"

namespace nh::testing {

// `step` runs one frame of the given length. Returns the driver once it is done with mission n
// (won, or out of tries), or null if it vanished.
inline Autoplay* PlayWithAutoplay(int n, const std::function<void(float)>& step, int maxAttempts = 1) {
    Autoplay* driver = Autoplay::Begin(false);
    driver->firstMission = driver->lastMission = n;
    driver->maxAttempts = maxAttempts;
    Ref<Autoplay> alive(driver);
    // Long frames while the driver only waits for the phone or through the call's lines.
    for (int guard = 0; alive && !driver->finished() && guard < 200000; ++guard) step(driver->idle() ? 0.25f : 1.0f / 30);
    return alive ? driver : nullptr;
}

}  // namespace nh::testing
