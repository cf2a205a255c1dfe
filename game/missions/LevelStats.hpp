#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"

namespace nh {

// The data of one mission, on its object under the game manager's `mainLevels`.
class LevelStats : public Behaviour {
public:
    float time = 0;
    // Cash paid when the mission is won.
    int cashReward = 0;
    // Objective objects, used by index by the mission rules.
    std::vector<Ref<GameObject>> mainObjectives;
    std::vector<std::string> objectiveInstructions;
    // The call's spoken lines, in order.
    std::vector<AudioClip> voiceOver;
    // The subtitle of each line (same index as voiceOver).
    std::vector<std::string> subtitles;
    std::vector<Ref<GameObject>> Enemies;

    ~LevelStats() override;
};

}  // namespace nh
