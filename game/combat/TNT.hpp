#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Template.hpp"

namespace nh {

// A bomb objective. Only the missile detonation entry point so far.
class TNT : public Behaviour {
public:
    ~TNT() override;

    // Detonates the bomb without harming the player.
    void DisableTNT();
};

}  // namespace nh
