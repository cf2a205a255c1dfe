#pragma once

namespace nh {

// Tuning of how raw input turns into values; a settings screen may change it at run time.
struct InputSettings {
    // "Mouse X"/"Mouse Y" units per pixel of motion.
    float mouseSensitivity = 0.1f;
    // Stick deflection (0..1, radial) read as rest.
    float gamepadDeadZone = 0.2f;
    // Trigger travel (0..1) read as rest.
    float triggerDeadZone = 0.1f;
    // An analog source at or beyond this value holds a button bound to it.
    float pressPoint = 0.5f;
    // The first finger on the screen also drives mouse button 0, the mouse position and its motion.
    bool simulateMouseWithTouches = true;
    // Mouse button 0 held down acts as one more finger, so on-screen controls work with a mouse.
    bool mouseActsAsTouch = true;
};

}  // namespace nh
