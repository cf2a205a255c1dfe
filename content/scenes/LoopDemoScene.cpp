#include "content/scenes/SceneRegistry.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"

namespace nh {
namespace {

// Turns its object and reports once a second, so a headless run shows the loop working.
class LoopDemoSpinner : public Behaviour {
public:
    float degreesPerSecond = 90;
    int reports = 0;
    void Update() override { transform()->Rotate(0, degreesPerSecond * Time::deltaTime, 0); }
    void Start() override { InvokeRepeating(&LoopDemoSpinner::Report, 1.0f, 1.0f); }
    void Report() {
        ++reports;
        Log::Info("loop demo: frame ", Time::frameCount, ", game time ", Time::time, " s, yaw ",
                  transform()->eulerAngles().y);
    }
};

void BuildLoopDemo(Scene&) {
    GameObject* root = GameObject::Create("Spinner");
    root->AddComponent<LoopDemoSpinner>();
}

SceneRegistration reg("LoopDemo", &BuildLoopDemo);

}  // namespace
}  // namespace nh
