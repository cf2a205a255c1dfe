// A phone player's first run: from the launch scene on a fresh save to a won first mission,
// with fingers on the screen only (no key, no mouse), every press at a place read from the
// HUD's own layout: the menus' buttons, the pause button, the phone, the move stick, the look
// area, the gun and fire buttons, two and three fingers down at once.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/input/Input.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/input/VirtualInput.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/nav/NavMeshHit.hpp"
#include "engine/nav/NavSystem.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/VirtualJoystick.hpp"
#include "game/combat/EnemyFireGroundedRobot.hpp"
#include "game/missions/GameManager.hpp"
#include "tests/content/scenes/MenuScenesFixture.hpp"

namespace nh::testing {

namespace {

constexpr int64_t kStick = 1, kLook = 2, kFire = 3, kTap = 4;

class TouchOnlyPlay : public MenuScenes {
protected:
    void SetUp() override {
        MenuScenes::SetUp();
        // As on a phone started with --touch: the density decides the controls' size.
        Input::SetTouchFirst(true);
        // A 20:9 phone at 400 dpi.
        ui->SetScreenSize(2400, 1080);
        ui->SetDisplayDpi(400);
        in_ = &engine().System<InputSystem>();
    }
    void TearDown() override {
        MenuScenes::TearDown();
        Input::SetTouchFirst(false);
    }

    GameManager& gm() { return *GameManager::instance; }
    UIManager& uim() { return *UIManager::instance; }
    GameObject* Hud(const char* name) { return FindIn(gm().mainCanvas->transform(), name); }
    Transform* Body() { return gm().mainPlayers->GetChild(0); }
    GameObject* Mission(int n) { return gm().mainLevels->GetChild(n)->gameObject(); }
    bool Won() { return uim().gameWinScreen && uim().gameWinScreen->activeInHierarchy(); }

    // A finger taps the centre of a shown control.
    void TapOn(GameObject* go) {
        ASSERT_TRUE(go && go->activeInHierarchy()) << (go ? go->name : "nothing");
        const Vector2 at = UISystem::CentreOf(go);
        in_->Inject(InputEvent::TouchBegan(kTap, at));
        StepFrames(2);
        in_->Inject(InputEvent::TouchEnded(kTap, at));
        StepFrames(2);
    }

    // The left thumb on the move stick, pushed toward `world` (flat) as the camera sees it.
    void Steer(const Vector3& direction) {
        Camera* cam = Camera::main();
        if (!cam) return;
        Vector3 f = cam->transform()->forward(), r = cam->transform()->right();
        f.y = r.y = 0;
        const Vector2 v = Vector2{Vector3::Dot(direction, r.normalized()), Vector3::Dot(direction, f.normalized())};
        GameObject* base = Hud("Base");
        auto* stick = Hud("MoveZone")->GetComponent<VirtualJoystick>();
        const float pixels = stick->radius * stick->canvasScale() * 1.3f;
        if (!stickDown_) {
            stickAt_ = UISystem::CentreOf(base);
            in_->Inject(InputEvent::TouchBegan(kStick, stickAt_));
            stickDown_ = true;
            // The thumb lands, then pushes: a move in the landing frame is not a drag yet.
            return;
        }
        const float m = std::max(1e-3f, v.magnitude());
        in_->Inject(InputEvent::TouchMoved(kStick, stickAt_ + v * (pixels / m)));
    }
    void ReleaseStick() {
        if (stickDown_) in_->Inject(InputEvent::TouchEnded(kStick, stickAt_));
        stickDown_ = false;
    }

