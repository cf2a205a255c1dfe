/*
 * Plays the mission flow unattended as one coroutine, mixing simulated UI taps with direct calls
 * on the two mission managers. After a short wait it leaves the landing panel, then either rings
 * and answers the phone or starts a mission and feeds its counters until it stops running.
 */
#include "content/missions/MissionDemoBot.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UISystem.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/UIManager.hpp"

namespace nh {

void MissionDemoBot::Start() { StartRoutine(Play()); }

void MissionDemoBot::Tap(GameObject* button) {
    if (!button || !button->activeInHierarchy()) return;
    Engine::Get().System<UISystem>().ClickAt(UISystem::CentreOf(button));
}

Routine MissionDemoBot::Play() {
    // The manager singletons are read only after this pause; if either is still unset, the demo
    // ends with a warning.
    co_await WaitForSeconds(0.5f);
    UIManager* ui = UIManager::instance;
    GameManager* gm = GameManager::instance;
    if (!ui || !gm) {
        Log::Warning("MissionDemoBot: no mission managers in this scene");
        co_return;
    }
    if (ui->landingInstructionPanel)
        if (auto* play = ui->landingInstructionPanel->GetComponentInChildren<Button>()) Tap(play->gameObject());
    co_await WaitForSeconds(0.3f);

    if (act == Act::AnswerCall) {
        ui->RequestForCall();
        co_await WaitForSeconds(1.0f);
        Tap(ui->mobilePhoneBtn.get());
        co_return;
    }
    // The win: the mission is switched on as its call would, and its rule is met.
    gm->SetLevelData(mission);
    gm->StartLevel();
    co_await WaitForSeconds(0.5f);
    // At most ten rounds, about 2 s, so a mission that neither counter can finish does not hold
    // the coroutine forever.
    for (int i = 0; i < 10 && gm->missionRunning(); ++i) {
        gm->killingGangstarCount();
        gm->DestoryPoliceCarCount();
        co_await WaitForSeconds(0.2f);
    }
}

}  // namespace nh
