#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

namespace nh {

class AsyncOperation;
class AudioSource;
class PlayerController;
class Text;

// The screen side of the open world: cash, hit flash, pause, the mission phone call, the
// win and loss screens with the reward and unlocking, the reset question and the loading
// screen. Lives on the game manager's object.
class UIManager : public Behaviour {
public:
    // The running UI manager.
    static inline UIManager* instance = nullptr;
    // Set when a result screen is shown; the play timer takes it.
    static inline bool Settime = false;

    Ref<GameObject> pauseScreen;
    Ref<GameObject> loadingScreen;
    Ref<GameObject> gameWinScreen;
    Ref<GameObject> gameLoseScreen;
    // The question whether to start all missions again.
    Ref<GameObject> resetGameDataDialog;
    // The hit flash overlay.
    Ref<GameObject> damageSprite;
    std::vector<Ref<GameObject>> disableBtn;
    // The ringing phone button; its audio source is the ring tone.
    Ref<GameObject> mobilePhoneBtn;
    Ref<GameObject> shootingControlsBtn;
    Ref<GameObject> landingInstructionPanel;
    Ref<GameObject> landingText;
    Ref<Text> cashTextBox;
    // The background music object; carries an audio source.
    Ref<GameObject> GamePlay_Bg;
    AudioClip clickSound;
    std::vector<Ref<AudioSource>> stopAudiosList;
    // The lines of the call in progress.
    std::vector<AudioClip> callingAudioClips;
    Ref<AudioSource> audioSource;
    Ref<Text> cashRewardTxt;
    Ref<Text> cashRewardTxt1;
    // The subtitle panel; its text is on the first child of its first child.
    Ref<GameObject> subtitle;
    // The outcome of the result in progress: true = won.
    bool resultStatus = false;
    // The load started by Loading.
    std::shared_ptr<AsyncOperation> AsyncScene;
    // A call was answered and not yet dropped.
    bool callInProgress = false;
    // Plays clicks and the spoken lines.
    Ref<AudioSource> myAudio;
    // Cash earned since the scene was loaded.
    int inGameCashCount = 0;

    ~UIManager() override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowCash();
    void AddCivilianKillCash(int cashAmt);
    void AddCivilianKillCashPickup(int cashAmt);
    void EnableDamageSprite();
    void disableSprite();

    void RequestForCall();
    void AttendCall();
    void CallNotAttended();
    void DropCall();
    Routine PlayCallAnim(int levelNum);

    // The result routine; started on the game manager's object.
    Routine GameOverUI(bool status, float timeDelay);
    void UnlockNextLevel();

    void OnPause();
    void OnResume();
    void OnRestart();
    void NextLevel();
    void GoToMainMenu();
    void Store();
    void AfterGameDecision(bool reset);
    Routine Loading(std::string SceneToLoad);

    // The subtitle panel's text, or null.
    Text* SubtitleText() const;

private:
    void PlayClick();
    void SetAllAudioMuted(bool mute);
    void KeepMusicPlaying();
    void StartLoading(const std::string& scene);
    void Resume(bool click);
    PlayerController* PlayerOnFoot() const;
    AudioSource* RingTone() const;
};

}  // namespace nh