    // The right thumb drags the look area by `delta` pixels, lifting and landing again near
    // its start when it runs out of room.
    void Look(Vector2 delta) {
        const Vector2 start = LookStart();
        if (!lookDown_ || (lookAt_ - start).magnitude() > 220) {
            if (lookDown_) in_->Inject(InputEvent::TouchEnded(kLook, lookAt_));
            lookAt_ = start;
            in_->Inject(InputEvent::TouchBegan(kLook, lookAt_));
            lookDown_ = true;
            return;
        }
        lookAt_ += delta;
        in_->Inject(InputEvent::TouchMoved(kLook, lookAt_));
    }
    void ReleaseLook() {
        if (lookDown_) in_->Inject(InputEvent::TouchEnded(kLook, lookAt_));
        lookDown_ = false;
    }
    // An empty spot of the look area, right of the middle: where nothing else takes the finger.
    Vector2 LookStart() {
        const Vector2 s = ui->screenSize();
        for (float y : {0.62f, 0.55f, 0.7f, 0.45f})
            for (float x : {0.62f, 0.55f, 0.7f}) {
                const Vector2 p{s.x * x, s.y * y};
                GameObject* hit = ui->RaycastTopmost(p);
                if (hit && hit->name == "LookArea") return p;
            }
        std::string seen;
        for (GameObject* g : ui->RaycastAll({s.x * 0.62f, s.y * 0.62f})) seen += g->name + " ";
        if (GameObject* look = FindIn(gm().mainCanvas->transform(), "LookArea")) {
            const Rect r = RectTransform::Of(look)->screenRect();
            seen += "; look area at " + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
                    std::to_string(r.height);
        } else {
            seen += "; no look area shown";
        }
        ADD_FAILURE() << "no free spot of the look area; at the first spot: " << seen;
        return {s.x * 0.6f, s.y * 0.6f};
    }

    static float Yaw(const Vector3& d) { return std::atan2(d.x, d.z) * Mathf::Rad2Deg; }
    // One look drag turning the camera toward `point`; the degrees of yaw left.
    float LookToward(const Vector3& point) {
        Transform* cam = Camera::main()->transform();
        const Vector3 d = point - cam->position();
        const float err = Mathf::DeltaAngle(Yaw(cam->forward()), Yaw(d));
        const float flat = std::max(0.1f, std::hypot(d.x, d.z));
        const float pitchErr = std::atan2(-d.y, flat) * Mathf::Rad2Deg - std::asin(-cam->forward().y) * Mathf::Rad2Deg;
        const Vector2 drag{Mathf::Clamp(err * pixelsPerDegree_ * 0.5f, -60.0f, 60.0f),
                           Mathf::Clamp(-pitchErr * pixelsPerDegree_ * 0.3f, -30.0f, 30.0f)};
        if (std::abs(drag.x) > 0.5f || std::abs(drag.y) > 0.5f) Look(drag);
        return err;
    }
    // Learns how far a drag turns the camera (and which way), as a player gets the feel of it.
    void LearnTheLook() {
        Transform* cam = Camera::main()->transform();
        Look({});
        StepFrames(1);
        const float before = Yaw(cam->forward());
        for (int i = 0; i < 5; ++i) {
            Look({20, 0});
            StepFrames(1);
        }
        StepFrames(3);
        const float turned = Mathf::DeltaAngle(before, Yaw(cam->forward()));
        ReleaseLook();
        StepFrames(2);
        ASSERT_GT(std::abs(turned), 1.0f) << "the look area turns the camera";
        pixelsPerDegree_ = 100.0f / turned;
    }

