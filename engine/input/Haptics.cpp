/*
 * Clamps a vibration request, records it as the last pulse and hands it to the installed callback,
 * if there is one.
 */
#include "engine/input/Haptics.hpp"

#include <algorithm>
#include <utility>

namespace nh {

namespace {
Haptics::Pulse gLast;
std::function<void(float, float)> gDevice;
}  // namespace

void Haptics::Play(float strength, float seconds) {
    strength = std::clamp(strength, 0.0f, 1.0f);
    seconds = std::clamp(seconds, 0.0f, 2.0f);
    // Returning here leaves the last pulse and its count as they were.
    if (strength <= 0 || seconds <= 0) return;
    gLast = {strength, seconds, gLast.count + 1};
    if (gDevice) gDevice(strength, seconds);
}

const Haptics::Pulse& Haptics::Last() { return gLast; }

void Haptics::SetDevice(std::function<void(float, float)> device) { gDevice = std::move(device); }

void Haptics::Reset() { gLast = {}; }

}  // namespace nh
