/*
 * Records runs of the app, plays them back and checks that a replay reaches the same world or says
 * where it parted. The first test takes a Replay through encoding and decoding alone; the others
 * go through RunGame, which runs the whole app and returns its status with both output streams.
 * Those runs play DropScene, whose world depends on the seed and the stored box count, and are
 * judged by printed hashes, error text or timings. Their replay files and save data stay in a
 * Folder that is deleted with the test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/app/App.hpp"
#include "engine/app/Replay.hpp"
#include "engine/app/StateHash.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Random.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/prefs/DataFolder.hpp"
#include "engine/prefs/PlayerPrefs.hpp"

namespace nh {
namespace {

struct Folder {
    Folder() {
        path = std::filesystem::temp_directory_path() /
               ("nh-replay-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~Folder() {
        DataFolder::ClearOverride();
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string operator/(const char* name) const { return (path / name).string(); }
    std::filesystem::path path;
};

std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteAll(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

struct RunResult {
    int status;
    std::string out, err;
};
RunResult RunGame(std::vector<std::string> args, std::vector<SceneEntry> scenes) {
    args.insert(args.begin(), "app");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    RunResult r;
    r.status = RunApp(int(argv.size()), argv.data(), std::move(scenes));
    // Both captures started above must be fetched before the next run, since GoogleTest allows
    // only one capture of a stream at a time.
    r.out = ::testing::internal::GetCapturedStdout();
    r.err = ::testing::internal::GetCapturedStderr();
    return r;
}

// Boxes dropped at random spots on a floor: the seed, the physics and a stored value all show
// in the world's hash.
std::vector<SceneEntry> DropScene() {
    return {{"Drop", [](Scene&) {
                 GameObject* floor = GameObject::Create("floor");
                 floor->AddComponent<BoxCollider>()->size = {40, 1, 40};
                 // With no stored value there are 3 boxes; a stored 4 makes 7. The replay test
                 // uses this to show which store a run started from.
                 const int boxes = 3 + PlayerPrefs::GetInt("boxes", 0);
                 for (int i = 0; i < boxes; ++i) {
                     GameObject* b = GameObject::Create("box");
                     // The braces fix the order of evaluation: x is drawn before z. As plain
                     // function arguments the two draws could come in either order, and the same
                     // seed could give another world on another compiler.
                     b->transform()->SetPosition(
                         {Random::Range(-5.0f, 5.0f), 2.0f + float(i), Random::Range(-5.0f, 5.0f)});
                     b->AddComponent<BoxCollider>();
                     b->AddComponent<Rigidbody>();
                 }
             }}};
}

std::string HashLine(const std::string& out) {
    const auto at = out.find("state-hash: ");
    // Empty when no hash was printed, so callers must rule that out before comparing two results.
    // With no line break after the hash, the count comes out huge and substr takes the rest.
    return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

TEST(ReplayFileTest, EveryFieldReadsBackAsWritten) {
    Replay r;
    r.buildVersion = "0.1-test";
    r.scene = "GamePlay3";
    // Needs more than 32 bits: cut to its lower half, the seed would read back as 7.
    r.seed = (1ull << 40) + 7;
    r.width = 720;
    r.height = 1280;
    r.startStore = {{"Cash", 1500}, {"CurrentLevel", 3}, {"", -1}};
    // A quiet frame has no events and a busy one has several, so the mix below makes the reader
    // find where each frame ends.
    ReplayFrame quiet{0.0166f, {}, {}, 0, 0};
    ReplayFrame busy{
        0.05f,
        {InputEvent::Key(KeyCode::W, true), InputEvent::MouseMove({10, 20}, {-3.5f, 2}),
         InputEvent::TouchBegan(7, {640, 360}), InputEvent::PadAxis(3, GamepadAxis::LeftX, -0.75f),
         InputEvent::PadButton(3, GamepadButton::A, false), InputEvent::ReleaseAll()},
        {true, false},
        1920,
        1080};
    r.frames = {quiet, busy, quiet, ReplayFrame{0, {}, {}, 0, 0}};
    r.checks = {{2, {1, 2, 3}}, {4, {0xffffffffffffffffull, 5}}};
    Replay back;
    ASSERT_EQ(DecodeReplay(EncodeReplay(r), back), "");
    EXPECT_EQ(back, r);
    EXPECT_NE(r.checks[0].hash(), r.checks[1].hash());
}

// A run recorded by the app plays again to the same world; where a replay parts from its run
// it says so, naming the part of the world that differs, and fails with status 3.
TEST(ReplayAppTest, ARecordedRunReplaysToTheSameWorldAndAPartingIsReported) {
    Folder dir;
    const std::string file = dir / "run.nhr";
    const RunResult rec = RunGame({"--headless", "--frames", "150", "--seed", "77", "--save-dir",
                                   dir / "save", "--record", file, "--state-hash"},
                                  DropScene());
    ASSERT_EQ(rec.status, 0) << rec.err;
    ASSERT_NE(HashLine(rec.out), "");
    Replay replay;
    ASSERT_EQ(ReadReplay(file, replay), "");
    EXPECT_EQ(replay.seed, 77u);
    EXPECT_EQ(replay.scene, "Drop");
    EXPECT_EQ(replay.frames.size(), 150u);
    ASSERT_EQ(replay.checks.size(), 3u);  // frames 60, 120 and the last
    EXPECT_EQ(replay.checks.back().frame, 150u);

    // The player's own progress is not the replay's to change: it plays on the recorded start.
    PlayerPrefs::Open(dir.path / "save");
    // If the replay started from this store it would drop 7 boxes where the recording dropped 3,
    // and the hashes would differ.
    PlayerPrefs::SetInt("boxes", 4);
    ASSERT_TRUE(PlayerPrefs::Close());
    // Played twice, so that anything the first replay left in the save folder would show in the
    // second.
    for (int i = 0; i < 2; ++i) {
        const RunResult again = RunGame(
            {"--headless", "--save-dir", dir / "save", "--replay", file, "--state-hash"}, DropScene());
        EXPECT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(HashLine(again.out), HashLine(rec.out));
    }
    PlayerPrefs::Open(dir.path / "save");
    EXPECT_EQ(PlayerPrefs::GetInt("boxes"), 4);
    PlayerPrefs::Close();

    // Another seed is another world: the check after frame 60 catches it.
    Replay other = replay;
    // WriteReplay makes a well-formed file, so this one is played rather than refused: the status
    // is 3, not 2. The seed moves the boxes' starting places, which changes both objects and
    // bodies by the first check.
    other.seed = 78;
    ASSERT_EQ(WriteReplay(dir / "other.nhr", other), "");
    const RunResult parted =
        RunGame({"--headless", "--save-dir", dir / "save", "--replay", dir / "other.nhr"}, DropScene());
    EXPECT_EQ(parted.status, 3);
    EXPECT_NE(parted.err.find("parted after frame 60 (objects, bodies)"), std::string::npos) << parted.err;
}

TEST(ReplayAppTest, ADamagedOrForeignFileIsRefusedWithStatusTwo) {
    Folder dir;
    const std::string good = dir / "good.nhr";
    ASSERT_EQ(
        RunGame({"--headless", "--frames", "20", "--save-dir", dir / "save", "--record", good}, DropScene())
            .status,
        0);
    const std::string bytes = ReadAll(good);
    // Keeps the offsets used below inside the file: 13 from the front, 9 and 5 from the back.
    ASSERT_GT(bytes.size(), 40u);
    auto flipped = [&](size_t at) {
        std::string b = bytes;
        b[at] = char(b[at] ^ 0x5a);
        return b;
    };
    std::string newer = bytes;
    // The version follows the 8 bytes of magic. One above the known version must be reported as
    // such, not as damage.
    newer[8] = char(Replay::kFormatVersion + 1);
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    };
    // The messages show which check caught each file. A changed body byte keeps the length right
    // and only the checksum notices it; a changed size or a cut no longer fits the file. The PNG
    // row swaps exactly the 8 bytes of magic and keeps the rest.
    const Case cases[] = {
        {"cut short", bytes.substr(0, bytes.size() - 9), "damaged"},
        {"a byte changed in the body", flipped(bytes.size() - 5), "checksum"},
        {"a byte changed in the sizes", flipped(13), "damaged"},
        {"only the magic", bytes.substr(0, 8), "header"},
        {"empty", "", "not a replay"},
        {"a PNG", "\x89PNG\r\n\x1a\n" + bytes.substr(8), "not a replay"},
        {"from a newer build", newer, "newer build"},
    };
    for (const Case& c : cases) {
        const std::string file = dir / "bad.nhr";
        WriteAll(file, c.bytes);
        for (const char* mode : {"--replay", "--timedemo"}) {
            const RunResult r = RunGame({"--headless", "--save-dir", dir / "save", mode, file}, DropScene());
            EXPECT_EQ(r.status, 2) << c.what;
            EXPECT_NE(r.err.find("cannot replay '" + file + "'"), std::string::npos)
                << c.what << ": " << r.err;
            EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
        }
    }
    const RunResult missing = RunGame({"--headless", "--replay", dir / "nowhere.nhr"}, DropScene());
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("no such file"), std::string::npos) << missing.err;
    // The good one still plays.
    EXPECT_EQ(RunGame({"--headless", "--save-dir", dir / "save", "--replay", good}, DropScene()).status, 0);
}

TEST(ReplayAppTest, TimedemoPrintsItsFrameTimesAsJson) {
    Folder dir;
    const std::string file = dir / "run.nhr";
    ASSERT_EQ(
        RunGame({"--headless", "--frames", "30", "--save-dir", dir / "save", "--record", file}, DropScene())
            .status,
        0);
    const RunResult r = RunGame({"--headless", "--save-dir", dir / "save", "--timedemo", file}, DropScene());
    ASSERT_EQ(r.status, 0) << r.err;
    // The recording sets the length, so 30 frames appear although --timedemo is given no --frames.
    // The keys are sought as text; the JSON is not parsed.
    for (const char* key : {"\"frames\": 30", "\"frame_ms\": {\"median\": ", "\"simulation_ms\"",
                            "\"rendering_ms\"", "\"p99\"", "\"max\"", "\"longest_frame\""})
        EXPECT_NE(r.out.find(key), std::string::npos) << key << " in " << r.out;
}

}  // namespace
}  // namespace nh
