#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Template.hpp"
#include "engine/math/Rect.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/render/Material.hpp"

namespace nh {

class GameObject;

// The effect preview panel: a floor-brightness slider and a scrolling list with one button per
// effect; a button clears the spawn point and plays that effect on it, looping or not.
class EffectGenerator_Aura1 : public Behaviour {
public:
    float hSliderValue = 0.5f;
    std::shared_ptr<Material> FloorMat;
    // Looked up by the name "Eff_Point" when the panel is created.
    Ref<GameObject> Eff_Point;
    // Empty entries are skipped.
    std::vector<const Template*> Effect_List;
    Vector2 scrollViewVector{0, 0};
    Rect scrollViewRect{0, 20, 170, 500};
    Rect scrollViewAllRect{40, 70, 100, 1000};
    bool LoopStatus = true;

    void ParticleLoopStatus(bool status) { LoopStatus = status; }
    // What the list's button i does when pressed.
    void Spawn(size_t i);

    void Awake() override;
    void Update() override;
    void OnGUI() override;
};

}  // namespace nh
