#include <vector>

#include "content/city/CityBuilder.hpp"
#include "content/models/ModelLibrary.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Camera.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace nh {
namespace {

// Parks a car on the avenue, shoots it with the player's bullets until it goes up, and does it
// again a little further along every few seconds, so any frame shows a car exploding or burning.
class CombatDemoDriver : public Behaviour {
public:
    Vector3 street;
    float period = 5;
    float fireRate = 0.08f;

    void Update() override {
        const float t = Time::time;
        if (t >= nextCar_) {
            const Template& model = round_ % 3 == 1 ? ModelLibrary::PoliceCar()
                                                    : (round_ % 3 == 2 ? ModelLibrary::Van() : ModelLibrary::Saloon());
            target_ = Instantiate(model, street + Vector3{0, 0.05f, 9.0f * float(round_ % 2)}, Quaternion::Euler(0, 90, 0));
            // A neighbour for the blast to throw.
            Instantiate(ModelLibrary::SportsCar(), street + Vector3{-5.5f, 0.05f, 9.0f * float(round_ % 2) + 1.5f},
                        Quaternion::Euler(0, 80, 0));
            ++round_;
            nextCar_ = t + period;
            nextShot_ = t + 1.2f;
        }
        if (target_ && t >= nextShot_) {
            nextShot_ = t + fireRate;
            const Vector3 aim = target_->transform()->position() + Vector3{0, 0.9f, 0};
            const Vector3 from = aim + Vector3{3, 0.4f, -14};
            Instantiate(ModelLibrary::Bullet(), from, Quaternion::LookRotation((aim - from).normalized()));
        }
    }

private:
    Ref<GameObject> target_;
    float nextCar_ = 0.5f, nextShot_ = 1e9f;
    int round_ = 0;
};

void Build(Scene&) {
    CityBuilder::Build();
    const Vector3 street{49.5f, 0.1f, -10};
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    auto* c = cam->AddComponent<Camera>();
    c->fieldOfView = 55;
    c->farClipPlane = 1500;
    cam->transform()->SetPosition(street + Vector3{9, 4.5f, -16});
    cam->transform()->LookAt(street + Vector3{-1, 1.2f, 4});
    GameObject::Create("CombatDemo")->AddComponent<CombatDemoDriver>()->street = street;
}

SceneRegistration reg("CombatDemo", &Build);

}  // namespace
}  // namespace nh