    // Walks the navmesh's route to `goal` with the stick, until within `within` metres.
    bool WalkTo(const Vector3& goal, float within, float maxSeconds, const std::function<bool()>& stop = {}) {
        NavMesh* mesh = engine().System<NavSystem>().navMesh();
        auto snap = [&](const Vector3& p) {
            NavMeshHit hit;
            return mesh && mesh->SamplePosition(p, 10, &hit) ? hit.position : p;
        };
        std::vector<Vector3> route;
        if (!mesh || !mesh->CalculatePath(snap(Body()->position()), snap(goal), &route)) route.clear();
        route.push_back(goal);
        size_t next = 0;
        Vector3 lastCheck = Body()->position();
        float checkClock = 1, sidestep = 0;
        int stuck = 0;
        bool arrived = false;
        for (float t = 0; t < maxSeconds; t += frameTime) {
            if (stop && stop()) break;
            const Vector3 p = Body()->position();
            if (std::hypot(goal.x - p.x, goal.z - p.z) < within) {
                arrived = true;
                break;
            }
            // Blocked by something the navmesh does not know: step aside, one way then the other.
            if ((checkClock -= frameTime) <= 0) {
                checkClock = 1;
                if (sidestep <= 0 && std::hypot(p.x - lastCheck.x, p.z - lastCheck.z) < 0.5f)
                    sidestep = 0.8f + 0.2f * float(++stuck % 4);
                lastCheck = p;
            }
            while (next + 1 < route.size() && std::hypot(route[next].x - p.x, route[next].z - p.z) < 1.5f) ++next;
            Vector3 d = route[next] - p;
            d.y = 0;
            d = d.normalized();
            if (sidestep > 0) {
                sidestep -= frameTime;
                const float s = stuck % 2 ? 1.0f : -1.0f;
                d = Vector3{d.z * s, 0, -d.x * s};
            }
            Steer(d);
            StepFrames(1);
            if (std::getenv("NH_TOUCH_DEBUG") && int(t / frameTime) % 30 == 0)
                std::fprintf(stderr, "t=%.1f pos=%.1f,%.1f next=%zu/%zu d=%.2f,%.2f axes=%.2f,%.2f\n", t, p.x, p.z, next,
                             route.size(), d.x, d.z, VirtualInput::GetAxis("HorizontalJoystick"),
                             VirtualInput::GetAxis("VerticalJoystick"));
        }
        ReleaseStick();
        StepFrames(2);
        return arrived;
    }

    GameObject* NearestEnemy() {
        GameObject* best = nullptr;
        float bestD = 1e9f;
        for (auto* e : Mission(0)->GetComponentsInChildren<EnemyFireGroundedRobot>(true)) {
            if (e->dead || !e->gameObject()->activeInHierarchy()) continue;
            const float d = Vector3::Distance(e->transform()->position(), Body()->position());
            if (d < bestD) bestD = d, best = e->gameObject();
        }
        return best;
    }

    // Shooting mode by its button, then the look thumb aims while the other holds FIRE.
    void ShootAt(GameObject* target, float seconds) {
        if (!shooting_) {
            TapOn(Hud("ShowShootingMode"));
            shooting_ = true;
        }
        Ref<GameObject> t(target);
        auto aim = [&] { return t ? t->transform()->position() + Vector3{0, 1.2f, 0} : Vector3{}; };
        for (int i = 0; i < 60 && std::abs(LookToward(aim())) > 3; ++i) StepFrames(1);
        GameObject* fire = Hud("FireBullet");
        ASSERT_TRUE(fire && fire->activeInHierarchy());
        in_->Inject(InputEvent::TouchBegan(kFire, UISystem::CentreOf(fire)));
        for (float s = 0; s < seconds && t && t->activeInHierarchy(); s += frameTime) {
            LookToward(aim());
            StepFrames(1);
        }
        in_->Inject(InputEvent::TouchEnded(kFire, UISystem::CentreOf(fire)));
        ReleaseLook();
        StepFrames(2);
    }

