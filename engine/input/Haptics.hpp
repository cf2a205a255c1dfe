#pragma once
#include <functional>

namespace nh {

// Short vibrations: a pad's rumble motors, or a phone's vibrator where the platform exposes
// one. The game decides when (a hit, a blast) and whether (its vibration setting); this only
// passes the pulse on, and remembers the last one so headless runs can be checked.
class Haptics {
public:
    struct Pulse {
        float strength = 0;  // 0 to 1
        float seconds = 0;
        int count = 0;       // pulses asked for since the last reset
    };
    // Strength is clamped to 0..1 and seconds to 0..2; nothing happens at strength 0.
    static void Play(float strength, float seconds);
    static const Pulse& Last();
    // The platform's motors; the SDL glue installs one while it has devices to shake.
    static void SetDevice(std::function<void(float strength, float seconds)> device);
    static void Reset();
};

}  // namespace nh
