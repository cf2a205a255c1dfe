/*
 * Runs the missions of a game scene and the player's outfit, health and death. Start dresses the
 * character, places it a moment later and, unless the game is completed, offers a mission call at
 * intervals. SetLevelData must pick a mission before StartLevel switches it on; kills and wrecked
 * police cars then feed counters whose targets depend on the mission number. A win or a death goes
 * through StartResult to the UIManager. The activeLevel, gameOver and completionPending_ states
 * decide which events still count, and ResetLevelData drops the mission so that calls can be
 * offered again.
 */
#include "game/missions/GameManager.hpp"

#include <algorithm>

#include "engine/anim/Animator.hpp"
#include "engine/app/Application.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/Haptics.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/menus/ClotheStore.hpp"
#include "game/menus/GameSettings.hpp"
#include "game/missions/LevelStats.hpp"
#include "game/missions/MissionsInternal.hpp"
#include "game/missions/UIManager.hpp"
#include "game/player/PlayerController.hpp"
#include "game/progress/ProgressKeys.hpp"
#include "packages/driving/GameUiController.hpp"
#include "packages/driving/PlayerCamera.hpp"
#include "packages/driving/VehicleController.hpp"
#include "packages/minimap/MiniMapCanvas.hpp"

namespace nh {

namespace {

using missions::SetShown;

// Shirts, trousers and faces: piece 0 is simply put on; any other piece replaces the lot.
void ApplyBasePiece(const std::vector<Ref<GameObject>>& pieces, int c, const char* what) {
    // Checked before anything is hidden, so a bad number cannot leave the character without this
    // piece.
    if (c < 0 || c >= int(pieces.size())) {
        Log::Warning("GameManager: no ", what, " ", c, " on the player; the scene's ", what, " stay as placed");
        return;
    }
    // Piece 0 is shown without hiding the others; piece 2 of 4 hides all four and then shows the
    // third.
    if (c != 0)
        for (auto& p : pieces) SetShown(p, false);
    SetShown(pieces[c], true);
}

// Masks, hats and glasses: only the accepted numbers change anything (-1 = nothing chosen).
void ApplyOptionalPiece(const std::vector<Ref<GameObject>>& pieces, int c, int accepted, const char* what) {
    // Numbers outside 0 to accepted - 1 are ignored silently. With 6 accepted and 4 masks in the
    // list, 6 returns here, while 5 passes and reaches the warning below.
    if (c < 0 || c >= accepted) return;
    if (c >= int(pieces.size())) {
        Log::Warning("GameManager: no ", what, " ", c, " on the player; the scene's ", what, " stay as placed");
        return;
    }
    for (auto& p : pieces) SetShown(p, false);
    SetShown(pieces[c], true);
}

// A PlayerController's own animator comes first, or an Animator on the object when it has no
// controller; if that gives null, the children are searched.
Animator* AnimatorOf(GameObject* go) {
    if (!go) return nullptr;
    auto* pc = go->GetComponent<PlayerController>();
    if (Animator* a = pc ? pc->animator() : go->GetComponent<Animator>()) return a;
    return go->GetComponentInChildren<Animator>(true);
}

}  // namespace

GameManager::~GameManager() {
    // Awake of a newer manager may have replaced instance already; clearing it without this check
    // would drop the live one.
    if (instance == this) instance = nullptr;
}

void GameManager::Awake() { instance = this; }

void GameManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameManager::Start() {
    UIManager* ui = uiManRef ? uiManRef.get() : GetComponent<UIManager>();
    if (ui) SetShown(ui->landingText, true);
    // The head-up display stays hidden until the landing panel is dismissed.
    SetHudVisible(false);
    uiManRef = GetComponent<UIManager>();
    if (CamersScript) {
        Camera* cam = CamersScript->GetComponent<Camera>();
        if (!cam) cam = CamersScript->GetComponentInChildren<Camera>(true);
        if (cam) cam->SetEnabled(true);
    }
    if (mainCanvas) mainCanvas->targetDisplay = 0;
    Invoke(&GameManager::SetPlayer, 0.2f);
    // A completed game gets the reset dialog and no timer, so no mission call is scheduled from
    // here.
    if (PlayerPrefs::GetInt(ProgressKeys::GameCompleted) != 0)
        DialogAfterCompleteMission();
    else
        InvokeRepeating(&GameManager::RecheckForTheMission, 40.0f, 40.0f);

    const ClotheStore::Record outfit = ClotheStore::Choice();
    SelectPlayerShirt(outfit.isShirtTemp);
    SelectPlayerPent(outfit.isPentTemp);
    SelectPlayerFace(outfit.isFaceTemp);
    SelectPlayerMask(outfit.isMaskTemp);
    SelectPlayerHat(outfit.isHatTemp);
    SelectPlayerGlasses(outfit.isGlassesTemp);
}

void GameManager::SelectPlayerShirt(int c) { ApplyBasePiece(_PlayerShirts, c, "shirt"); }
void GameManager::SelectPlayerPent(int c) { ApplyBasePiece(_PlayerPent, c, "trousers"); }
void GameManager::SelectPlayerFace(int c) { ApplyBasePiece(_PlayerFace, c, "face"); }
void GameManager::SelectPlayerMask(int c) { ApplyOptionalPiece(_PlayerMask, c, 6, "mask"); }
void GameManager::SelectPlayerHat(int c) { ApplyOptionalPiece(_PlayerHat, c, 3, "hat"); }
void GameManager::SelectPlayerGlasses(int c) { ApplyOptionalPiece(_PlayerGlasses, c, 3, "glasses"); }

void GameManager::SetPlayer() {
    if (!mainPlayers || mainPlayers->children().empty()) {
        Log::Warning("GameManager: mainPlayers has no character to place");
        return;
    }
    GameObject* player = mainPlayers->GetChild(0)->gameObject();
    activePlayer = player;
    player->SetActive(true);
    if (CamersScript) {
        if (auto* cam = CamersScript->GetComponentInChildren<PlayerCamera>(true)) {
            cam->SetTarget(player->transform());
            cam->SetFollowBody(player->GetComponent<Rigidbody>());
            cam->Snap();
        }
    }
    if (gameUiController) gameUiController->ShowOnFootPanel(true);
    if (miniMapCanvas) miniMapCanvas->SetPlayer(player->transform());
}

void GameManager::RecheckForTheMission() {
    // No call while a mission is set, even one not started yet: activeLevel is filled in
    // SetLevelData and cleared in ResetLevelData.
    if (!activePlayer || activeLevel || !uiManRef) return;
    // A stored mission number beyond the missions of this scene would ring a call that leads nowhere.
    const int next = PlayerPrefs::GetInt(ProgressKeys::CurrentLevel);
    if (!MissionObject(next)) {
        Log::WarningOnce("GameManager-no-mission", "GameManager: there is no mission ", next,
                         " in this scene; no call is offered");
        return;
    }
    uiManRef->RequestForCall();
}

void GameManager::DialogAfterCompleteMission() {
    if (uiManRef) SetShown(uiManRef->resetGameDataDialog, true);
}

// A mission's number is its child position under mainLevels, so reordering the children renumbers
// the missions and detaches them from the rules written for levelNum.
GameObject* GameManager::MissionObject(int n) const {
    if (!mainLevels || n < 0 || n >= int(mainLevels->children().size())) return nullptr;
    return mainLevels->GetChild(n)->gameObject();
}

// Only picks the mission; StartLevel switches it on. An unknown number returns before any field
// changes, so the earlier mission's data stays in place.
void GameManager::SetLevelData(int enableLevelNum) {
    GameObject* mission = MissionObject(enableLevelNum);
    if (!mission) {
        Log::Warning("GameManager: there is no mission ", enableLevelNum, " under mainLevels");
        return;
    }
    levelNum = enableLevelNum;
    activeLevel = mission;
    levelStatsRef = mission->GetComponent<LevelStats>();
    if (levelStatsRef) {
        levelObjectives = levelStatsRef->mainObjectives;
        levelEnemies = levelStatsRef->Enemies;
        objInstructions = levelStatsRef->objectiveInstructions;
        // The mission's rules would show or hide nothing there.
        for (ObjectiveSlot slot : ObjectiveSlots(enableLevelNum))
            if (!Objective(slot))
                Log::Warning("GameManager: mission ", enableLevelNum, " has no ", slot.name,
                             " objective: fill it with LevelStats::SetObjective");
    } else {
        Log::Warning("GameManager: mission ", enableLevelNum, " has no LevelStats");
        // Cleared so that the previous mission's objectives cannot be shown under the new number.
        levelObjectives.clear();
        levelEnemies.clear();
        objInstructions.clear();
    }
}

void GameManager::StartLevel() {
    if (!activeLevel) return;
    activeLevel->SetActive(true);
    // Arms PickDropObjectChecker, which disarms itself after one run; the flag must be set before
    // the call.
    updateOnce = true;
    PickDropObjectChecker();
    // The counters and one-time flags restart here, so replaying a mission begins from 0 and its
    // gang and win can happen again.
    enemyCount = 0;
    policeCarCount = 0;
    gangFightStarted_ = false;
    completionPending_ = false;
    // Missions 2 and 4 open with a view during which the player's camera and the head-up display
    // are off.
    if (levelNum == 2) StartRoutine(Level2CamOff());
    if (levelNum == 4) StartRoutine(Level4CamOff());
    ActivateBGSFX(0);
}

void GameManager::PickDropObjectChecker() {
    if (!updateOnce) return;
    updateOnce = false;
    if (levelNum == 0) ShowObjective(Objectives::Rescue, true);
    if (levelNum == 4) ShowObjective(Objectives::Van, true);
}

void GameManager::ResetLevelData(bool resetLevel) {
    // With resetLevel false the mission object stays as it is, and only the manager lets go of it.
    if (resetLevel && activeLevel) activeLevel->SetActive(false);
    // From here missionRunning is false and RecheckForTheMission may offer a call again.
    activeLevel.reset();
    objCount = -1;
    levelObjectives.clear();
}

void GameManager::showBarefcase() { ShowObjective(Objectives::Briefcase, true); }

void GameManager::ActivateBGSFX(int bgNum) {
    if (!uiManRef || !uiManRef->GamePlay_Bg) return;
    if (bgNum == 0) uiManRef->GamePlay_Bg->SetActive(true);
    if (bgNum == 1) uiManRef->GamePlay_Bg->SetActive(false);
}

void GameManager::FirstInstuctionPanelOff() {
    if (uiManRef) {
        SetShown(uiManRef->landingInstructionPanel, false);
        if (uiManRef->myAudio && uiManRef->clickSound) uiManRef->myAudio->PlayOneShot(uiManRef->clickSound);
        SetShown(uiManRef->GamePlay_Bg, true);
    }
    SetHudVisible(true);
}

void GameManager::OpenUrl(const std::string& URL) {
    if (!Application::OpenURL(URL)) Log::Warning("GameManager: cannot open '", URL, "'");
}

// The gate for kills, wrecks, pickups and delayed wins. A mission that is picked but whose object
// is still inactive does not count as running.
bool GameManager::missionRunning() const { return activeLevel && activeLevel->activeSelf() && !gameOver; }

void GameManager::ReducePlayerHealth(float damage, bool isMeleeAttack) {
    // Once dead is set no further damage lands, so the death sequence runs once.
    if (dead) return;
    playerHealth -= damage;
    if (healthSlider) healthSlider->SetValue(playerHealth);
    if (uiManRef) uiManRef->EnableDamageSprite();
    if (GameSettings::Vibration()) Haptics::Play(isMeleeAttack ? 0.6f : 0.4f, 0.12f);
    if (playerHealth <= 0) Die(1.0f, true);
}

// Unlike ReducePlayerHealth, this gives no hit sprite or vibration, and death skips the animation
// with a result delay of 0.2 instead of 1.
void GameManager::ReducePlayerHealthForWater(float damage, bool isMeleeAttack) {
    if (dead) return;
    playerHealth -= damage;
    if (healthSlider) healthSlider->SetValue(playerHealth);
    if (playerHealth <= 0) Die(0.2f, false);
}

void GameManager::Die(float resultDelay, bool animate) {
    playerHealth = 0;
    // A result already under way is final: a stray bullet must not turn a won mission into a loss.
    // The hit still shows; the player roams on at zero health once the win is dismissed.
    if (gameOver) return;
    // Set only past the check above, so after a win hits keep landing without a death.
    dead = true;
    if (animate) {
        // While driving, the body in control is the vehicle; the one who dies is the character in it.
        GameObject* character = activePlayer.get();
        if (character && !character->GetComponent<PlayerController>() && mainPlayers) {
            // The car stops taking the player's input and brakes; the driver inside dies.
            auto* vehicle = character->GetComponent<VehicleController>();
            if (vehicle) vehicle->SetPlayerControlled(false);
            // Seated, the character hangs under the vehicle's seat rather than under mainPlayers.
            if (vehicle && vehicle->seatedDriver())
                character = vehicle->seatedDriver();
            else if (!mainPlayers->children().empty())
                character = mainPlayers->GetChild(0)->gameObject();
        }
        if (Animator* a = AnimatorOf(character)) a->SetTrigger("Death");
        if (character)
            if (auto* pc = character->GetComponent<PlayerController>()) pc->SetEnabled(false);
    }
    StartResult(false, resultDelay);
    gameOver = true;
}

void GameManager::StartResult(bool won, float delay) {
    if (!uiManRef) {
        Log::Warning("GameManager: no UIManager to show the result");
        return;
    }
    StartRoutine(uiManRef->GameOverUI(won, delay));
}

void GameManager::killingGangstarCount() {
    // Kills outside a running mission (free roaming, a call playing, a result under way)
    // belong to no mission and are not counted.
    if (!missionRunning()) return;
    ++enemyCount;
    if (levelNum == 0 && enemyCount >= 3) StartResult(true, 2.0f);
    // In missions 1 and 6 reaching the kill target only reveals the briefcase; PickBarefcase is
    // the step that starts the win.
    if (levelNum == 1 && enemyCount >= 3) showBarefcase();
    if (levelNum == 3 && enemyCount >= 6) StartResult(true, 2.0f);
    if (levelNum == 4 && enemyCount >= 6) ShowObjective(Objectives::DropOff, true);
    if (levelNum == 5 && enemyCount >= 7) StartResult(true, 2.0f);
    if (levelNum == 6 && enemyCount >= 6) showBarefcase();
    if (levelNum == 8 && enemyCount >= 7) StartResult(true, 2.0f);
    RefreshCountTexts();
}

void GameManager::DestoryPoliceCarCount() {
    if (!missionRunning()) return;
    ++policeCarCount;
    // An exact match, so cars wrecked after the third in mission 2 or the sixth in mission 7 start
    // no second result.
    if ((policeCarCount == 3 && levelNum == 2) || (policeCarCount == 6 && levelNum == 7)) StartResult(true, 2.0f);
    RefreshCountTexts();
}

void GameManager::RefreshCountTexts() {
    const std::string count = std::to_string(enemyCount);
    if (CEnemyCount) CEnemyCount->text = count;
    if (FEnemyCount) FEnemyCount->text = count;
}

void GameManager::Level0GangFightCall() {
    // The drop-off can be walked into again and again; the gang arrives once per mission.
    if (!missionRunning() || gangFightStarted_) return;
    // Set before the routine starts, since the routine waits a second and another call in that
    // time must find it.
    gangFightStarted_ = true;
    StartRoutine(Level0GangFight());
}

// At 1 s the gang and its view appear and the player's camera and display go off; at 4 s the view
// ends and both return, while the gang stays.
Routine GameManager::Level0GangFight() {
    co_await WaitForSeconds(1);
    ShowObjective(Objectives::Gang, true);
    ShowObjective(Objectives::GangView, true);
    SetCameraRig(false);
    SetHudVisible(false);
    co_await WaitForSeconds(3);
    ShowObjective(Objectives::GangView, false);
    SetCameraRig(true);
    SetHudVisible(true);
}

Routine GameManager::Level2CamOff() { return OpeningView(); }
Routine GameManager::Level4CamOff() { return OpeningView(); }

Routine GameManager::OpeningView() {
    SetCameraRig(false);
    SetHudVisible(false);
    co_await WaitForSeconds(5);
    // Looked up after the wait: if ResetLevelData has emptied the list by then, the slot gives
    // null, and the camera and display still come back.
    ShowObjective(Objectives::OpeningView, false);
    SetCameraRig(true);
    SetHudVisible(true);
}

void GameManager::PickBarefcase() {
    // completionPending_ covers the second before the result, when missionRunning is still true
    // and a second pickup would start another win.
    if (!missionRunning() || completionPending_) return;
    completionPending_ = true;
    StartRoutine(Level1Complete());
}

void GameManager::Level5Complete() {
    if (!missionRunning() || completionPending_) return;
    completionPending_ = true;
    StartRoutine(Level5CompleteWork());
}

Routine GameManager::Level1Complete() { return CompleteAfter(1.0f, 2.0f); }
Routine GameManager::Level5CompleteWork() { return CompleteAfter(1.0f, 1.0f); }

// The win is checked only after wait has passed; resultDelay is handed on to the result screen.
// The briefcase uses 1 and 2, Level5Complete 1 and 1.
Routine GameManager::CompleteAfter(float wait, float resultDelay) {
    co_await WaitForSeconds(wait);
    // Dying in the second before the win must not win the mission after all.
    if (missionRunning()) StartResult(true, resultDelay);
}

// Gives null for a slot beyond the list, as with a short list or after ResetLevelData, so callers
// need no range check of their own.
GameObject* GameManager::Objective(ObjectiveSlot slot) const {
    return slot.index >= 0 && size_t(slot.index) < levelObjectives.size() ? levelObjectives[size_t(slot.index)].get()
                                                                            : nullptr;
}

void GameManager::ShowObjective(ObjectiveSlot slot, bool on) { SetShown(Objective(slot), on); }

void GameManager::SetHudVisible(bool on) {
    if (mainCanvas) mainCanvas->SetEnabled(on);
}

void GameManager::SetCameraRig(bool on) { SetShown(CamersScript, on); }

}  // namespace nh
