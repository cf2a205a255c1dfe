#include <string>

#include "content/scenes/GamePlay3Scene.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/VirtualInput.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UISystem.hpp"
#include "game/missions/DataHolderScript.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/UIManager.hpp"
#include "game/player/PlayerController.hpp"

namespace nh {
namespace {

// Plays the first moves of a fight by itself, through the on-screen buttons' names, and holds
// the moment still for a look: a gun drawn and fired ("GamePlay3FightDemo0" to "...4", by
// weapon index, every gun owned), or a punch mid-swing ("GamePlay3PunchDemo").
class FightDemoBot : public Behaviour {
public:
    int weapon = -1;  // -1: the punch

    void Start() override { StartRoutine(Play()); }

private:
    static Routine Press(const char* button) {
        VirtualInput::SetButtonDown(button);
        co_await NextFrame();
        co_await NextFrame();
        VirtualInput::SetButtonUp(button);
        co_await NextFrame();
    }

    Routine Play() {
        co_await WaitForSeconds(0.5f);
        UIManager* ui = UIManager::instance;
        if (!ui) {
            Log::Warning("FightDemoBot: no UI manager in this scene");
            co_return;
        }
        if (ui->landingInstructionPanel)
            if (auto* play = ui->landingInstructionPanel->GetComponentInChildren<Button>())
                Engine::Get().System<UISystem>().ClickAt(UISystem::CentreOf(play->gameObject()));
        co_await WaitForSeconds(1.0f);
        if (weapon < 0) {
            // Turned side-on to the camera, so the arm's reach shows.
            if (PlayerController* p = PlayerController::instance)
                p->transform()->Rotate(0, 90, 0);
            co_await Press("Punch");
            // Held near the fist's furthest reach, a third of the way through the move.
            PlayerController* pc = PlayerController::instance;
            Animator* a = pc ? pc->animator() : nullptr;
            if (a)
                co_await WaitUntil([a] {
                    return a->GetCurrentStateName(1) == "CrossPunch" &&
                           a->GetCurrentAnimatorStateInfo(1).normalizedTime >= 0.3f;
                });
            // Slow frames overshoot the moment: put the move back on it before holding still.
            if (a)
                a->Play("CrossPunch", 1, 0.34f);
            Time::timeScale = 0;
            co_return;
        }
        if (auto* holder = FindObjectOfType<DataHolderScript>(true))
            holder->weaonHolder = {1, 2, 3, 4};
        co_await Press("ShowShootingMode");
        PlayerController* pc = PlayerController::instance;
        for (int i = 0; i < 5 && pc && pc->weaponCounter != weapon; ++i) co_await Press("SwitchWeapon");
        co_await WaitForSeconds(0.5f);
        VirtualInput::SetButtonDown("FireBullet");
        co_await WaitForSeconds(weapon == 4 ? 0.45f : 0.6f);
        Time::timeScale = 0;
    }
};

void Demo(Scene& scene, int weapon) {
    GamePlay3Scene::Build(scene);
    GameObject::Create("FightDemoBot")->AddComponent<FightDemoBot>()->weapon = weapon;
}

SceneRegistration reg0("GamePlay3FightDemo0", [](Scene& s) { Demo(s, 0); });
SceneRegistration reg1("GamePlay3FightDemo1", [](Scene& s) { Demo(s, 1); });
SceneRegistration reg2("GamePlay3FightDemo2", [](Scene& s) { Demo(s, 2); });
SceneRegistration reg3("GamePlay3FightDemo3", [](Scene& s) { Demo(s, 3); });
SceneRegistration reg4("GamePlay3FightDemo4", [](Scene& s) { Demo(s, 4); });
SceneRegistration regPunch("GamePlay3PunchDemo", [](Scene& s) { Demo(s, -1); });

}  // namespace
}  // namespace nh
