#pragma once

namespace nh {

class GameObject;

// How much a shot or a shell takes off what it reaches, by the layer that object is on; 0
// leaves that layer untouched. The receivers are the damage entry points of the combat module.
struct LayerDamage {
    float vehicles = 0;
    float policeCars = 0;
    float enemies = 0;  // robots, and the standing soldiers that share their layer
    float runners = 0;
    float civilians = 0;
};

// Hands `damage` to the entry point on `hit` or the body it belongs to; whether one took it.
bool ApplyLayerDamage(GameObject* hit, const LayerDamage& damage);

}  // namespace nh
