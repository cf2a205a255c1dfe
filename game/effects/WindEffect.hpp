#pragma once
#include "engine/core/Behaviour.hpp"

namespace nh {

class MeshRenderer;

// Slides the main texture of its object's own material upward with the clock (a banner in the
// wind, rising steam): the offset is (0, t speed) from the game's start.
class WindEffect : public Behaviour {
public:
    // Texture repeats per second.
    float scrollSpeed = 0.5f;

    void Start() override;
    void Update() override;

private:
    MeshRenderer* rend = nullptr;
};

}  // namespace nh
