#pragma once
#include <vector>

namespace nh {

// Recipes of the one-shot effects. Each returns mono samples at SoundTools::kRate and draws
// its randomness from its own fixed seed, so each sound is the same on every run.
class EffectSynth {
public:
    enum class Gun { Pistol, SubMachineGun, AssaultRifle, Minigun, RocketLauncher };
    enum class Surface { Dirt, Wood, Metal, Concrete };

    static std::vector<float> Shot(Gun gun);
    static std::vector<float> RocketLaunch();
    static std::vector<float> Explosion();
    static std::vector<float> PunchHit();
    static std::vector<float> KickHit();
    static std::vector<float> Swing(bool kick);
    static std::vector<float> Footstep(int variant);
    static std::vector<float> Scream();
    static std::vector<float> Death();
    static std::vector<float> Click();
    static std::vector<float> Impact(Surface surface);
    static std::vector<float> Cash();
};

}  // namespace nh
