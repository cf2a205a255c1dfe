/*
 * Runs the cash display, the pause and result screens, the mission phone call and the scene
 * changes. A call goes from ringing through answering and the spoken lines to hanging up, which is
 * the step that starts the mission. Pause and results both freeze game time, so resuming or
 * loading has to set the time scale back to 1. Routines here fetch the game manager again after a
 * wait, because it can be gone by then.
 */
#include "game/missions/UIManager.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/LevelStats.hpp"
#include "game/missions/MissionsInternal.hpp"
#include "game/player/PlayerController.hpp"
#include "game/progress/ProgressKeys.hpp"
#include "game/progress/SaturatingAdd.hpp"

namespace nh {

namespace {

using missions::SetShown;

void SetHud(GameManager* gm, bool on) {
    if (gm) gm->SetHudVisible(on);
}

constexpr int kPhoneCallLayer = 3;

}  // namespace

UIManager::~UIManager() {
    // Clears the pointer only if it still names this object; a newer manager may have taken it
    // over in its Awake.
    if (instance == this) instance = nullptr;
}

void UIManager::Awake() {
    // An unfinished operation left here would make StartLoading refuse every request.
    AsyncScene.reset();
    instance = this;
}

void UIManager::Start() { ShowCash(); }

void UIManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// ---- cash and hit flash ----

void UIManager::ShowCash() {
    if (cashTextBox) cashTextBox->text = "$ " + std::to_string(PlayerPrefs::GetInt(ProgressKeys::CashReward));
}

void UIManager::AddCivilianKillCash(int cashAmt) {
    inGameCashCount = SaturatingAdd(inGameCashCount, cashAmt);
    PlayerPrefs::SetInt(ProgressKeys::CashReward,
                        SaturatingAdd(PlayerPrefs::GetInt(ProgressKeys::CashReward), inGameCashCount));
    ShowCash();
}

void UIManager::AddCivilianKillCashPickup(int cashAmt) { AddCivilianKillCash(cashAmt); }

void UIManager::EnableDamageSprite() {
    SetShown(damageSprite, true);
    Invoke(&UIManager::disableSprite, 0.2f);
}

void UIManager::disableSprite() { SetShown(damageSprite, false); }

// ---- audio helpers ----

void UIManager::PlayClick() {
    if (myAudio && clickSound) myAudio->PlayOneShot(clickSound);
}

void UIManager::SetAllAudioMuted(bool mute) {
    for (AudioSource* s : FindObjectsOfType<AudioSource>())
        if (s->isActiveAndEnabled()) s->mute = mute;
}

// Exempts the music from a blanket mute, so it has to be called after SetAllAudioMuted(true); the
// other order would silence it again.
void UIManager::KeepMusicPlaying() {
    if (!GamePlay_Bg) return;
    GamePlay_Bg->SetActive(true);
    if (auto* music = GamePlay_Bg->GetComponent<AudioSource>()) music->mute = false;
}

AudioSource* UIManager::RingTone() const { return mobilePhoneBtn ? mobilePhoneBtn->GetComponent<AudioSource>() : nullptr; }

// Null when the controlled body has no PlayerController, which callers take as a reason to skip
// the phone and shooting steps.
PlayerController* UIManager::PlayerOnFoot() const {
    GameManager* gm = GameManager::instance;
    if (!gm || !gm->activePlayer) return nullptr;
    return gm->activePlayer->GetComponent<PlayerController>();
}

// ---- pause ----

void UIManager::OnPause() {
    PlayClick();
    if (GameManager::instance) GameManager::instance->gamePaused = true;
    SetAllAudioMuted(true);
    KeepMusicPlaying();
    Time::timeScale = 0;
    SetShown(pauseScreen, true);
}

void UIManager::OnResume() { Resume(true); }

// Shared by the resume button and by AfterGameDecision, which passes false to unfreeze the world
// without a click sound.
void UIManager::Resume(bool click) {
    // Sources are unmuted before the click is played, since a muted source would swallow it.
    SetAllAudioMuted(false);
    if (click) PlayClick();
    GameManager* gm = GameManager::instance;
    if (gm) gm->gamePaused = false;
    Time::timeScale = 1;
    SetShown(pauseScreen, false);
    SetShown(gameWinScreen, false);
    // After a won mission the player roams again and the next call comes at a later check.
    if (gm && !gm->activeLevel) gm->gameOver = false;
}

// ---- phone call ----

void UIManager::RequestForCall() {
    SetShown(mobilePhoneBtn, true);
    if (AudioSource* ring = RingTone()) ring->SetEnabled(true);
    // The call can be answered for 8 seconds. Answering does not cancel this timer, so
    // CallNotAttended checks for itself whether a call is under way.
    Invoke(&UIManager::CallNotAttended, 8.0f);
}

void UIManager::CallNotAttended() {
    // Without this check the timer could bring the shooting controls back in the middle of a call.
    if (callInProgress) return;
    SetShown(mobilePhoneBtn, false);
    if (PlayerController* pc = PlayerOnFoot(); pc && pc->shootModeStatus) SetShown(shootingControlsBtn, true);
}

void UIManager::AttendCall() {
    GameManager* gm = GameManager::instance;
    const int level = PlayerPrefs::GetInt(ProgressKeys::CurrentLevel);
    // A second tap, or a call whose mission is not in this scene, must not start a sequence.
    if (!gm || gm->activeLevel || !gm->MissionObject(level)) {
        // Only a missing mission is logged; a repeated tap while a mission is active is ignored
        // silently.
        if (gm && !gm->activeLevel) Log::Warning("UIManager: there is no mission ", level, " to start");
        return;
    }
    // Set before the routine starts, so the unanswered-call timer already sees the call as taken.
    callInProgress = true;
    SetShown(landingInstructionPanel, false);
    gm->ActivateBGSFX(1);
    if (PlayerController* pc = PlayerOnFoot()) {
        if (Animator* a = pc->animator()) {
            // The phone gesture has its own animation layer; DropCall sets the weight back to 0.
            a->SetLayerWeight(kPhoneCallLayer, 1);
            a->SetBool("AttendCall", true);
        }
    }
    // Stops the ringing; RequestForCall enables the source again for the next call.
    if (AudioSource* ring = RingTone()) ring->SetEnabled(false);
    StartRoutine(PlayCallAnim(level));
}

// The text component sits two levels down, on the first child of the subtitle's first child. Each
// level is checked, so an incomplete panel gives null and the call goes on without subtitles.
Text* UIManager::SubtitleText() const {
    if (!subtitle || subtitle->transform()->children().empty()) return nullptr;
    Transform* first = subtitle->transform()->GetChild(0);
    if (first->children().empty()) return nullptr;
    return first->GetChild(0)->gameObject()->GetComponent<Text>();
}

Routine UIManager::PlayCallAnim(int levelNum) {
    GameManager* gm = GameManager::instance;
    if (!gm) co_return;
    // The mission is prepared before levelStatsRef is read, and activeLevel is what makes
    // AttendCall turn down further taps.
    gm->SetLevelData(levelNum);
    LevelStats* stats = gm->levelStatsRef.get();
    callingAudioClips = stats ? stats->voiceOver : std::vector<AudioClip>{};
    // A local copy, so the lines stay valid through the waits below even if the mission's object
    // is destroyed.
    const std::vector<std::string> lines = stats ? stats->subtitles : std::vector<std::string>{};
    if (PlayerController* pc = PlayerOnFoot()) {
        if (pc->shootModeStatus) SetShown(shootingControlsBtn, false);
        SetShown(pc->mobilePhone, true);
    }
    SetShown(mobilePhoneBtn, false);
    co_await WaitForSeconds(2);

    // The manager may have been destroyed during the 2 seconds, so the earlier pointer must not be
    // used.
    gm = GameManager::instance;
    SetShown(subtitle, true);
    SetHud(gm, false);
    // Lines play one after another: clips of 4, 3 and 5 seconds keep the subtitle panel up for 12
    // seconds. A clip without a matching subtitle shows an empty text, and an unset clip adds no
    // waiting time.
    for (size_t i = 0; i < callingAudioClips.size(); ++i) {
        const AudioClip clip = callingAudioClips[i];
        if (myAudio && clip) myAudio->PlayOneShot(clip);
        if (Text* t = SubtitleText()) t->text = i < lines.size() ? lines[i] : std::string();
        co_await WaitForSeconds(clip ? clip.length() : 0.0f);
    }
    SetShown(subtitle, false);
    SetHud(GameManager::instance, true);
    DropCall();
}

// Undoes what AttendCall and PlayCallAnim switched on, then starts the mission. The phone steps
// need a player on foot, while the music and the mission start need just the game manager.
void UIManager::DropCall() {
    GameManager* gm = GameManager::instance;
    if (PlayerController* pc = PlayerOnFoot()) {
        if (Animator* a = pc->animator()) {
            a->SetBool("AttendCall", false);
            a->SetLayerWeight(kPhoneCallLayer, 0);
        }
        callInProgress = false;
        if (pc->shootModeStatus) SetShown(shootingControlsBtn, true);
        SetShown(pc->mobilePhone, false);
    }
    if (!gm) return;
    // 0 switches the music back on after AttendCall switched it off with 1.
    gm->ActivateBGSFX(0);
    if (GamePlay_Bg)
        if (auto* music = GamePlay_Bg->GetComponent<AudioSource>()) music->volume = 1.0f;
    gm->StartLevel();
}

// ---- results ----

Routine UIManager::GameOverUI(bool status, float timeDelay) {
    // Everything but the music goes quiet as soon as the result is decided, before the delay runs.
    SetAllAudioMuted(true);
    KeepMusicPlaying();
    resultStatus = status;
    // Set before the wait, so that enemies hold their fire and kills stop counting while the
    // result is pending.
    if (GameManager::instance) GameManager::instance->gameOver = true;
    co_await WaitForSeconds(timeDelay);

    GameManager* gm = GameManager::instance;
    if (!gm) co_return;
    if (status) {
        gm->ResetLevelData(true);
        // levelNum keeps its value after the mission ends, so it can still be tested after the
        // reset. Winning mission 8 offers to erase the progress instead of showing the usual win
        // screen.
        if (gm->levelNum == 8) {
            PlayerPrefs::SetInt(ProgressKeys::GameCompleted, 1);
            SetShown(resetGameDataDialog, true);
        } else {
            SetShown(gameWinScreen, true);
        }
        UnlockNextLevel();
        const int reward = gm->levelStatsRef ? gm->levelStatsRef->cashReward : 0;
        PlayerPrefs::SetInt(ProgressKeys::CashReward,
                            SaturatingAdd(SaturatingAdd(inGameCashCount, reward),
                                          PlayerPrefs::GetInt(ProgressKeys::CashReward)));
        const std::string shown = std::string("$").append(std::to_string(reward));
        if (cashRewardTxt) cashRewardTxt->text = shown;
        if (cashRewardTxt1) cashRewardTxt1->text = shown;
        ShowCash();
    } else {
        SetShown(gameLoseScreen, true);
        SetShown(gm->activePlayer, false);
        gm->ResetLevelData(false);
    }
    // Time is frozen only after the delay above; WaitForSeconds counts game time and would not
    // finish at scale 0.
    Time::timeScale = 0;
    Settime = true;
    // A won mission must survive the app being killed on the result screen.
    PlayerPrefs::RequestFlush();
}

void UIManager::UnlockNextLevel() {
    const int done = PlayerPrefs::GetInt(ProgressKeys::LevelsDone);
    // Both counters move together: 3 missions done with mission 3 current becomes 4 and 4. Once
    // LevelsDone reaches 10, neither is raised here.
    if (done > 9) return;
    PlayerPrefs::SetInt(ProgressKeys::LevelsDone, done + 1);
    PlayerPrefs::SetInt(ProgressKeys::CurrentLevel, PlayerPrefs::GetInt(ProgressKeys::CurrentLevel) + 1);
}

// ---- leaving the scene ----

void UIManager::OnRestart() {
    PlayClick();
    if (GameManager::instance) GameManager::instance->gameOver = false;
    StartLoading("GamePlay3");
}

void UIManager::NextLevel() {
    PlayClick();
    PlayerPrefs::SetInt(ProgressKeys::CurrentLevel, PlayerPrefs::GetInt(ProgressKeys::CurrentLevel) + 1);
    StartLoading("GamePlay3");
}

void UIManager::GoToMainMenu() {
    PlayClick();
    StartLoading("Menu");
}

void UIManager::Store() {
    PlayClick();
    StartLoading("Store");
}

// Starting over clears the mission progress but leaves the saved cash alone. The preferences are
// saved before the reload begins.
void UIManager::AfterGameDecision(bool reset) {
    if (reset) {
        PlayerPrefs::SetInt(ProgressKeys::LevelsDone, 0);
        PlayerPrefs::SetInt(ProgressKeys::GameCompleted, 0);
        PlayerPrefs::SetInt(ProgressKeys::CurrentLevel, 0);
        PlayerPrefs::Save();
        StartLoading("GamePlay3");
    } else {
        // Declining after the last win must not leave the world frozen behind the result.
        GameManager* gm = GameManager::instance;
        // Resumes only behind a won result: gameOver is set, no mission is active and the player
        // is alive.
        if (gm && gm->gameOver && !gm->activeLevel && !gm->dead) Resume(false);
    }
    SetShown(resetGameDataDialog, false);
}

void UIManager::StartLoading(const std::string& scene) {
    // One load at a time: a second tap on a control while the first load runs does nothing.
    if (AsyncScene && !AsyncScene->isDone) return;
    StartRoutine(Loading(scene));
}

// The name is taken by value because the routine outlives the call that started it, and a
// reference could dangle.
Routine UIManager::Loading(std::string SceneToLoad) {
    // Pause and result screens hold the scale at 0. It is kept so that a failed load returns to
    // the same frozen screen.
    const float scaleBefore = Time::timeScale;
    Time::timeScale = 1;
    SetShown(loadingScreen, true);
    AsyncScene = SceneManager::LoadSceneAsync(SceneToLoad);
    if (!AsyncScene) {
        // The scene is not in this build: stay where we are rather than behind a loading screen forever.
        SetShown(loadingScreen, false);
        Time::timeScale = scaleBefore;
        co_return;
    }
    co_await WaitFor(AsyncScene);
}

}  // namespace nh
