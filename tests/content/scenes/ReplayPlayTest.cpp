// A minute of real play in the open world, recorded as the game records it, then replayed by
// the game binary's own entry point again and again: every replay must end on the recorded
// world, bit for bit.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/scenes/SceneRegistry.hpp"
#include "engine/app/App.hpp"
#include "engine/app/Application.hpp"
#include "engine/app/Replay.hpp"
#include "engine/app/StateHash.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/prefs/DataFolder.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UISystem.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/GameStateHash.hpp"
#include "game/missions/UIManager.hpp"
#include "game/player/PlayerController.hpp"
#include "packages/driving/VehicleController.hpp"
#include "packages/driving/VehicleDriver.hpp"
#include "tests/engine/prefs/TempFolder.hpp"
#include "tests/support/StaticReset.hpp"

namespace nh::testing {
namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr int kWidth = 1280, kHeight = 720;

// Recording and replays both use this folder, relative to the working directory, so they run over
// the same cached data.
std::filesystem::path Caches() { return std::filesystem::current_path() / "test-cache" / "gameplay3"; }

// The open world set up as the game binary sets it up, recording every frame; the play goes in
// through injected device events only.
class RecordedGame {
public:
    // The order matters: the data folder is set before the engine exists, the preferences are open
    // before any system is requested, and the recorder starts before the scene loads. The scene,
    // seed and screen size given to the recorder are the ones the world then runs with.
    RecordedGame(const std::filesystem::path& store, uint64_t seed) {
        DataFolder::Override(Caches());
        EngineConfig cfg;
        cfg.seed = seed;
        cfg.headless = true;
        engine_ = std::make_unique<Engine>(cfg);
        PlayerPrefs::Open(store);
        recorder_ = &engine_->System<ReplayRecorder>();
        recorder_->Start("GamePlay3", seed, kWidth, kHeight);
        engine_->System<InputSystem>();
        engine_->System<AudioSystem>();
        engine_->System<RenderSystem>().SetScreenSize(kWidth, kHeight);
        engine_->System<UISystem>();
        Screen::SetSize(kWidth, kHeight);
        SceneManager::SetBuildList(RegisteredScenes());
        engine_->sceneManager().LoadNow("GamePlay3");
    }
    // The engine goes first, while the preferences and the data folder it ran with are still in
    // place; those are then undone.
    ~RecordedGame() {
        engine_.reset();
        PlayerPrefs::Close();
        DataFolder::ClearOverride();
    }
    // Returns a copy, so the recording can outlive the engine.
    Replay Finish() {
        recorder_->Finish();
        return recorder_->replay;
    }

