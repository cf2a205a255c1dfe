#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Template.hpp"

namespace nh {

// Every model of the game as a template, made once and kept for the whole run.
// Instantiate(ModelLibrary::Saloon(), position, rotation) builds a fresh copy.
class ModelLibrary {
public:
    // Guns in weapon-index order (0 pistol .. 4 rocket launcher) and projectiles.
    static const Template& Gun(int weaponIndex);
    static const Template& Pistol() { return Gun(0); }
    static const Template& SubMachineGun() { return Gun(1); }
    static const Template& AssaultRifle() { return Gun(2); }
    static const Template& Minigun() { return Gun(3); }
    static const Template& RocketLauncher() { return Gun(4); }
    static const Template& Rocket();
    static const Template& Missile();
    static const Template& Bullet();
    static const Template& EnemyBullet();
    // The bullet of the guns mounted on vehicles.
    static const Template& GunBullet();

    // Effects that remove themselves.
    static const Template& ImpactDirt();
    static const Template& ImpactWood();
    static const Template& ImpactMetal();
    static const Template& ImpactConcrete();
    static const Template& MuzzleFlash();
    static const Template& Explosion();
    // A wrecked vehicle: the explosion and the burning hull.
    static const Template& VehicleExplosion();
    static const Template& HitFlash();
    static const Template& CashSparkle();

    static const Template& Saloon();
    static const Template& SportsCar();
    static const Template& Van();
    static const Template& Humvee();
    static const Template& PoliceCar();
    static const Template& Bike();
    static const Template& GunTruck();
    static const Template& Helicopter();
    static const Template& Tank();

    static const Template& CashPickup();
    static const Template& Briefcase();
    static const Template& TntCrate();
    static const Template& AirStrikeMarker();
    static const Template& Parachute();
    static const Template& ConcreteBarrier();
    static const Template& Sandbags();
    static const Template& OilBarrel();
    static const Template& WoodCrate();
    static const Template& MetalCrate();
    static const Template& ShippingContainer();

    static const Template& Player();
    // The character shop's three characters, 0 to 2.
    static const Template& Playable(int index);
    static const Template& WardrobeModel();
    // Six looks, men and women.
    static const Template& Civilian(int look);
    static const Template& Soldier();
    static const Template& RobotShooter();
    static const Template& RobotParatrooper();
    static const Template& Runner();
    // Two street gangsters, 0 and 1.
    static const Template& Gangster(int variant);

    // Every template above, in the order listed.
    static const std::vector<const Template*>& All();
    // The template of that name, or null.
    static const Template* Find(std::string_view name);
};

}  // namespace nh
