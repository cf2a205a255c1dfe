#pragma once
#include <array>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"

namespace nh {

// The music and sound switches of the settings panel; the choice is stored and applied at once.
class Settings : public Behaviour {
public:
    // Carries the music audio source.
    Ref<GameObject> Music;
    // The sound-effects object, switched on and off as a whole.
    Ref<GameObject> Sound;
    // Element 0 shown while on, element 1 while off.
    std::array<Ref<GameObject>, 2> MusicButton;
    std::array<Ref<GameObject>, 2> SoundButton;

    void Start() override;
    void Set_MusicVolumeOn();
    void Set_MusicVolumeOff();
    void Set_SoundVolumeOn();
    void Set_SoundVolumeOff();

private:
    void ShowMusic(bool on);
    void ShowSound(bool on);
};

}  // namespace nh
