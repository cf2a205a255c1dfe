#pragma once
#include <memory>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"

namespace nh {

class Mesh;
class Material;
class MeshRenderer;

// The faint cone of light in the air in front of a head lamp, shown while the lamp's Light
// (on the same object) is on. One mesh and material for every car, so they draw together.
class HeadlightBeam : public Behaviour {
public:
    // Adds the cone under `lamp` (whose forward is the beam's way) and the switch that follows it.
    static HeadlightBeam* Add(GameObject& lamp);
    static std::shared_ptr<Mesh> ConeMesh();
    static std::shared_ptr<Material> HazeMaterial();

    // Metres from the camera within which the haze is drawn; beyond it the lamps' pools on the
    // road carry the look and the draws are saved.
    float drawDistance = 70;

    void LateUpdate() override;

private:
    Ref<MeshRenderer> cone_;
};

}  // namespace nh
