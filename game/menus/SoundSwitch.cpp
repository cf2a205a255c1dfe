#include "game/menus/SoundSwitch.hpp"

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Engine.hpp"

namespace nh {

namespace {
bool gEffectsOn = true;
}

bool SoundSwitch::effectsOn() { return gEffectsOn; }

void SoundSwitch::Apply(bool on) {
    gEffectsOn = on;
    Engine* e = Engine::TryGet();
    if (AudioSystem* a = e ? e->FindSystem<AudioSystem>() : nullptr)
        a->SetGroupMuted(AudioGroup::Effects, !on);
}

void SoundSwitch::OnEnable() { Apply(true); }
void SoundSwitch::OnDisable() { Apply(false); }
// The scene closing is not the player switching sound off.
void SoundSwitch::OnDestroy() { Apply(true); }

}  // namespace nh
