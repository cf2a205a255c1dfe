#include <SDL.h>

#include <cstdio>

#include "engine/input/Input.hpp"
#include "engine/input/InputBindings.hpp"
#include "engine/input/InputSdl.hpp"
#include "engine/input/VirtualInput.hpp"
#include "game/player/FireChecker.hpp"
#include "game/player/Gun.hpp"
#include "game/vehicles/VehicleCamera.hpp"
#include "tests/game/player/PlayerWorld.hpp"

namespace nh::testing {

namespace {

class GameControlTest : public PlayerWorld {
protected:
    int Detectors() { return int(car->gameObject()->GetComponents<TagDetector>().size()); }
};

}  // namespace

// The bus starts at rest and a new GameControl withdraws any driving request; the aliases are
// the driving package's own values.
TEST_F(GameControlTest, TheBusStartsAtRestAndIsThePackagesOwn) {
    EXPECT_EQ(GameControl::manager, control);
    EXPECT_FALSE(GameControl::driving);
    DrivingInput::driving = true;
    auto* second = Make("Second")->AddComponent<GameControl>();
    EXPECT_EQ(GameControl::manager, second);
    EXPECT_FALSE(DrivingInput::driving);
    control->VehicleAccelForward(0.4f);
    control->VehicleAccelBack(-0.7f);
    control->VehicleSteer(-0.5f);
    control->VehicleHandBrake(true);
    control->VehicleShift(true);
    control->Jumping();
    EXPECT_FLOAT_EQ(DrivingInput::accelFwd, 0.4f);
    EXPECT_FLOAT_EQ(DrivingInput::Throttle(), 0.4f) << "forward wins while it is non-zero";
    EXPECT_FLOAT_EQ(DrivingInput::steerAmount, -0.5f);
    EXPECT_TRUE(DrivingInput::brake && DrivingInput::shift && DrivingInput::jump);
}

// Getting in: the request, seated at once, made the active player 2 s later with a detector and
// no interpolation; a second press within 3 s changes nothing and adds no second detector; an
// exit inside the 3 s is ignored and the next one takes the player out, undoing it all.
TEST_F(GameControlTest, GetInTwiceWithinThreeSecondsThenOutAgain) {
    car->body()->interpolation = RigidbodyInterpolation::Interpolate;
    player->GetComponent<Rigidbody>()->SetPosition(car->door->position());
    StepFrames(2);
    control->GetInVehicle();
    EXPECT_TRUE(GameControl::driving);
    EXPECT_FLOAT_EQ(control->drivingTimer, 3);
    StepFrames(2);
    EXPECT_TRUE(Seated());
    Wait(1.0f);
    control->GetInVehicle();  // 1 s in: ignored, but its lookup still comes 2 s later
    EXPECT_NEAR(control->drivingTimer, 2.0f - 0.04f, 0.03f) << "the timer is not restarted";
    Wait(0.9f);
    EXPECT_EQ(gm->activePlayer.get(), player) << "not before 2 s";
    Wait(0.2f);
    EXPECT_EQ(gm->activePlayer.get(), car->gameObject());
    EXPECT_EQ(Detectors(), 1);
    EXPECT_EQ(car->body()->interpolation, RigidbodyInterpolation::None);
    Wait(1.0f);  // the second lookup finds the vehicle in control: no driver there
    EXPECT_EQ(Detectors(), 1);
    EXPECT_EQ(gm->activePlayer.get(), car->gameObject());

    // 3.1 s after the accepted entry: out.
    control->GetOutVehicle();
    EXPECT_FALSE(GameControl::driving);
    StepFrames(3);
    EXPECT_FALSE(Seated());
    EXPECT_EQ(gm->activePlayer.get(), player);
    EXPECT_EQ(Detectors(), 0) << "the detector goes with the driver";
    // And back in at once is refused: the shared timer runs again.
    control->GetInVehicle();
    EXPECT_FALSE(GameControl::driving);
}

TEST_F(GameControlTest, AnExitWithinThreeSecondsOfGettingInKeepsThePlayerSeated) {
    GetInTheCar();  // 2 s after the entry
    control->GetOutVehicle();
    EXPECT_TRUE(GameControl::driving);
    StepFrames(5);
    EXPECT_TRUE(Seated());
}

// Away from vehicles the request stands with nothing to seat; walking into a car later seats the
// character at once, but no lookup follows, so the character stays the active player.
TEST_F(GameControlTest, GetInAwayFromVehiclesSeatsOnlyWhenAVehicleIsReached) {
    player->GetComponent<Rigidbody>()->SetPosition({12, 0.02f, 0});
    StepFrames(2);
    control->GetInVehicle();
    Wait(2.5f);
    EXPECT_TRUE(GameControl::driving);
    EXPECT_FALSE(Seated());
    EXPECT_EQ(gm->activePlayer.get(), player);
    player->GetComponent<Rigidbody>()->SetPosition(car->door->position());
    StepFrames(3);
    EXPECT_TRUE(Seated());
    Wait(2.5f);
    EXPECT_EQ(gm->activePlayer.get(), player);
    EXPECT_EQ(Detectors(), 0);
}

// On a gun vehicle the lookup hides its second child, shows the fire button and arms every gun;
// getting out reverses it. The fire control holds the shared fire flag only while armed.
TEST_F(GameControlTest, GunVehiclesAreArmedWhileDrivenAndDisarmedOnTheWayOut) {
    GameObject* carGo = car->gameObject();
    carGo->AddComponent<FireChecker>();
    GameObject* gunner = carGo->transform()->GetChild(1)->gameObject();
    GameObject* turret = Make("Turret", carGo->transform());
    Gun* gun = Make("Gun", turret->transform())->AddComponent<Gun>();
    gun->SetEnabled(false);
    GetInTheCar();
    EXPECT_FALSE(gunner->activeSelf());
    EXPECT_TRUE(shootingButton->activeSelf());
    EXPECT_TRUE(gun->enabled());
    PressKey(KeyCode::LeftControl);
    StepFrames(1);
    EXPECT_TRUE(Gun::isFire);
    ReleaseKey(KeyCode::LeftControl);
    StepFrames(1);
    EXPECT_FALSE(Gun::isFire);

    Wait(1.2f);
    TapKey(KeyCode::G);  // the keyboard's get-out
    StepFrames(3);
    EXPECT_FALSE(Seated());
    EXPECT_TRUE(gunner->activeSelf());
    EXPECT_FALSE(shootingButton->activeSelf());
    EXPECT_FALSE(gun->enabled());
}

// Killed at the wheel: the car stops taking the player's input, the driver (found under the seat)
// loses his controls, and nobody gets in or out any more.
TEST_F(GameControlTest, DeathAtTheWheelStopsTheCarAndKeepsTheDriverInside) {
    GetInTheCar();
    Wait(1.2f);
    gm->ReducePlayerHealth(150, false);
    EXPECT_TRUE(gm->dead);
    EXPECT_FALSE(car->playerControlled());
    EXPECT_FALSE(pc->enabled());
    control->GetOutVehicle();
    StepFrames(3);
    EXPECT_TRUE(GameControl::driving);
    EXPECT_TRUE(Seated());
    Time::timeScale = 1;
}

// Getting in leaves shooting mode first.
TEST_F(GameControlTest, GettingInLeavesShootingMode) {
    pc->shootModeStatus = true;
    control->GetInVehicle();
    EXPECT_FALSE(pc->shootModeStatus);
}

// The keyboard fallback writes the bus from key edges in order: releasing W while D is held
// leaves the steering at 1; releasing A after D was pressed zeroes it.
TEST_F(GameControlTest, KeyboardFallbackWritesTheBusFromKeyEdges) {
    PressKey(KeyCode::W);
    PressKey(KeyCode::D);
    StepFrames(1);
    EXPECT_FLOAT_EQ(DrivingInput::accelFwd, 1);
    EXPECT_FLOAT_EQ(DrivingInput::steerAmount, 1);
    ReleaseKey(KeyCode::W);
    StepFrames(1);
    EXPECT_FLOAT_EQ(DrivingInput::accelFwd, 0);
    EXPECT_FLOAT_EQ(DrivingInput::steerAmount, 1) << "W released while D held";
    PressKey(KeyCode::S);
    PressKey(KeyCode::A);
    StepFrames(1);
    EXPECT_FLOAT_EQ(DrivingInput::accelBack, -1);
    EXPECT_FLOAT_EQ(DrivingInput::steerAmount, -1);
    ReleaseKey(KeyCode::A);
    StepFrames(1);
    EXPECT_FLOAT_EQ(DrivingInput::steerAmount, 0) << "D is still down, but only edges count";
}

// In simple mode the on-screen pedal has no effect; the keys drive. In touch mode it drives.
TEST_F(GameControlTest, SimpleModeIgnoresTheOnScreenPedal) {
    GetInTheCar();
    for (ControlMode mode : {ControlMode::simple, ControlMode::touch}) {
        SCOPED_TRACE(mode == ControlMode::simple ? "simple" : "touch");
        control->controlMode = mode;
        car->body()->SetPosition({0, 0.6f, 0});
        car->body()->SetVelocity({});
        Wait(0.5f);
        control->VehicleAccelForward(1);
        Wait(2);
        control->VehicleAccelForward(0);
        if (mode == ControlMode::simple) {
            EXPECT_LT(car->CurrentSpeed(), 2);
            PressKey(KeyCode::W);
            Wait(2);
            ReleaseKey(KeyCode::W);
        }
        EXPECT_GT(car->ForwardSpeed(), 15);
        control->VehicleAccelBack(-1);
        Wait(3);
        control->VehicleAccelBack(0);
    }
}

// The views cycle 1, 2, 0 with two views, from the on-screen button and the C key alike.
TEST_F(GameControlTest, TheCameraSwitchCyclesTheViews) {
    GameObject* rig = Make("Camera");
    auto* cam = rig->AddComponent<VehicleCamera>();
    control->vehicleCamera = cam;
    GetInTheCar();
    ASSERT_EQ(cam->target.get(), car->transform());
    ASSERT_EQ(cam->cameraSwitchView.size(), 2u) << "two views made for a vehicle without its own";
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        control->CameraSwitch();
        seen.push_back(cam->Switch);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
    TapKey(KeyCode::C);
    StepFrames(1);
    EXPECT_EQ(cam->Switch, 1);
    StepFrames(1);
    // Placed in the physics step, before the car settles on its springs in that step.
    EXPECT_LT(Vector3::Distance(rig->transform()->position(), cam->cameraSwitchView[0]->position()), 0.01f)
        << "sits at the view";
}

// A remap of the throttle reaches the car: the new key drives it, the old one no longer does.
TEST_F(GameControlTest, ARemappedThrottleKeyDrivesTheCar) {
    InputBindings remapped = VirtualInput::bindings();
    remapped.SetSources("Throttle", {BindingSource::Key(KeyCode::T)});
    VirtualInput::SetBindings(remapped);
    GetInTheCar();
    PressKey(KeyCode::W);
    Wait(1.5f);
    ReleaseKey(KeyCode::W);
    EXPECT_LT(car->CurrentSpeed(), 2) << "W is no longer the throttle";
    PressKey(KeyCode::T);
    Wait(2);
    ReleaseKey(KeyCode::T);
    EXPECT_GT(car->ForwardSpeed(), 15);
    VirtualInput::SetBindings(InputBindings::DefaultControls());
}

// A pad's right trigger is the throttle, pressed part way or fully; the stick steers. The pad is
// SDL's virtual game controller, so its events take the road a real pad's take (hot-plug,
// the controller mapping, the axis scaling); where SDL has no joystick support here, the
// same events are injected one step later on that road.
TEST_F(GameControlTest, AGamepadTriggerDrivesTheCar) {
    GetInTheCar();
    SDL_Joystick* joystick = nullptr;
    const bool sdl = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (sdl) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(index);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
    } else {
        std::printf("SDL game controllers unavailable (%s): injecting the pad's events\n", SDL_GetError());
        Inject(InputEvent::GamepadAdded(7));
    }
    auto axis = [&](SDL_GameControllerAxis a, float value) {
        // A virtual pad's triggers span the whole raw range: released is the bottom of it.
        const bool trigger = a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        if (sdl)
            SDL_JoystickSetVirtualAxis(joystick, a, Sint16((trigger ? 2 * value - 1 : value) * 32767));
        else
            Inject(InputEvent::PadAxis(7, GamepadAxis(a), value));  // the engine's axes are in SDL's order
    };
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            SDL_Event e;
            while (sdl && SDL_PollEvent(&e)) FeedSdlEvent(e);
            StepFrames(1);
        }
    };
    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    frames(2);
    ASSERT_EQ(Input::gamepadCount(), 1) << "the pad is connected";
    EXPECT_EQ(PlayerControl::Step().throttle, 0) << "released triggers";
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.35f);
    frames(2);
    EXPECT_GT(PlayerControl::Step().throttle, 0.2f);
    EXPECT_LT(PlayerControl::Step().throttle, 0.35f) << "analog, after the trigger's dead zone";
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0.6f);
    frames(100);
    EXPECT_GT(car->ForwardSpeed(), 15);
    EXPECT_GT(car->steer(), 0.2f) << "the stick steers right";
    const float heading = car->transform()->eulerAngles().y;
    EXPECT_GT(heading, 1) << "and the car turned right";
    EXPECT_LT(heading, 180);
    if (sdl) {
        CloseSdlGamepads();
        SDL_JoystickClose(joystick);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

}  // namespace nh::testing
