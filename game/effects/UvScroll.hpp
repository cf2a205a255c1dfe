#pragma once
#include "engine/core/Behaviour.hpp"

namespace nh {

class MeshRenderer;

// Scrolls the main texture of its object's own material with the clock: the offset is
// (-t u, -t v) from the game's start, so it never drifts; the texture's wrap repeats it.
class UvScroll : public Behaviour {
public:
    // Texture repeats per second.
    float scrollSpeed_u = 0.5f;
    float scrollSpeed_v = 0.5f;

    void Start() override;
    void Update() override;

private:
    MeshRenderer* rend = nullptr;
};

}  // namespace nh
