/*
 * Keeps one Template per model, each pairing a name with the function that builds it. A template
 * is a function-local static, constructed when its getter is first called and kept until the
 * program ends, so the references and pointers handed out can be stored. Models with variants sit
 * in arrays picked by index, the rest come from the NH_MODEL macro. All gathers pointers to them
 * through the same getters, and Find searches that list by name.
 */
#include "game/GameLayers.hpp"
#include "content/models/ModelLibrary.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "content/models/CharacterModels.hpp"
#include "content/models/EffectModels.hpp"
#include "content/models/PropModels.hpp"
#include "content/models/VehicleModels.hpp"
#include "content/models/WeaponModels.hpp"

namespace nh {

namespace {

using E = EffectModels;

// Defines one getter with its own static template. The preprocessor splits arguments at commas
// outside parentheses, so a lambda passed as Body may use commas inside a call but not in its
// capture list or in a declaration such as "int a, b".
#define NH_MODEL(Getter, Name, Body)          \
    const Template& ModelLibrary::Getter() {  \
        static const Template t(Name, Body); \
        return t;                             \
    }

}  // namespace

// The builder receives just the object, so each lambda fixes its own weapon number, which must
// match its place in the array. A new weapon needs an entry here at the position of its index.
const Template& ModelLibrary::Gun(int weaponIndex) {
    static const std::array<Template, WeaponModels::kWeaponCount> guns = {
        Template("Pistol", [](GameObject& g) { WeaponModels::BuildGun(g, 0); }),
        Template("SubMachineGun", [](GameObject& g) { WeaponModels::BuildGun(g, 1); }),
        Template("AssaultRifle", [](GameObject& g) { WeaponModels::BuildGun(g, 2); }),
        Template("Minigun", [](GameObject& g) { WeaponModels::BuildGun(g, 3); }),
        Template("RocketLauncher", [](GameObject& g) { WeaponModels::BuildGun(g, 4); }),
    };
    // Out-of-range indices take the nearest end: -1 gives the Pistol, and a number past the end
    // gives the last gun.
    return guns[size_t(std::clamp(weaponIndex, 0, WeaponModels::kWeaponCount - 1))];
}

NH_MODEL(Rocket, "Rocket", &WeaponModels::BuildRocket)
NH_MODEL(Missile, "Missile", &WeaponModels::BuildMissile)
NH_MODEL(Bullet, "Bullet", &WeaponModels::BuildBullet)
NH_MODEL(EnemyBullet, "EnemyBullet", &WeaponModels::BuildEnemyBullet)
NH_MODEL(GunBullet, "GunBullet", &WeaponModels::BuildGunBullet)

NH_MODEL(ImpactDirt, "ImpactDirt", [](GameObject& g) { E::BuildImpact(g, E::Surface::Dirt); })
NH_MODEL(ImpactWood, "ImpactWood", [](GameObject& g) { E::BuildImpact(g, E::Surface::Wood); })
NH_MODEL(ImpactMetal, "ImpactMetal", [](GameObject& g) { E::BuildImpact(g, E::Surface::Metal); })
NH_MODEL(ImpactConcrete, "ImpactConcrete", [](GameObject& g) { E::BuildImpact(g, E::Surface::Concrete); })
NH_MODEL(MuzzleFlash, "MuzzleFlash", &E::BuildMuzzleFlash)
NH_MODEL(Explosion, "Explosion", &E::BuildExplosion)
// On the vehicle layer, so the burning hull is solid to traffic and shots like a car.
NH_MODEL(VehicleExplosion, "VehicleExplosion", [](GameObject& g) {
    // Set before building, so the builder already finds the root on its final layer and can pass
    // it on to children.
    g.layer = GameLayers::Vehicles;
    E::BuildVehicleExplosion(g);
})
NH_MODEL(HitFlash, "HitFlash", &E::BuildHitFlash)
NH_MODEL(CashSparkle, "CashSparkle", &E::BuildCashSparkle)

NH_MODEL(Saloon, "Saloon", &VehicleModels::BuildSaloon)
NH_MODEL(SportsCar, "SportsCar", &VehicleModels::BuildSportsCar)
NH_MODEL(Van, "Van", &VehicleModels::BuildVan)
NH_MODEL(Humvee, "Humvee", &VehicleModels::BuildHumvee)
NH_MODEL(PoliceCar, "PoliceCar", &VehicleModels::BuildPoliceCar)
NH_MODEL(Bike, "Bike", &VehicleModels::BuildBike)
NH_MODEL(GunTruck, "GunTruck", &VehicleModels::BuildGunTruck)
NH_MODEL(Helicopter, "Helicopter", &VehicleModels::BuildHelicopter)
NH_MODEL(Tank, "Tank", &VehicleModels::BuildTank)

NH_MODEL(CashPickup, "CashPickup", &PropModels::BuildCashPickup)
NH_MODEL(Briefcase, "Briefcase", &PropModels::BuildBriefcase)
NH_MODEL(TntCrate, "TntCrate", &PropModels::BuildTntCrate)
NH_MODEL(AirStrikeMarker, "AirStrikeMarker", &PropModels::BuildAirStrikeMarker)
NH_MODEL(Parachute, "Parachute", &PropModels::BuildParachute)
NH_MODEL(ConcreteBarrier, "ConcreteBarrier", &PropModels::BuildConcreteBarrier)
NH_MODEL(Sandbags, "Sandbags", &PropModels::BuildSandbags)
NH_MODEL(OilBarrel, "OilBarrel", &PropModels::BuildOilBarrel)
NH_MODEL(WoodCrate, "WoodCrate", &PropModels::BuildWoodCrate)
NH_MODEL(MetalCrate, "MetalCrate", &PropModels::BuildMetalCrate)
NH_MODEL(ShippingContainer, "ShippingContainer", &PropModels::BuildShippingContainer)

NH_MODEL(Player, "Player", &CharacterModels::BuildPlayer)
NH_MODEL(WardrobeModel, "WardrobeModel", &CharacterModels::BuildWardrobeModel)
NH_MODEL(Soldier, "Soldier", &CharacterModels::BuildSoldier)
NH_MODEL(RobotShooter, "RobotShooter", [](GameObject& g) { CharacterModels::BuildRobotShooter(g, false); })
NH_MODEL(RobotParatrooper, "RobotParatrooper", [](GameObject& g) { CharacterModels::BuildRobotShooter(g, true); })
NH_MODEL(Runner, "Runner", &CharacterModels::BuildRunner)

#undef NH_MODEL

const Template& ModelLibrary::Playable(int index) {
    // The order is the playable index, which All also uses when it loops over them.
    static const std::array<Template, CharacterModels::kPlayableCount> t = {
        Template("PlayableStreet", [](GameObject& g) { CharacterModels::BuildPlayable(g, 0); }),
        Template("PlayableAgent", [](GameObject& g) { CharacterModels::BuildPlayable(g, 1); }),
        Template("PlayableCyber", [](GameObject& g) { CharacterModels::BuildPlayable(g, 2); }),
    };
    // Clamped like Gun, so a bad index still yields a character: -1 gives PlayableStreet.
    return t[size_t(std::clamp(index, 0, CharacterModels::kPlayableCount - 1))];
}

// Unlike the clamped getters this wraps round, so a caller can pass any running number and still
// get the looks in turn.
const Template& ModelLibrary::Civilian(int look) {
    static const std::array<Template, CharacterModels::kCivilianLooks> t = {
        Template("CivilianBusinessman", [](GameObject& g) { CharacterModels::BuildCivilian(g, 0); }),
        Template("CivilianTourist", [](GameObject& g) { CharacterModels::BuildCivilian(g, 1); }),
        Template("CivilianOldMan", [](GameObject& g) { CharacterModels::BuildCivilian(g, 2); }),
        Template("CivilianWomanDress", [](GameObject& g) { CharacterModels::BuildCivilian(g, 3); }),
        Template("CivilianWomanCasual", [](GameObject& g) { CharacterModels::BuildCivilian(g, 4); }),
        Template("CivilianJogger", [](GameObject& g) { CharacterModels::BuildCivilian(g, 5); }),
    };
    int n = CharacterModels::kCivilianLooks;
    // In C++ the remainder of a negative number is negative, hence the added n and second
    // remainder. With six looks, -1 becomes -1, then 5, the jogger; 7 becomes 1, the tourist.
    return t[size_t(((look % n) + n) % n)];
}

const Template& ModelLibrary::Gangster(int variant) {
    static const std::array<Template, 2> t = {
        Template("Gangster1", [](GameObject& g) { CharacterModels::BuildGangster(g, 0); }),
        Template("Gangster2", [](GameObject& g) { CharacterModels::BuildGangster(g, 1); }),
    };
    // Clamped to the two entries, so 5 gives Gangster2. All names both variants by hand, so a
    // third would have to be added here, in this limit and there.
    return t[size_t(std::clamp(variant, 0, 1))];
}

// The first call constructs each listed template that no getter has made yet; later calls return
// the same vector. The list is written by hand, so a new NH_MODEL getter must be added to it or
// Find will not see the model.
const std::vector<const Template*>& ModelLibrary::All() {
    static const std::vector<const Template*> all = [] {
        std::vector<const Template*> v;
        for (int i = 0; i < WeaponModels::kWeaponCount; ++i) v.push_back(&Gun(i));
        for (const Template* t : {&Rocket(), &Missile(), &Bullet(), &EnemyBullet(), &GunBullet(), &ImpactDirt(),
                                  &ImpactWood(), &ImpactMetal(), &ImpactConcrete(), &MuzzleFlash(), &Explosion(),
                                  &VehicleExplosion(), &HitFlash(),
                                  &CashSparkle(), &Saloon(), &SportsCar(), &Van(), &Humvee(), &PoliceCar(), &Bike(),
                                  &GunTruck(), &Helicopter(), &Tank(), &CashPickup(), &Briefcase(), &TntCrate(),
                                  &AirStrikeMarker(), &Parachute(), &ConcreteBarrier(), &Sandbags(), &OilBarrel(),
                                  &WoodCrate(), &MetalCrate(), &ShippingContainer(), &Player()})
            v.push_back(t);
        // Loops up to the same counts that size the arrays, so clamping and wrapping never come
        // into play and no entry is repeated.
        for (int i = 0; i < CharacterModels::kPlayableCount; ++i) v.push_back(&Playable(i));
        v.push_back(&WardrobeModel());
        for (int i = 0; i < CharacterModels::kCivilianLooks; ++i) v.push_back(&Civilian(i));
        for (const Template* t : {&Soldier(), &RobotShooter(), &RobotParatrooper(), &Runner(), &Gangster(0), &Gangster(1)})
            v.push_back(t);
        return v;
    }();
    return all;
}

// Compares with the template's own name, exactly and with case, so variants are found as
// "PlayableAgent" or "Gangster2" rather than by getter name. The scan is linear and the first
// match wins; an unknown name gives null, which the caller has to check.
const Template* ModelLibrary::Find(std::string_view name) {
    for (const Template* t : All())
        if (t->name() == name) return t;
    return nullptr;
}

}  // namespace nh
