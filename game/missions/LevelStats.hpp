#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "game/missions/MissionObjectives.hpp"

namespace nh {

// The data of one mission, on its object under the game manager's `mainLevels`.
class LevelStats : public Behaviour {
public:
    float time = 0;
    // Cash paid when the mission is won.
    int cashReward = 0;
    // Objective objects, each in the slot the mission rules know it by (SetObjective).
    std::vector<Ref<GameObject>> mainObjectives;
    std::vector<std::string> objectiveInstructions;
    // The call's spoken lines, in order.
    std::vector<AudioClip> voiceOver;
    // The subtitle of each line (same index as voiceOver).
    std::vector<std::string> subtitles;
    std::vector<Ref<GameObject>> Enemies;

    ~LevelStats() override;

    // Puts the object in its slot, growing the list as needed.
    void SetObjective(ObjectiveSlot slot, GameObject* go);
    // The object in that slot, or null.
    GameObject* Objective(ObjectiveSlot slot) const;
};

}  // namespace nh
