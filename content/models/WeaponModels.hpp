#pragma once
#include "engine/core/GameObject.hpp"
#include "game/GameLayers.hpp"

namespace nh {

// Builders of the guns and projectiles. Guns point along +z with the grip at
// the origin (the hand socket); each carries `WeaponStats`, its shell ejector
// (a particle system) as child 0 and its muzzle flash (a particle system) as
// child 1. Projectiles fly along +z on a rigid body without gravity.
class WeaponModels {
public:
    static constexpr int kWeaponCount = 5;
    // Weapon index: 0 pistol, 1 sub-machine gun, 2 assault rifle, 3 minigun, 4 rocket launcher.
    static void BuildGun(GameObject& root, int weaponIndex);
    static void BuildPistol(GameObject& root) { BuildGun(root, 0); }
    static void BuildSubMachineGun(GameObject& root) { BuildGun(root, 1); }
    static void BuildAssaultRifle(GameObject& root) { BuildGun(root, 2); }
    static void BuildMinigun(GameObject& root) { BuildGun(root, 3); }
    static void BuildRocketLauncher(GameObject& root) { BuildGun(root, 4); }

    // The launcher's rocket: solid capsule collider, flame trail; flies and strikes by its
    // `MissileMover`.
    static void BuildRocket(GameObject& root);
    // The heavier missile of the tank and the air strike, also a `MissileMover`.
    static void BuildMissile(GameObject& root);
    // A player-side tracer with a trigger collider (passes through what it hits) and its
    // `BulletScript`.
    static void BuildBullet(GameObject& root);
    // An enemy tracer with a solid collider (stops at what it hits).
    static void BuildEnemyBullet(GameObject& root);
    // The vehicle guns' round: a solid tracer that disappears on contact.
    static void BuildGunBullet(GameObject& root);

    // Projectiles fly on the layer rays skip, so a shot fired along a rocket's path still hits.
    static constexpr int kProjectileLayer = GameLayers::IgnoreRaycast;

    // Seconds between shots and between gun sounds, by weapon index.
    static float FireRate(int weaponIndex);
};

}  // namespace nh
