#pragma once

namespace nh {

// The engine clock. Written by the engine each frame; read by everyone.
struct Time {
    // Seconds of game time since the engine started (follows the time scale).
    static inline float time = 0;
    static inline double timeAsDouble = 0;
    // Game seconds of this frame; equals fixedDeltaTime inside FixedUpdate.
    static inline float deltaTime = 0;
    // Game seconds of each physics step.
    static inline float fixedDeltaTime = 0.02f;
    // Game time of the current physics step.
    static inline float fixedTime = 0;
    static inline float timeScale = 1;
    // Real seconds of this frame, regardless of the time scale.
    static inline float unscaledDeltaTime = 0;
    static inline float unscaledTime = 0;
    static inline float realtimeSinceStartup = 0;
    // Seconds of game time since the current scene was loaded.
    static inline float timeSinceLevelLoad = 0;
    static inline int frameCount = 0;
    static inline bool inFixedTimeStep = false;
    // Longest frame the simulation catches up on, in real seconds.
    static inline float maximumDeltaTime = 1.0f / 3.0f;

    static void Reset() {
        time = 0;
        timeAsDouble = 0;
        deltaTime = 0;
        fixedDeltaTime = 0.02f;
        fixedTime = 0;
        timeScale = 1;
        unscaledDeltaTime = 0;
        unscaledTime = 0;
        realtimeSinceStartup = 0;
        timeSinceLevelLoad = 0;
        frameCount = 0;
        inFixedTimeStep = false;
    }
};

}  // namespace nh