    // The step is a fixed thirtieth of a second, not measured time, so Frames(60) is two seconds
    // of play on any machine.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Step(kFrame);
    }
    double Seconds() const { return Time::timeAsDouble; }
    void Key(KeyCode k, bool down) {
        // Sends an event just when the state changes. WalkTo and the driving loop call this every
        // frame, and a held key must not turn into a stream of presses.
        bool& held = keys_[size_t(k)];
        if (held == down)
            return;
        held = down;
        engine_->System<InputSystem>().Inject(InputEvent::Key(k, down));
    }
    // Press and release fall two frames apart, so the game gets to run with the key down before it
    // comes up.
    void TapKey(KeyCode k) {
        Key(k, true);
        Frames(2);
        Key(k, false);
        Frames(2);
    }
    void TapOn(GameObject* control) {
        // The centre is taken once, before the touch, so the finger lifts where it landed even if
        // the press moves or hides the control.
        const Vector2 at = UISystem::CentreOf(control);
        engine_->System<InputSystem>().Inject(InputEvent::TouchBegan(9, at));
        Frames(2);
        engine_->System<InputSystem>().Inject(InputEvent::TouchEnded(9, at));
        Frames(2);
    }
    void Mouse(bool down) {
        engine_->System<InputSystem>().Inject(InputEvent::MouseButton(0, down, {700, 400}));
    }
    // The pointer stays at the same spot and just the delta changes, so turning is not bounded by
    // the screen edge.
    void Look(float dx) { engine_->System<InputSystem>().Inject(InputEvent::MouseMove({700, 400}, {dx, 0})); }
    // Walks with the keys toward `target` until near a vehicle or out of time.
    void WalkTo(const Vector3& target, VehicleDriver* driver, int maxFrames) {
        Transform* cam = GameManager::instance->CamersScript->transform();
        Transform* me = PlayerController::instance->transform();
        // Steers afresh each frame, since the camera may turn while walking. The offset to the
        // target is flattened and split along the camera's forward and right, as the keys are
        // relative to the view. With the target 5 units ahead and 0.2 to the right, W is held and
        // D is not: 0.2 lies inside the 0.3 dead band, which stops the keys flickering near the
        // line.
        for (int f = 0; f < maxFrames && !driver->nearVehicle(); ++f) {
            Vector3 d = target - me->position();
            d.y = 0;
            Vector3 fw = cam->forward(), r = cam->right();
            fw.y = r.y = 0;
            const float ahead = Vector3::Dot(d, fw.normalized()), side = Vector3::Dot(d, r.normalized());
            Key(KeyCode::W, ahead > 0.3f);
            Key(KeyCode::S, ahead < -0.3f);
            Key(KeyCode::D, side > 0.3f);
            Key(KeyCode::A, side < -0.3f);
            Frames(1);
        }
        // Whichever way the loop ended, no walking key may stay down into the next step of play.
        for (KeyCode k : {KeyCode::W, KeyCode::A, KeyCode::S, KeyCode::D}) Key(k, false);
        Frames(2);
    }

private:
    std::unique_ptr<Engine> engine_;
    // Not owned here: it refers to a system obtained from engine_ and must not be used once the
    // engine is reset.
    ReplayRecorder* recorder_ = nullptr;
    std::array<bool, kKeyCodeCount> keys_{};
};

