#pragma once
#include "engine/core/GameObject.hpp"

namespace nh {

// Builders of the vehicles. Each faces +z with its origin on the ground under
// its middle, carries its rigid body and colliders, and a `VehicleParts` that
// names its working parts. Cars and the bike get the driving package's rig
// (wheel colliders, seat, door, entry trigger, controller) with the models'
// wheels as the controller's visuals. Vehicles sit on
// GameLayers::Vehicles, police cars on GameLayers::PoliceCars.
class VehicleModels {
public:
    static void BuildSaloon(GameObject& root);
    static void BuildSportsCar(GameObject& root);
    static void BuildVan(GameObject& root);
    static void BuildHumvee(GameObject& root);
    // Roof light bar: red lights in light group 1, blue in group 2, flashing headlights.
    static void BuildPoliceCar(GameObject& root);
    static void BuildBike(GameObject& root);
    // A pick-up with a machine gun on the bed: child 0 the body, child 1 the gunner
    // (hidden while the player drives), the swivelling "Gun" pivot with its muzzle and flash.
    static void BuildGunTruck(GameObject& root);
    // Tagged "heli": child "HeliPivot", banking "Body" with the main and tail rotors and
    // the weapon pivots (gun, right pod, left pod).
    static void BuildHelicopter(GameObject& root);
    // Hull, turret, barrel, road wheels, wheel colliders and tracks sharing one material.
    static void BuildTank(GameObject& root);
};

}  // namespace nh
