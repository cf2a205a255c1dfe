#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "game/missions/MissionObjectives.hpp"

namespace nh {

class Canvas;
class GameUiController;
class LevelStats;
class MiniMapCanvas;
class Slider;
class Text;
class Transform;
class UIManager;

// The open world's controller: places and dresses the player, keeps its health, holds the
// active mission, counts kills and police cars against the mission rules, plays the short
// scripted sequences and asks the UI manager for a mission call every 40 seconds.
class GameManager : public Behaviour {
public:
    // The running game manager.
    static inline GameManager* instance = nullptr;
    static inline bool isRestart = false;

    // Outfit pieces of the player character; index = the wardrobe's piece number.
    std::vector<Ref<GameObject>> _PlayerShirts;
    std::vector<Ref<GameObject>> _PlayerPent;
    std::vector<Ref<GameObject>> _PlayerFace;
    std::vector<Ref<GameObject>> _PlayerMask;
    std::vector<Ref<GameObject>> _PlayerHat;
    std::vector<Ref<GameObject>> _PlayerGlasses;
    // Patrol points of the robot shooters, as its children.
    Ref<Transform> enemyWayPointsLevel1;
    // The camera rig: the scene camera and the player camera.
    Ref<GameObject> CamersScript;
    // The head-up display.
    Ref<Canvas> mainCanvas;
    Ref<Slider> healthSlider;
    Ref<UIManager> uiManRef;
    // Its on-foot control panel comes up when the player is placed.
    Ref<GameUiController> gameUiController;
    // Told which transform is the player; optional.
    Ref<MiniMapCanvas> miniMapCanvas;
    // Parent of the playable characters; child 0 is played.
    Ref<Transform> mainPlayers;
    float playerHealth = 100;
    // Parent of the missions; child n is mission n.
    Ref<Transform> mainLevels;
    Ref<GameObject> fadeOutScreen;
    std::vector<std::string> objInstructions;
    int GALevel = 0;
    // The active mission's number; keeps its value after the mission ends.
    int levelNum = 0;
    int objCount = -1;
    // The active mission's object; empty when no mission is prepared or running.
    Ref<GameObject> activeLevel;
    // The body the player controls: the character, or the vehicle it drives.
    Ref<GameObject> activePlayer;
    Ref<GameObject> activeObjective;
    Ref<LevelStats> levelStatsRef;
    std::vector<Ref<GameObject>> levelObjectives;
    std::vector<Ref<GameObject>> levelEnemies;
    // A result is pending or shown; enemies hold their fire while it is set.
    bool gameOver = false;
    bool updateOnce = false;
    bool gamePaused = false;
    bool ignoreOnce = true;
    bool dead = false;
    int enemyCount = 0;
    int policeCarCount = 0;
    Ref<Text> CEnemyCount;
    Ref<Text> FEnemyCount;

    ~GameManager() override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Damage to the player with the hit flash and the death animation.
    void ReducePlayerHealth(float damage, bool isMeleeAttack);
    // Drowning: no flash, no animation, a quicker result.
    void ReducePlayerHealthForWater(float damage, bool isMeleeAttack);
    // A counted enemy died.
    void killingGangstarCount();
    // A police car was destroyed.
    void DestoryPoliceCarCount();
    // The rescued civilian reached safety: the gang shows up.
    void Level0GangFightCall();
    // The briefcase was picked up.
    void PickBarefcase();
    // The van reached the drop-off.
    void Level5Complete();

    void SetLevelData(int enableLevelNum);
    void StartLevel();
    void ResetLevelData(bool resetLevel);
    // 0 switches the background music on, 1 off.
    void ActivateBGSFX(int bgNum);
    void FirstInstuctionPanelOff();
    void OpenUrl(const std::string& URL);

    void SetPlayer();
    void RecheckForTheMission();
    void DialogAfterCompleteMission();
    void SelectPlayerShirt(int c);
    void SelectPlayerPent(int c);
    void SelectPlayerFace(int c);
    void SelectPlayerMask(int c);
    void SelectPlayerHat(int c);
    void SelectPlayerGlasses(int c);
    void PickDropObjectChecker();
    void showBarefcase();

    Routine Level0GangFight();
    Routine Level2CamOff();
    Routine Level4CamOff();
    Routine Level1Complete();
    Routine Level5CompleteWork();

    // A mission is switched on and no result has started yet: only then do kills,
    // police cars and the completion triggers count.
    bool missionRunning() const;
    // The mission object of that number, or null.
    GameObject* MissionObject(int n) const;
    // The active mission's objective object in that slot, or null.
    GameObject* Objective(ObjectiveSlot slot) const;
    // Shows or hides the head-up display.
    void SetHudVisible(bool on);

private:
    void Die(float resultDelay, bool animate);
    void StartResult(bool won, float delay);
    void ShowObjective(ObjectiveSlot slot, bool on);
    void RefreshCountTexts();
    void SetCameraRig(bool on);
    Routine OpeningView();
    Routine CompleteAfter(float wait, float resultDelay);

    bool gangFightStarted_ = false;
    bool completionPending_ = false;
};

}  // namespace nh
