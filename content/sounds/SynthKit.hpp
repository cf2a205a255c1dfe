#pragma once
#include "content/sounds/Biquad.hpp"
#include "content/sounds/SoundTools.hpp"
#include "content/sounds/SynthRandom.hpp"

namespace nh::synth {

// The short names every sound recipe is written with (`using namespace synth;`).
using T = SoundTools;
using BT = Biquad::Type;
inline constexpr float kRate = float(SoundTools::kRate);
inline constexpr float kTwoPi = 2 * SoundTools::kPi;

}  // namespace nh::synth
