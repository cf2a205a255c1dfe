#pragma once
#include "engine/core/Behaviour.hpp"

namespace nh {

// The ears of the scene, normally on the active camera's object. With several, the one
// enabled last is used; with none, sounds are heard from the world origin.
class AudioListener : public Behaviour {
public:
    ~AudioListener() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace nh
