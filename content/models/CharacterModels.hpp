#pragma once
#include "content/models/OutfitModels.hpp"
#include "engine/core/GameObject.hpp"

namespace nh {

// Builders of the people, all on the shared human figure.
class CharacterModels {
public:
    static constexpr int kCivilianLooks = 6;
    static constexpr int kPlayableCount = 3;

    // Tagged "Player": every wardrobe piece (shirt, trousers and skin 0 worn), the five guns
    // in the right hand (hidden), phone, fist and foot trigger volumes (off), the aim point,
    // animator, rigid body, capsule and audio source; `PlayerParts` lists them.
    static void BuildPlayer(GameObject& root);
    // The same player dressed for the character shop, with its price tag; 0 to 2.
    static void BuildPlayable(GameObject& root, int index);
    // The wardrobe's display model: every piece, no physics.
    static void BuildWardrobeModel(GameObject& root);
    // Child 0 is where a dying civilian's cash drops; agent and animator as the AI expects.
    static void BuildCivilian(GameObject& root, int look);
    // Child 0 is the visible body; a rifle with its muzzle point "BulletSpawnLocation".
    static void BuildSoldier(GameObject& root);
    // Armoured walker with a rifle, detection sphere and agent; `airborne` shows the parachute
    // and leaves the animator off until landing.
    static void BuildRobotShooter(GameObject& root, bool airborne);
    static void BuildRunner(GameObject& root);
    static void BuildGangster(GameObject& root, int variant);

    static OutfitModels::Worn PlayableOutfit(int index);
    static int PlayablePrice(int index);
};

}  // namespace nh
