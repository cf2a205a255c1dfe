// The motorbike, the tank and the helicopter with fingers alone: walked up to on the on-screen
// stick, boarded by GET IN, driven or flown a distance on their own on-screen controls, their
// weapons fired, and left by GET OUT; no key, mouse or pad event on the way. While the
// helicopter hovers, its controls and read-outs are checked for room at phone sizes.
#include <cmath>
#include <string>
#include <vector>

#include "engine/input/Input.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/VirtualJoystick.hpp"
#include "game/vehicles/HeliController.hpp"
#include "game/vehicles/HeliWeapons.hpp"
#include "game/vehicles/TankController.hpp"
#include "packages/driving/VehicleController.hpp"
#include "packages/minimap/MiniMapCanvas.hpp"
#include "tests/content/scenes/PlayerHands.hpp"

namespace nh::testing {

// The shared mission loop is instantiated in the scene binary, not here.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MissionPlayTest);

namespace {

constexpr int kStick = 7;

class VehicleTouchTest : public PlayerHandsTest {
protected:
    static float Heading(Transform* t) {
        const Vector3 f = t->forward();
        return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
    }
    static float Flat(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
    VirtualJoystick* StickOf(const char* zone) {
        GameObject* go = Hud(zone);
        return go ? go->GetComponent<VirtualJoystick>() : nullptr;
    }
    // The thumb on a stick, pushed `v` (x right, y up, at most 1) of the way to its rim; it lands
    // on the stick's ring first, as a thumb does.
    void Push(VirtualJoystick* stick, Vector2 v) {
        ASSERT_TRUE(stick && stick->gameObject()->activeInHierarchy());
        if (!stickDown_) {
            stickAt_ = UISystem::CentreOf(stick->background->gameObject());
            Touch(kStick, stickAt_, true);
            stickDown_ = true;
            StepFrames(1);
        }
        Inject(InputEvent::TouchMoved(kStick, stickAt_ + v * (stick->radius * stick->canvasScale() * 1.3f)));
    }
    void LetGoOfTheStick() {
        if (stickDown_) Touch(kStick, stickAt_, false);
        stickDown_ = false;
        StepFrames(2);
    }

    // Walks on the on-foot stick, steered against the camera, into the vehicle's entry.
    void WalkInto(VehicleController* v) {
        VirtualJoystick* stick = StickOf("MoveZone");
        for (int frame = 0; frame < 30 * 20 && Driver()->nearVehicle() != v; ++frame) {
            Vector3 d = v->door->position() - Character()->transform()->position();
            Transform* cam = Camera::main()->transform();
            Vector3 f = cam->forward(), r = cam->right();
            d.y = f.y = r.y = 0;
            Vector2 push{Vector3::Dot(d, r.normalized()), Vector3::Dot(d, f.normalized())};
            push = push * (1.0f / std::max(1e-3f, push.magnitude()));
            ASSERT_NO_FATAL_FAILURE(Push(stick, push));
            StepFrames(1);
        }
        LetGoOfTheStick();
        ASSERT_EQ(Driver()->nearVehicle(), v) << "walked into its entry";
    }
    // Taps GET IN and waits the two seconds the controls take to hand over.
    void GetIn(VehicleController* v, const char* panel) {
        Tap(Hud("GetInVehicle"));
        StepFrames(3);
        ASSERT_EQ(Driver()->currentVehicle(), v) << "seated";
        EXPECT_TRUE(Hud(panel)->activeInHierarchy());
        AdvanceFor(2.1, true);
        ASSERT_EQ(gm().activePlayer.get(), v->gameObject());
    }
    void ExpectOutBeside(VehicleController* v, const char* panel) {
        EXPECT_EQ(Driver()->currentVehicle(), nullptr) << "out";
        EXPECT_EQ(gm().activePlayer.get(), Character());
        EXPECT_FALSE(Hud(panel)->activeInHierarchy());
        EXPECT_LT(Flat(Character()->transform()->position(), v->transform()->position()), 6.0f) << "standing beside it";
        // Getting in again waits three seconds after getting out.
        AdvanceFor(3.1, true);
    }
    // Puts the character a few steps from the vehicle's door (the trip across town is the
    // route tests' business).
    void StandNear(VehicleController* v, Vector3 away) {
        const Vector3 at = v->door->position() + away;
        Character()->transform()->SetPosition({at.x, v->transform()->position().y + 0.1f, at.z});
        Physics::SyncTransforms();
        StepFrames(10);
    }
    // Holds the on-screen pedals and steering of a car or bike toward `goal`, until `metres`
    // from where it started; then brakes to a stand.
    void Ride(VehicleController* v, const Vector3& goal, float metres) {
        Transform* t = v->transform();
        const Vector3 start = t->position();
        for (int frame = 0; frame < 30 * 30 && Flat(t->position(), start) < metres; ++frame) {
            const Vector3 d = goal - t->position();
            const float turn = Mathf::DeltaAngle(Heading(t), std::atan2(d.x, d.z) * Mathf::Rad2Deg);
            Finger(1, "Accelerate", v->body()->velocity().magnitude() < 9);
            Finger(2, "SteerLeft", turn < -4);
            Finger(3, "SteerRight", turn > 4);
            StepFrames(1);
        }
        Finger(1, "Accelerate", false);
        Finger(2, "SteerLeft", false);
        Finger(3, "SteerRight", false);
        EXPECT_GE(Flat(t->position(), start), metres) << "rode as far";
        for (int frame = 0; frame < 30 * 8 && v->body()->velocity().magnitude() > 0.4f; ++frame) {
            Finger(4, "BrakeReverse", Vector3::Dot(v->body()->velocity(), t->forward()) > 0.3f);
            StepFrames(1);
        }
        Finger(4, "BrakeReverse", false);
        StepFrames(10);
    }

    // The helicopter's controls and read-outs, the HUD's top row and the mini-map: each whole on
    // the screen, none over another, and the read-outs' words inside their boxes.
    void ExpectHeliLayoutFits(int w, int h) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        engine().System<UISystem>().SetScreenSize(w, h);
        StepFrames(2);
        std::vector<std::pair<std::string, Rect>> heli, hud;
        // The stick by its ring: the zone round it that takes the thumb is not drawn.
        heli.push_back({"HeliStick", StickOf("HeliStick")->background->screenRect()});
        for (const char* name : {"HeliTurnLeft", "HeliTurnRight", "HeliLift", "HeliDescend", "HeliGun", "HeliRockets",
                                 "HeliGetOut", "HeliCamera", "HeliReadout", "HeliLandFirst"}) {
            GameObject* go = Hud(name);
            ASSERT_TRUE(go && go->activeInHierarchy()) << name;
            heli.push_back({name, RectTransform::Of(go)->screenRect()});
        }
        for (const char* name : {"CashBox", "Health", "Kills", "Pause", "Clock"})
            if (GameObject* go = Hud(name); go && go->activeInHierarchy()) hud.push_back({name, RectTransform::Of(go)->screenRect()});
        if (MiniMapCanvas* map = gm().miniMapCanvas.get())
            for (RectTransform* rt : map->gameObject()->GetComponentsInChildren<RectTransform>())
                if (rt->gameObject()->name == "MiniMap") hud.push_back({"MiniMap", rt->screenRect()});
        auto apart = [](const Rect& a, const Rect& b) {
            return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
        };
        for (size_t i = 0; i < hud.size(); ++i)
            for (size_t j = i + 1; j < hud.size(); ++j)
                EXPECT_TRUE(apart(hud[i].second, hud[j].second)) << hud[i].first << " over " << hud[j].first << " at " << size;
        for (size_t i = 0; i < heli.size(); ++i) {
            const Rect& r = heli[i].second;
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= float(w) && r.y + r.height <= float(h))
                << heli[i].first << " off the screen at " << size;
            for (size_t j = i + 1; j < heli.size(); ++j)
                EXPECT_TRUE(apart(r, heli[j].second)) << heli[i].first << " over " << heli[j].first << " at " << size;
            for (const auto& [name, other] : hud)
                EXPECT_TRUE(apart(r, other)) << heli[i].first << " over " << name << " at " << size;
        }
        const Rect panel = RectTransform::Of(Hud("HeliReadout"))->screenRect();
        for (Text* t : Hud("HeliReadout")->GetComponentsInChildren<Text>()) {
            const std::string where = t->gameObject()->name + " \"" + t->text + "\" at " + size;
            const Rect r = RectTransform::Of(t->gameObject())->screenRect();
            EXPECT_TRUE(r.x >= panel.x - 0.5f && r.x + r.width <= panel.x + panel.width + 0.5f && r.y >= panel.y - 0.5f &&
                        r.y + r.height <= panel.y + panel.height + 0.5f)
                << where << " outside its panel";
            // Every letter shown, on one line.
            std::string shown, whole;
            const std::vector<std::string> lines = t->Lines();
            for (const std::string& l : lines) shown += l;
            for (char ch : t->text) if (ch != ' ') whole += ch;
            std::erase(shown, ' ');
            EXPECT_EQ(lines.size(), 1u) << where;
            EXPECT_EQ(shown, whole) << where;
        }
    }

