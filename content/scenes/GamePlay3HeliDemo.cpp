#include <cmath>
#include <string>

#include "content/scenes/GamePlay3Heli.hpp"
#include "content/scenes/GamePlay3Scene.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/input/VirtualInput.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UISystem.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/UIManager.hpp"
#include "game/player/GameControl.hpp"
#include "packages/driving/VehicleController.hpp"

namespace nh {
namespace {

// Boards the harbour helicopter, lifts off and flies west along the quay over the river, then
// hovers facing the parked car there and fires its rockets: a look at flight and at the pods.
// A still for a look: with `freeze`, time stops with the player at the parked helicopter's door
// ("parked"), over the harbour ("harbour") or just after the rockets reach the car ("rockets").
class HeliDemoBot : public Behaviour {
public:
    std::string freeze;
    void Start() override { StartRoutine(Play()); }

private:
    static void Tap(GameObject* go) {
        if (go && go->activeInHierarchy())
            Engine::Get().System<UISystem>().ClickAt(UISystem::CentreOf(go));
    }
    // One frame of flying toward `to` at `height`: turn, drive and lift on the flight axes.
    static float Steer(Transform* heli, Rigidbody* rb, const Vector3& to, float height, float stopAt) {
        Vector3 d = to - heli->position();
        d.y = 0;
        const float dist = d.magnitude();
        Vector3 f = heli->forward();
        f.y = 0;
        const float err =
            Mathf::DeltaAngle(std::atan2(f.x, f.z) * Mathf::Rad2Deg, std::atan2(d.x, d.z) * Mathf::Rad2Deg);
        VirtualInput::SetAxisValue("Horizontal", err > 6 ? 1.0f : err < -6 ? -1.0f : 0.0f);
        const float ahead = Vector3::Dot(rb->velocity(), f.normalized());
        float fwd = 0;
        if (std::fabs(err) < 30 && dist > stopAt + ahead * 1.2f)
            fwd = 1;
        else if (ahead > 1 && dist < stopAt + ahead * 1.2f)
            fwd = -1;
        VirtualInput::SetAxisValue("Vertical", fwd);
        const float y = heli->position().y, vy = rb->velocity().y;
        VirtualInput::SetAxisValue("Up/Down", y < height - 1 && vy < 4    ? 1.0f
                                              : y > height + 1 && vy > -3 ? -1.0f
                                                                          : 0.0f);
        return dist;
    }
    Routine Play() {
        co_await WaitForSeconds(0.4f);
        UIManager* ui = UIManager::instance;
        GameManager* gm = GameManager::instance;
        GameObject* heliGo = GameObject::Find("Helicopter");
        GameObject* car = GameObject::Find("QuayParkedCar");
        if (!ui || !gm || !heliGo || !car || !gm->activePlayer)
            co_return;
        if (auto* play = ui->landingInstructionPanel
                             ? ui->landingInstructionPanel->GetComponentInChildren<Button>()
                             : nullptr)
            Tap(play->gameObject());
        auto* v = heliGo->GetComponent<VehicleController>();
        GameObject* player = gm->activePlayer.get();
        player->GetComponent<Rigidbody>()->SetPosition(v->door->position() + Vector3{0, 0, 0.5f});
        co_await WaitForSeconds(0.5f);
        if (freeze == "parked") {
            Time::timeScale = 0;
            co_return;
        }
        if (GameControl* gc = GameControl::manager)
            Tap(gc->getInVehicle.get());
        co_await WaitForSeconds(1.0f);
        Transform* heli = heliGo->transform();
        auto* rb = heliGo->GetComponent<Rigidbody>();
        const Vector3 target = car->transform()->position();
        // Along the quay and over the river, high enough to see the harbour.
        const Vector3 river{-240, 0, GamePlay3Heli::kPadZ};
        for (float t = 0; Steer(heli, rb, river, 30, 5) > 20; t += Time::deltaTime) {
            if (freeze == "harbour" && t > 9) {
                Time::timeScale = 0;
                co_return;
            }
            co_await NextFrame();
        }
        // In front of the car, low, nose toward it.
        const Vector3 hold = target + Vector3{40, 0, 0};
        for (float t = 0; t < 30 && Steer(heli, rb, hold, target.y + 6, 2) > 4; t += Time::deltaTime)
            co_await NextFrame();
        for (float t = 0; t < 2.5f; t += Time::deltaTime) {
            Steer(heli, rb, target, target.y + 6, 1000);
            VirtualInput::SetAxisValue("Vertical", 0);
            co_await NextFrame();
        }
        Input::system().axes().SetButtonDown("Fire2");
        Ref<GameObject> carRef = car;
        float sinceHit = -1;
        for (float t = 0; t < 3; t += Time::deltaTime) {
            Steer(heli, rb, target, target.y + 6, 1000);
            VirtualInput::SetAxisValue("Vertical", 0);
            if (!carRef && sinceHit < 0)
                sinceHit = 0;
            if (sinceHit >= 0 && (sinceHit += Time::deltaTime) > 0.35f && freeze == "rockets") {
                Input::system().axes().SetButtonUp("Fire2");
                Time::timeScale = 0;
                co_return;
            }
            co_await NextFrame();
        }
        Input::system().axes().SetButtonUp("Fire2");
        for (const char* a : {"Horizontal", "Vertical", "Up/Down"}) VirtualInput::SetAxisZero(a);
    }
};

void Demo(Scene& s, const char* freeze) {
    GamePlay3Scene::Build(s);
    GameObject::Create("HeliDemoBot")->AddComponent<HeliDemoBot>()->freeze = freeze;
}

SceneRegistration reg("GamePlay3HeliDemo", [](Scene& s) { Demo(s, ""); });
SceneRegistration regParked("GamePlay3HeliParkedDemo", [](Scene& s) { Demo(s, "parked"); });
SceneRegistration regHarbour("GamePlay3HeliHarbourDemo", [](Scene& s) { Demo(s, "harbour"); });
SceneRegistration regRockets("GamePlay3HeliRocketsDemo", [](Scene& s) { Demo(s, "rockets"); });

}  // namespace
}  // namespace nh
