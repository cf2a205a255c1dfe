#include "content/scenes/GamePlay3Fight.hpp"

#include "content/missions/FightHud.hpp"
#include "content/models/ModelLibrary.hpp"
#include "content/models/PlayerParts.hpp"
#include "content/sounds/SoundLibrary.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/VirtualInput.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/missions/GameManager.hpp"
#include "game/player/PlayerController.hpp"
#include "packages/driving/GameUiController.hpp"
#include "packages/driving/OnFootControlPanel.hpp"
#include "packages/driving/PlayerCamera.hpp"

namespace nh {

namespace {

// The fire button's release from any device stops the minigun (the controller leaves
// "MiniGunFire" up on release). Keys, mouse and pad fire only in shooting mode, as the
// on-screen fire button can only be pressed there.
class FireButtonRelay : public Behaviour {
public:
    Ref<PlayerController> controller;

    void Update() override {
        PlayerController* pc = controller.get();
        if (!pc)
            return;
        pc->enableShooting = pc->shootModeStatus;
        if (VirtualInput::GetButtonUp("FireBullet"))
            pc->StopGatling();
    }
};

// One effect of each surface kept out of play; the controller copies it at each hit.
Ref<ParticleSystem> EffectOf(Transform* holder, const Template& effect) {
    GameObject* go = Instantiate(effect, {}, {}, holder);
    return go->GetComponentInChildren<ParticleSystem>(true);
}

}  // namespace

PlayerController* GamePlay3Fight::Arm(GameObject& player, PlayerCamera* camera) {
    auto* pc = player.GetComponent<PlayerController>();
    if (!pc)
        pc = player.AddComponent<PlayerController>();
    pc->mainCharacter = player.transform();
    if (!pc->myAudio)
        pc->myAudio = player.GetComponent<AudioSource>();
    if (auto* parts = player.GetComponent<PlayerParts>()) {
        pc->weaponsList = parts->weapons;
        pc->punchCollider = parts->punchCollider;
        pc->kickCollider = parts->kickCollider;
        pc->targetHitPoint = parts->targetHitPoint;
        pc->dummyUperRotation = parts->dummyUperRotation;
        pc->playerUperBody = parts->upperBody;
        pc->missleSpawnPoint = parts->missleSpawnPoint;
        if (!pc->mobilePhone)
            pc->mobilePhone = parts->mobilePhone;
    }
    // The spine bends about its own x axis, like the camera's pitch.
    pc->rotateUpperBody = true;
    pc->missile = &ModelLibrary::Rocket();
    pc->cashCivilian = &ModelLibrary::CashPickup();
    pc->meleeAttackSwap = SoundLibrary::Get("punch_swing");

    // Under an inactive holder, so the originals neither play nor remove themselves.
    GameObject* effects = GameObject::Create("ImpactEffects");
    effects->SetActive(false);
    pc->ps_Dirt = EffectOf(effects->transform(), ModelLibrary::ImpactDirt());
    pc->ps_Wood = EffectOf(effects->transform(), ModelLibrary::ImpactWood());
    pc->ps_Metal = EffectOf(effects->transform(), ModelLibrary::ImpactMetal());
    pc->ps_Concrete = EffectOf(effects->transform(), ModelLibrary::ImpactConcrete());

    pc->playerCam = camera;
    return pc;
}

PlayerController* GamePlay3Fight::Wire(GameManager& gm, GameObject& player) {
    GameObject* rig = gm.CamersScript.get();
    PlayerController* pc = Arm(player, rig ? rig->GetComponent<PlayerCamera>() : nullptr);
    player.AddComponent<FireButtonRelay>()->controller = pc;
    if (GameUiController* ui = gm.gameUiController.get())
        if (OnFootControlPanel* panel = ui->onFootPanel.get()) {
            pc->shootingControls = panel->shootingControls;
            pc->btnkick = panel->kickButton;
            pc->btnPunch = panel->punchButton;
            pc->btnJumpRole = panel->rollJumpButton;
        }

    if (Canvas* hud = gm.mainCanvas.get())
        FightHud::Build(hud->transform(), pc);
    return pc;
}

}  // namespace nh