    bool stickDown_ = false;
    Vector2 stickAt_;
};

}  // namespace

TEST_F(VehicleTouchTest, TheBikeTheTankAndTheHelicopterByFingersAlone) {
    Input::SetTouchFirst(true);
    Load();
    AdvanceTo(0.5);
    Tap(ui().landingInstructionPanel->GetComponentInChildren<Button>()->gameObject());
    ASSERT_TRUE(HudShown());

    {
        SCOPED_TRACE("the motorbike in the car park");
        GameObject* go = GameObject::Find("ParkedBike");
        ASSERT_NE(go, nullptr);
        auto* bike = go->GetComponent<VehicleController>();
        StandNear(bike, go->transform()->right() * -4.0f);
        ASSERT_NO_FATAL_FAILURE(WalkInto(bike));
        ASSERT_NO_FATAL_FAILURE(GetIn(bike, "DrivingControls"));
        EXPECT_FALSE(Hud("VehicleFire")->activeInHierarchy()) << "the bike carries no gun";
        const Vector3 start = go->transform()->position();
        ASSERT_NO_FATAL_FAILURE(Ride(bike, start + go->transform()->forward() * 200.0f, 25));
        EXPECT_LT(bike->body()->velocity().magnitude(), 0.6f) << "braked to a stand";
        Tap(Hud("GetOut"));
        StepFrames(4);
        ExpectOutBeside(bike, "DrivingControls");
    }
    {
        SCOPED_TRACE("the tank in the base");
        GameObject* go = GameObject::Find("Tank");
        ASSERT_NE(go, nullptr);
        auto* tank = go->GetComponent<TankController>();
        StandNear(tank, go->transform()->right() * -6.0f);
        ASSERT_NO_FATAL_FAILURE(WalkInto(tank));
        ASSERT_NO_FATAL_FAILURE(GetIn(tank, "TankControls"));
        // Out toward the gate, on its own buttons.
        const Vector3 start = go->transform()->position(), gate{-388, 0, 158};
        Transform* t = go->transform();
        for (int frame = 0; frame < 30 * 40 && Flat(t->position(), start) < 30; ++frame) {
            const float turn =
                Mathf::DeltaAngle(Heading(t), std::atan2(gate.x - t->position().x, gate.z - t->position().z) * Mathf::Rad2Deg);
            Finger(2, "TankSteerLeft", turn < -3);
            Finger(3, "TankSteerRight", turn > 3);
            Finger(1, "TankThrottle", std::fabs(turn) < 40);
            StepFrames(1);
        }
        Finger(1, "TankThrottle", false);
        Finger(2, "TankSteerLeft", false);
        Finger(3, "TankSteerRight", false);
        EXPECT_GE(Flat(t->position(), start), 30) << "drove out";
        for (int frame = 0; frame < 30 * 6 && tank->body()->velocity().magnitude() > 0.5f; ++frame) {
            Finger(4, "TankReverse", Vector3::Dot(tank->body()->velocity(), t->forward()) > 0.3f);
            StepFrames(1);
        }
        Finger(4, "TankReverse", false);
        StepFrames(10);
        GameObject* before = tank->lastMissile();
        Tap(Hud("TankFireMissile"));
        EXPECT_NE(tank->lastMissile(), before) << "the gun fired";
        AdvanceFor(1, true);
        Tap(Hud("TankGetOut"));
        StepFrames(4);
        ExpectOutBeside(tank, "TankControls");
    }
    {
        SCOPED_TRACE("the helicopter on the quay");
        GameObject* go = GameObject::Find("Helicopter");
        ASSERT_NE(go, nullptr);
        auto* seat = go->GetComponent<VehicleController>();
        auto* flight = go->GetComponent<HeliController>();
        auto* weapons = go->GetComponentInChildren<HeliWeapons>();
        ASSERT_TRUE(seat && flight && weapons);
        Vector3 away = seat->door->position() - go->transform()->position();
        away.y = 0;
        StandNear(seat, away.normalized() * 5.0f);
        ASSERT_NO_FATAL_FAILURE(WalkInto(seat));
        ASSERT_NO_FATAL_FAILURE(GetIn(seat, "HeliControls"));
        Transform* t = go->transform();
        const Vector3 pad = t->position();
        Rigidbody* body = go->GetComponent<Rigidbody>();

        Finger(1, "HeliLift", true);
        ASSERT_TRUE(StepUntil([&] { return t->position().y > pad.y + 12; }, 30 * 10)) << "climbed on LIFT";
        Finger(1, "HeliLift", false);
        // Forward on the stick along the quay, holding the height with LIFT.
        for (int frame = 0; frame < 30 * 20 && Flat(t->position(), pad) < 35; ++frame) {
            ASSERT_NO_FATAL_FAILURE(Push(StickOf("HeliStick"), {0, 1}));
            Finger(1, "HeliLift", t->position().y < pad.y + 10 && body->velocity().y < 2);
            StepFrames(1);
        }
        LetGoOfTheStick();
        Finger(1, "HeliLift", false);
        EXPECT_GE(Flat(t->position(), pad), 35) << "flew along the quay";
        AdvanceFor(2, true);

        const int bullets = weapons->Bullets, rockets = weapons->Rockets;
        Finger(2, "HeliGun", true);
        StepFrames(15);
        Finger(2, "HeliGun", false);
        Finger(3, "HeliRockets", true);
        StepFrames(15);
        Finger(3, "HeliRockets", false);
        EXPECT_LT(weapons->Bullets, bullets) << "the gun fired";
        EXPECT_LT(weapons->Rockets, rockets) << "rockets fired";

        // GET OUT in the air waits for the ground and says so.
        Tap(Hud("HeliGetOut"));
        StepFrames(2);
        ASSERT_EQ(Driver()->currentVehicle(), seat) << "nobody gets out in the air";
        ASSERT_TRUE(Hud("HeliLandFirst")->activeInHierarchy());
        // Phones at 400 dpi in portrait and landscape, and a desktop window.
        engine().System<UISystem>().SetDisplayDpi(400);
        for (auto [w, h] : {std::pair{720, 1280}, std::pair{1080, 2400}, std::pair{2400, 1080}})
            ExpectHeliLayoutFits(w, h);
        engine().System<UISystem>().SetDisplayDpi(96);
        ExpectHeliLayoutFits(1280, 720);

        // Down on DESCEND, in pulses; on touching down the asked-for GET OUT happens.
        for (int frame = 0; frame < 30 * 30 && Driver()->currentVehicle() == seat; ++frame) {
            Finger(4, "HeliDescend", !flight->grounded() && body->velocity().y > -2.5f);
            StepFrames(1);
        }
        Finger(4, "HeliDescend", false);
        StepFrames(4);
        EXPECT_TRUE(flight->grounded()) << "landed";
        ExpectOutBeside(seat, "HeliControls");
    }
    EXPECT_EQ(Input::lastDevice(), InputDevice::Touch) << "fingers only";
    Input::SetTouchFirst(false);
}

}  // namespace nh::testing
