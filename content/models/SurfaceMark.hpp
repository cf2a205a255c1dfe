#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/render/Color.hpp"

namespace nh {

class GameObject;
class MeshRenderer;

// Leaves a mark on the surface under an effect when it starts: a scorch where a blast went off
// (the ground straight below), a chip where a bullet struck (found along the view ray, which is
// the way player shots come). The mark outlives the effect and fades away; only still surfaces
// get one, so a mark never hangs in the air where a car drove off.
class SurfaceMark : public Behaviour {
public:
    // Metres across.
    float size = 0.25f;
    // Seconds the mark lasts, the last `fadeTime` of them fading.
    float lifetime = 10;
    float fadeTime = 3;
    Color color{0.06f, 0.055f, 0.05f, 0.85f};
    // Look for the surface along the main camera's ray through the effect; else straight down.
    bool alongView = false;
    // Metres of search below the effect (straight down).
    float reach = 4;

    void Start() override;
    // A pooled copy back in play marks where it now is, as a fresh one would on its first frame.
    void OnReuse() override;

    // Bullet marks alive at once; the oldest goes first.
    static constexpr int kMaxMarks = 40;
    // The scene's object that holds the bullet marks, oldest first.
    static constexpr const char* kHolderName = "BulletMarks";

private:
    void Place();
    void PlaceIfPending();
    bool pending_ = false;
};

// Fades a mark's colour to nothing over the last `fadeTime` of `lifetime` seconds, then removes it.
class MarkFade : public Behaviour {
public:
    float lifetime = 10;
    float fadeTime = 3;
    float age = 0;
    Color color;

    void Update() override;
};

}  // namespace nh
