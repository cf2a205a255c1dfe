#pragma once
#include "engine/core/GameObject.hpp"

namespace nh {

// Builders of pick-ups, mission props and cover. Surfaces sit on the layer
// that gives their impact effect: 12 dirt, 13 wood, 14 metal, 15 concrete.
class PropModels {
public:
    // Tagged "CashPick": a spinning bundle of notes in a trigger.
    static void BuildCashPickup(GameObject& root);
    // Tagged "BarefcasePick": the briefcase in a trigger.
    static void BuildBriefcase(GameObject& root);
    // Tagged "Enemy": a box collider and a mesh on the root, and loose parts each on a
    // kinematic rigid body that a blast sets free.
    static void BuildTntCrate(GameObject& root);
    // The warning ring of an air strike; its `Animation` pulses it while it plays.
    static void BuildAirStrikeMarker(GameObject& root);
    // A canopy whose lines meet at the origin (the wearer's back).
    static void BuildParachute(GameObject& root);
    static void BuildConcreteBarrier(GameObject& root);
    static void BuildSandbags(GameObject& root);
    static void BuildOilBarrel(GameObject& root);
    static void BuildWoodCrate(GameObject& root);
    static void BuildMetalCrate(GameObject& root);
    static void BuildShippingContainer(GameObject& root);
};

}  // namespace nh
