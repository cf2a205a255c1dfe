#include "content/scenes/GamePlay3Flight.hpp"

#include "content/scenes/GamePlay3Scene.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/VirtualInput.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Outline.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UISystem.hpp"
#include "engine/ui/VirtualButton.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/UIManager.hpp"
#include "game/player/FlyCameraSmoothFollow.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerFlyControlScriptX.hpp"
#include "game/player/ShakeObject.hpp"
#include "packages/driving/BodyControl.hpp"
#include "packages/driving/PlayerCamera.hpp"

namespace nh {

namespace {

const Color kSky{0.45f, 1.0f, 0.55f, 0.9f};
const Color kFace{0.05f, 0.07f, 0.14f, 0.6f};

GameObject* HoldButton(Transform* parent, const char* name, const char* caption, Vector2 pos, float size) {
    GameObject* go = GameObject::Create(name, parent);
    RectTransform::Of(go)->SetAnchor({1, 0}, pos, {size, size});
    auto* face = go->AddComponent<Image>();
    face->sprite = Sprite::Circle(128);
    face->color = kFace;
    auto* vb = go->AddComponent<VirtualButton>();
    vb->buttonName = name;
    vb->controlName = name;
    GameObject* ring = GameObject::Create("Ring", go->transform());
    RectTransform::Of(ring)->SetAnchor({0.5f, 0.5f}, {}, {size, size});
    auto* r = ring->AddComponent<Image>();
    r->sprite = Sprite::Ring(128, 9);
    r->color = kSky;
    r->raycastTarget = false;
    GameObject* label = GameObject::Create("Caption", go->transform());
    RectTransform::Of(label)->SetAnchor({0.5f, 0.5f}, {}, {size, 30});
    auto* t = label->AddComponent<Text>();
    t->text = caption;
    t->fontSize = 15;
    t->alignment = TextAnchor::MiddleCenter;
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    label->AddComponent<Outline>();
    return go;
}

// Hands the view to the flight camera while the character flies and back on landing, shows
// the rise and sink buttons in the air, and holds rise and sink from every device.
class FlightControls : public Behaviour {
public:
    Ref<PlayerFlyControlScriptX> fly;
    Ref<PlayerController> controller;
    Ref<FlyCameraSmoothFollow> flyCamera;
    Ref<PlayerCamera> walkCamera;
    Ref<GameObject> buttons;

    void Update() override {
        PlayerFlyControlScriptX* f = fly.get();
        const bool flying = f && f->flying == 1 && f->isActiveAndEnabled();
        if (GameObject* b = buttons.get(); b && b->activeSelf() != flying)
            b->SetActive(flying);
        if (PlayerController* pc = controller.get()) {
            pc->upFlyTrue(flying && VirtualInput::GetButton("FlyUp"));
            pc->downFlyTrue(flying && VirtualInput::GetButton("FlyDown"));
        }
        // Space climbs in the air: it must not leave a jump waiting for the landing.
        if (flying)
            PlayerControl::ConsumeJump();
        if (flying != wasFlying_)
            SwitchCamera(flying);
        wasFlying_ = flying;
    }

private:
    // The walking camera is left without a target in the air (the vehicle views re-enable it
    // whenever they have no fixed view), and gets its target back on landing.
    void SwitchCamera(bool flying) {
        if (FlyCameraSmoothFollow* fc = flyCamera.get())
            fc->SetEnabled(flying);
        PlayerCamera* walk = walkCamera.get();
        if (!walk)
            return;
        if (flying) {
            walkTarget_ = walk->target;
            walk->SetTarget(nullptr);
        } else {
            walk->SetTarget(walkTarget_.get());
            // Starts from behind the character, as the flight camera was.
            if (PlayerFlyControlScriptX* f = fly.get())
                walk->yaw = f->transform()->eulerAngles().y;
            walk->Snap();
        }
    }

    Ref<Transform> walkTarget_;
    bool wasFlying_ = false;
};

}  // namespace

PlayerFlyControlScriptX* GamePlay3Flight::Wire(GameManager& gm, GameObject& player) {
    auto* fly = player.AddComponent<PlayerFlyControlScriptX>();
    GameObject* rig = gm.CamersScript.get();
    FlyCameraSmoothFollow* flyCam = nullptr;
    if (rig) {
        flyCam = rig->AddComponent<FlyCameraSmoothFollow>();
        flyCam->SetEnabled(false);
        // After the walking camera's placement, so the jitter shows.
        rig->AddComponent<ShakeObject>()->shakeTimer = -1;
    }
    GameObject* buttons = nullptr;
    if (Canvas* hud = gm.mainCanvas.get()) {
        buttons = GameObject::Create("FlightControls", hud->transform());
        RectTransform::Of(buttons)->Stretch();
        HoldButton(buttons->transform(), "FlyUp", "UP", {-520, 190}, 84);
        HoldButton(buttons->transform(), "FlyDown", "DOWN", {-520, 80}, 84);
        buttons->SetActive(false);
    }
    auto* controls = player.AddComponent<FlightControls>();
    controls->fly = fly;
    controls->controller = player.GetComponent<PlayerController>();
    controls->flyCamera = flyCam;
    controls->walkCamera = rig ? rig->GetComponent<PlayerCamera>() : nullptr;
    controls->buttons = buttons;
    return fly;
}

namespace {

// Takes off by itself through the on-screen fly button, climbs over the roofs and flies on
// down the avenue, for a look at flight.
class FlightDemoBot : public Behaviour {
public:
    void Start() override { StartRoutine(Play()); }

private:
    Routine Play() {
        co_await WaitForSeconds(0.5f);
        if (UIManager* ui = UIManager::instance; ui && ui->landingInstructionPanel)
            if (auto* play = ui->landingInstructionPanel->GetComponentInChildren<Button>())
                Engine::Get().System<UISystem>().ClickAt(UISystem::CentreOf(play->gameObject()));
        co_await WaitForSeconds(1.0f);
        VirtualInput::SetButtonDown("FlyControlMode");
        co_await NextFrame();
        co_await NextFrame();
        VirtualInput::SetButtonUp("FlyControlMode");
        VirtualInput::SetButtonDown("FlyUp");
        co_await WaitForSeconds(2.5f);
        VirtualInput::SetButtonUp("FlyUp");
        // Pushed every frame: the on-screen stick writes its own value when touched.
        for (float t = 0; t < 1.5f; t += Time::deltaTime) {
            VirtualInput::SetAxisValue("VerticalJoystick", 1);
            co_await NextFrame();
        }
        VirtualInput::SetAxisZero("VerticalJoystick");
    }
};

SceneRegistration reg("GamePlay3FlightDemo", [](Scene& s) {
    GamePlay3Scene::Build(s);
    GameObject::Create("FlightDemoBot")->AddComponent<FlightDemoBot>();
});

}  // namespace

}  // namespace nh
