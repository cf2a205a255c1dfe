#pragma once
#include <vector>

namespace nh {

// Recipes of the looping sounds. Each result loops without a seam: periodic parts repeat a
// whole number of times in the loop and the noisy parts are blended across the loop point.
// Mono at SoundTools::kRate; the game bends engine loops with the source's pitch.
class LoopSynth {
public:
    enum class Vehicle { Car, Bike, Helicopter, Tank };

    static std::vector<float> Engine(Vehicle vehicle);
    // A police wail rising and falling.
    static std::vector<float> Siren();
    // Ring, ring, pause: a phone that wants answering.
    static std::vector<float> PhoneRing();
};

}  // namespace nh