// Runs one replay in this process and returns the hash it printed, or an empty string if it
// printed none, which then fails the comparison. The exit status and the error output come back
// through the references.
std::string ReplayHash(const std::string& file, int& status, std::string& err) {
    std::vector<std::string> args = {"neonharbor", "--headless", "--save-dir",  Caches().string(),
                                     "--replay",   file,         "--state-hash"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // Earlier games ran in this same process, so their static state is cleared before the next one
    // starts.
    ResetStatics();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    status = RunApp(int(argv.size()), argv.data(), RegisteredScenes());
    const std::string out = ::testing::internal::GetCapturedStdout();
    err = ::testing::internal::GetCapturedStderr();
    const auto at = out.find("state-hash: ");
    // The marker is 12 characters long, so the hash starts at at + 12 and runs for 18 characters.
    return at == std::string::npos ? "" : out.substr(at + 12, 18);
}

// Driving, shooting and a mission call in one minute of play, recorded; then ten replays in a
// row through the game's own command line, each ending on the recorded world's hash and never
// parting from the run at any of its checks (one a second).
TEST(ReplayPlayTest, AMinuteOfPlayReplaysToTheSameWorldTenTimesInARow) {
    Log::SetStderrLevel(LogLevel::Error);
    AddGameStateToHash();
    // Both folders are declared outside the block below, so the replay file is still there after
    // the recorded game is gone.
    TempFolder store, files;
    const std::string file = (files.path() / "minute.nhr").string();
    double drove = 0;
    bool shot = false, answered = false;
    {
        // The block ends the recorded game, its engine and its open preferences before RunApp
        // starts another in the same process.
        RecordedGame game(store.path(), 4242);
        game.Frames(15);
        UIManager* ui = UIManager::instance;
        GameManager* gm = GameManager::instance;
        ASSERT_TRUE(ui && gm);
        ASSERT_TRUE(ui->landingInstructionPanel && ui->landingInstructionPanel->activeInHierarchy());
        game.TapOn(ui->landingInstructionPanel->GetComponentInChildren<Button>()->gameObject());

        // To the saloon at the kerb, in, down the avenue and out.
        VehicleDriver* driver = PlayerController::instance->GetComponent<VehicleDriver>();
        ASSERT_NE(driver, nullptr);
        GameObject* saloon = GameObject::Find("ParkedSaloon");
        ASSERT_NE(saloon, nullptr);
        auto* car = saloon->GetComponent<VehicleController>();
        // Gives up after 360 frames, or 12 seconds; the check that follows also makes sure the
        // vehicle reached is this one and not another nearby.
        game.WalkTo(car->door->position(), driver, 30 * 12);
        ASSERT_EQ(driver->nearVehicle(), car);
        game.TapKey(KeyCode::G);
        ASSERT_EQ(driver->currentVehicle(), car);
        game.Frames(60);
        const Vector3 from = saloon->transform()->position();
        game.Key(KeyCode::W, true);
        // Weaves down the road for 240 frames in cycles of 80: frames 0 to 19 straight, 20 to 39
        // with A, 40 to 59 straight, 60 to 79 with D. That makes three full cycles with W held
        // throughout.
        for (int f = 0; f < 30 * 8; ++f) {
            game.Key(KeyCode::A, (f / 20) % 4 == 1);
            game.Key(KeyCode::D, (f / 20) % 4 == 3);
            game.Frames(1);
        }
        game.Key(KeyCode::W, false);
        game.Key(KeyCode::A, false);
        game.Key(KeyCode::D, false);
        // Two seconds of S slow the car before the player gets out.
        game.Key(KeyCode::S, true);
        game.Frames(60);
        game.Key(KeyCode::S, false);
        // This is the straight line from start to finish, not the length of the weaving path, and
        // it is taken before the player leaves the car.
        drove = (saloon->transform()->position() - from).magnitude();
        game.Frames(30);
        game.TapKey(KeyCode::G);
        game.Frames(100);

        // Guns out, a few bursts while turning.
        game.TapKey(KeyCode::Tab);
        game.Frames(20);
        for (int burst = 0; burst < 4; ++burst) {
            game.Mouse(true);
            for (int f = 0; f < 12; ++f) {
                // A burst turns by 12 times 6, or 72, to one side and the next by as much to the
                // other, so the input cancels out over each pair.
                game.Look(burst % 2 ? 6.0f : -6.0f);
                game.Frames(1);
                // Gathered over the frames, because firing need not be true in the last one looked
                // at.
                shot |= PlayerController::instance->firing;
            }
            game.Mouse(false);
            game.Frames(10);
        }

        // The phone rings at 40 s; answered on the screen.
        while (game.Seconds() < 47 && !(ui->mobilePhoneBtn && ui->mobilePhoneBtn->activeInHierarchy()))
            game.Frames(1);
        ASSERT_TRUE(ui->mobilePhoneBtn && ui->mobilePhoneBtn->activeInHierarchy()) << "the phone rang";
        game.TapOn(ui->mobilePhoneBtn.get());
        // Either state counts as answered, as the call may already have given way to the mission.
        answered = ui->callInProgress || gm->missionRunning();
        while (game.Seconds() < 60) game.Frames(1);

        // Taken while the game still lives; the engine is destroyed at the end of this block.
        const Replay replay = game.Finish();
        ASSERT_EQ(WriteReplay(file, replay), "");
    }
    EXPECT_GT(drove, 20) << "the car was driven";
    EXPECT_TRUE(shot) << "the gun fired";
    EXPECT_TRUE(answered) << "the call was answered";

    Replay recorded;
    ASSERT_EQ(ReadReplay(file, recorded), "");
    // Sixty seconds at 30 frames a second make 1,800 frames.
    EXPECT_GE(recorded.frames.size(), 1800u);
    // The last check stands for the world at the end of the recording, which is what a replay
    // prints when it finishes.
    const std::string want = FormatStateHash(recorded.checks.back().hash());
    for (int run = 0; run < 10; ++run) {
        int status = -1;
        std::string err;
        // A wrong hash is reported without stopping, so the status check after it can still show
        // the run's error output.
        EXPECT_EQ(ReplayHash(file, status, err), want) << "replay " << run;
        ASSERT_EQ(status, 0) << "replay " << run << ": " << err;
    }
}

}  // namespace
}  // namespace nh::testing
