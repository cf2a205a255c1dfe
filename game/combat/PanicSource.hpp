#pragma once
#include "engine/core/Behaviour.hpp"

namespace nh {

// Something civilians run from while it lasts: an explosion, a burning wreck, a gunfight. It
// scares those within `radius` metres when it appears and again every `period` seconds
// (0: only once).
class PanicSource : public Behaviour {
public:
    float radius = 25;
    float period = 1.5f;

    void Scare();
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace nh
