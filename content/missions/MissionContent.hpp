#pragma once
#include <string>
#include <vector>

#include "engine/audio/SpeechSynth.hpp"

namespace nh {

class GameManager;
class GameObject;
struct City;

// The ten jobs of Neon Harbor, each in its own part of the city: the mission objects under the
// game manager's `mainLevels` with their reward, objective objects, enemies and the fixer's
// call. Everything stays switched off until its call ends.
class MissionContent {
public:
    static constexpr int kMissionCount = 10;

    struct Mission {
        std::string title;
        // The named place of the city the job happens around.
        std::string district;
        int cashReward = 0;
        // The call: each line is spoken and shown as its subtitle.
        std::vector<std::string> lines;
        std::vector<std::string> instructions;
    };

    // What each mission is; index = mission number.
    static const std::vector<Mission>& Missions();
    // The fixer who rings.
    static SpeechVoice CallerVoice();

    // Builds "Levels" and every mission under it on `city`, and points the game manager's
    // `mainLevels`, `activeObjective` and `enemyWayPointsLevel1` at them.
    static GameObject* Build(GameManager& gm, const City& city);
};

}  // namespace nh
