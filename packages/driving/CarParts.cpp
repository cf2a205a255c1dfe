/*
 * Switches a car's brake lamps and headlights to match its controls. Start gathers the lamps,
 * building a pair of brake lamps if none turn up, and LateUpdate then compares the wanted state
 * with the last one shown. Renderers and lights are touched only when that state changes.
 */
#include "packages/driving/CarParts.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "packages/driving/VehicleController.hpp"

namespace nh {

void CarParts::Start() {
    car_ = GetComponent<VehicleController>();
    // One walk of the car, names first: looking at every component of every part twice cost
    // the first frame of a city full of cars more than anything else they start with.
    const bool findBrakes = brakeLights.empty(), findHeads = headLights.empty();
    // Depth-first walk that skips any list already filled by hand. Children are pushed in reverse
    // so they pop in hierarchy order, which decides the first brake lamp and so the starting state
    // read from it.
    std::vector<Transform*> stack{transform()};
    while ((findBrakes || findHeads) && !stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        GameObject* go = t->gameObject();
        const bool brakes = findBrakes && go->name == "BrakeLamps";
        const bool heads = findHeads && go->name.rfind("HeadLight", 0) == 0;
        if (brakes || heads)
            for (auto& c : go->components()) {
                if (c->destroyed()) continue;
                if (auto* r = brakes ? dynamic_cast<MeshRenderer*>(c.get()) : nullptr) brakeLights.emplace_back(r);
                if (auto* l = heads ? dynamic_cast<Light*>(c.get()) : nullptr) headLights.emplace_back(l);
            }
        const auto& kids = t->children();
        stack.insert(stack.end(), kids.rbegin(), kids.rend());
    }
    if (brakeLights.empty() && makeBrakeLights) MakeBrakeLights();
    // Lamps given or found may start hidden: what they show now is what the first one shows.
    if (!brakeLights.empty() && brakeLights[0]) shownBraking_ = brakeLights[0]->enabled();
}

void CarParts::MakeBrakeLights() {
    auto* box = GetComponent<BoxCollider>();
    if (!box) return;
    // The mesh is shared by all cars, while each car has its own material and so its own colour.
    static std::shared_ptr<Mesh> lamp = Mesh::Box({0.34f, 0.12f, 0.04f});
    brakeMaterial_ = Material::Create(brakeColor);
    brakeMaterial_->emission = brakeColor * 1.6f;
    brakeMaterial_->unlit = true;
    const Vector3 c = box->center, s = box->size;
    for (int side = -1; side <= 1; side += 2) {
        GameObject* go = GameObject::Create("BrakeLight", transform());
        go->layer = gameObject()->layer;
        // For a box 1.9 wide, 0.8 high and 4.3 long centred at height 0.7, the lamps sit at x of
        // plus and minus 0.7, y 0.85 and z -2.18. The last 0.03 exceeds half the lamp's depth, so
        // it stands just clear of the rear face.
        go->transform()->SetLocalPosition({side * (s.x * 0.5f - 0.25f), c.y - s.y * 0.5f + 0.55f, c.z - s.z * 0.5f - 0.03f});
        auto* r = go->AddComponent<MeshRenderer>(lamp, brakeMaterial_);
        r->castShadows = false;
        brakeLights.push_back(r);
    }
}

void CarParts::LateUpdate() {
    bool braking = false;
    if (VehicleController* car = car_.get()) {
        const auto& c = car->controls();
        // The reverse pedal counts only while rolling forward, so backing up from rest shows no
        // brake light. A car without a player glows when it stands still with no throttle.
        braking = c.handBrake || (c.throttle < -0.05f && car->ForwardSpeed() > 2) ||
                  (!car->playerControlled() && c.throttle == 0 && car->CurrentSpeed() < 1);
    }
    if (braking != shownBraking_) {
        shownBraking_ = braking;
        for (auto& r : brakeLights)
            if (MeshRenderer* m = r.get()) m->SetEnabled(braking);
    }
    // The initial -1 matches neither on nor off, so the first call always applies the setting.
    if (int(headLightsOn) != shownHead_) {
        shownHead_ = int(headLightsOn);
        for (auto& l : headLights)
            if (Light* li = l.get()) li->SetEnabled(headLightsOn);
    }
}

}  // namespace nh
