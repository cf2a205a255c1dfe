#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/render/Material.hpp"

namespace nh {

// Scrolls a water surface's texture sideways.
class WaterMover : public Behaviour {
public:
    void Awake() override;
    void Update() override;

private:
    Material* Mat = nullptr;
    float x = 0;
    float y = 0;
};

}  // namespace nh