    InputSystem* in_ = nullptr;
    bool stickDown_ = false, lookDown_ = false, shooting_ = false;
    Vector2 stickAt_, lookAt_;
    float pixelsPerDegree_ = 4;
};

TEST_F(TouchOnlyPlay, FromLaunchToTheFirstMissionWonWithFingersAlone) {
    // The menus, by taps.
    Launch();
    ASSERT_EQ(Active(), "Launch");
    Tap("Accept");
    ASSERT_TRUE(WaitFor("Menu", 5));
    StepFrames(1);
    Tap("Collect");
    Tap("Play");
    ASSERT_TRUE(WaitFor("Store", 10));
    StepFrames(1);
    Tap("Continue");
    ASSERT_TRUE(WaitFor("GunSelection", 10));
    StepFrames(1);
    Tap("Continue");
    ASSERT_TRUE(WaitFor("GamePlay3", 10));
    StepFrames(2);
    const double landed = Time::timeAsDouble;
    Tap("Play", uim().landingInstructionPanel.get());
    AdvanceSeconds(0.5f);
    ASSERT_NE(GameManager::instance->activePlayer, nullptr);
    EXPECT_EQ(Input::lastDevice(), InputDevice::Touch);
    EXPECT_FALSE(Hud("KeyHints")) << "no key hints on a touch screen";

    // Every control a thumb wide at the phone's density.
    const float thumb = 9 / 25.4f * 400;
    for (const char* name : {"MoveZone", "Punch", "Kick", "Jump", "RollJump", "FlyControlMode", "Sprint", "ShowShootingMode",
                             "Pause"}) {
        GameObject* go = Hud(name);
        ASSERT_NE(go, nullptr) << name;
        const Rect r = RectTransform::Of(go)->screenRect();
        EXPECT_GE(std::min(r.width, r.height), thumb) << name;
    }

    // The pause button pauses and the pause screen's own button resumes.
    TapOn(Hud("Pause"));
    ASSERT_TRUE(uim().pauseScreen->activeInHierarchy());
    EXPECT_EQ(Time::timeScale, 0);
    Tap("Resume", uim().pauseScreen.get());
    ASSERT_FALSE(uim().pauseScreen->activeInHierarchy());
    EXPECT_EQ(Time::timeScale, 1);

    // The phone rings 40 s in; the green button answers it.
    ASSERT_TRUE(StepUntil([&] { return Hud("MobilePhone") != nullptr; }, int(45 / frameTime)));
    EXPECT_LT(Time::timeAsDouble - landed, 45);
    TapOn(Hud("MobilePhone"));
    ASSERT_TRUE(StepUntil([&] { return Mission(0)->activeSelf(); }, int(60 / frameTime))) << "the call ends, the job starts";

    // Walk to the safe house on the stick, then fight the gang that comes.
    GameObject* house = nullptr;
    for (Transform* c : Mission(0)->transform()->GetChild(0)->children())
        if (c->gameObject()->CompareTag("SafeCivilianIn")) house = c->gameObject();
    ASSERT_NE(house, nullptr);
    ASSERT_TRUE(WalkTo(house->transform()->position(), 1.5f, 180)) << "reached the safe house by the stick";
    ASSERT_TRUE(StepUntil([&] { return gm().levelObjectives[2] && gm().levelObjectives[2]->activeInHierarchy(); },
                          int(5 / frameTime)))
        << "the gang shows up";
    // The gang's arrival is told on the phone, the HUD put away meanwhile.
    auto hudUp = [&] { return gm().mainCanvas->isActiveAndEnabled(); };
    bool learned = false;
    int shots = 0;
    const double until = Time::timeAsDouble + 240;
    while (!Won() && Time::timeAsDouble < until) {
        GameObject* e = NearestEnemy();
        if (!e) break;
        Ref<GameObject> target(e);
        if (!hudUp()) {
            StepFrames(1);
            continue;
        }
        WalkTo(e->transform()->position(), 12, 60, [&] { return Won(); });
        if (Won() || !target) continue;
        if (!learned) {
            LearnTheLook();
            learned = true;
        }
        ShootAt(target.get(), 2);
        ++shots;
    }
    StepFrames(2);
    EXPECT_TRUE(Won()) << "the rescue is won";
    std::fprintf(stderr, "won after %d bursts of fire, %.0f s of play\n", shots, Time::timeAsDouble - landed);
    EXPECT_EQ(Input::lastDevice(), InputDevice::Touch) << "no key or mouse was ever used";
}

}  // namespace

}  // namespace nh::testing
