#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"

namespace nh {

// Applies the stored music and sound switches (and the rest of the player's settings) when
// a scene opens.
class SettingsSet : public Behaviour {
public:
    // Carries the scene's music audio source.
    Ref<GameObject> Music;
    // Two more music sources, used only when `gameplay` is set.
    Ref<GameObject> Music1;
    Ref<GameObject> Music2;
    // The scene's sound-effects object.
    Ref<GameObject> Sound;
    bool gameplay = false;

    void Start() override;
};

}  // namespace nh
