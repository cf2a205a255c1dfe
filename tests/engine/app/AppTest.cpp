/*
 * Checks the app from outside: how its options parse, and what a whole run leaves behind as exit
 * status, printed text and files. The parser tests call ParseAppOptions directly, while the
 * AppTest cases go through RunApp with small scenes built on the spot and learn what happened
 * inside from static variables, captured streams or the stored file. Status 0 is a good run, 1 an
 * output that could not be written and 2 a refused command line; an autoplay driver's status
 * passes through as it is.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "engine/app/AppOptions.hpp"
#include "engine/app/Application.hpp"
#include "engine/app/App.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/prefs/DataFolder.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/prefs/PrefsStore.hpp"

namespace nh {
namespace {

TEST(AppOptionsTest, GoodCommandLinesParse) {
    auto r = ParseAppOptions({"--headless", "--frames", "300", "--scene", "GamePlay3", "--seed", "9", "--save-dir",
                              "/tmp/x", "--width", "720", "--height", "1280", "--render-scale", "0.5"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 300);
    EXPECT_EQ(r.options.scene, "GamePlay3");
    EXPECT_EQ(r.options.seed, 9u);
    EXPECT_EQ(r.options.saveDir, "/tmp/x");
    EXPECT_EQ(r.options.width, 720);
    EXPECT_FLOAT_EQ(r.options.renderScale, 0.5f);
    EXPECT_FALSE(r.options.autoplay);
    EXPECT_TRUE(ParseAppOptions({"--autoplay"}).options.autoplay);
}

TEST(AppOptionsTest, BadCommandLinesNameTheProblem) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    // Each row pairs a bad command line with a word its error must contain, such as the option or
    // the offending value. The screenshot rows with zero frames come in both orders because the
    // clash must be found whichever option is read first; leaving --frames out is refused too.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--frames"}, "--frames"},
        {{"--frames", "ten"}, "ten"},
        {{"--frames", "-3"}, "-3"},
        {{"--width", "12"}, "--width"},
        {{"--render-scale", "9"}, "--render-scale"},
        {{"--quality", "ultra"}, "ultra"},
        {{"--dynamic-resolution", "maybe"}, "maybe"},
        {{"--scene", ""}, "--scene"},
        {{"--screenshot", ""}, "--screenshot"},
        {{"--audio-dump", ""}, "--audio-dump"},
        {{"--frames", "0", "--screenshot", "f.png"}, "--frames"},
        {{"--screenshot", "f.png", "--frames", "0"}, "--frames"},
        {{"--screenshot", "f.png"}, "--frames"},
        {{"--replay", ""}, "--replay"},
        {{"--record", "a.nhr", "--replay", "b.nhr"}, "one at a time"},
        {{"--timedemo", "a.nhr", "--replay", "b.nhr"}, "one at a time"},
        {{"--soak", "0"}, "--soak"},
        {{"--soak", "5", "--record", "a.nhr"}, "--soak"},
        {{"--soak", "5", "--timedemo", "a.nhr"}, "--timedemo"},
        {{"--autoplay", "--record", "a.nhr"}, "--autoplay"},
        {{"--autoplay", "--replay", "a.nhr"}, "--autoplay"},
    };
    for (const auto& c : cases) {
        auto r = ParseAppOptions(c.args);
        // An empty error cannot contain the word, so this also fails when a bad line is accepted.
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    }
}

TEST(AppTest, BadOptionExitsWithStatusTwo) {
    // RunApp takes char**, as main does. The cast holds only while RunApp does not write to these
    // strings, because they are literals.
    const char* argv[] = {"app", "--bogus"};
    EXPECT_EQ(RunApp(2, const_cast<char**>(argv), {{"S", nullptr}}), 2);
    // The options are well formed, but only scene S is registered. The parser cannot know that, so
    // the name is refused later, still with status 2.
    const char* argv2[] = {"app", "--headless", "--scene", "Nowhere"};
    EXPECT_EQ(RunApp(4, const_cast<char**>(argv2), {{"S", nullptr}}), 2);
}

// The engine names no product: the application's own name is in its messages and log.
TEST(AppTest, SpeaksWithTheNameTheApplicationGivesIt) {
    const char* argv[] = {"tool", "--bogus"};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunApp(2, const_cast<char**>(argv), {{"S", nullptr}}, {.title = "A Tool", .command = "tool"}), 2);
    // Logged after RunApp has returned: the name it was given stays in force, and the title check
    // below relies on that too.
    Log::Warning("hello");
    const std::string err = ::testing::internal::GetCapturedStderr();
    // rfind with start 0 can match only at the very beginning, so this tests for a prefix.
    EXPECT_EQ(err.rfind("tool: ", 0), 0u) << err;
    EXPECT_NE(err.find("[tool] warning: hello"), std::string::npos) << err;
    EXPECT_EQ(AppIdentity::Current().title, "A Tool");

    // --version answers without starting anything, even with no scenes built in.
    const char* argv2[] = {"tool", "--version", "--frames", "5"};
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(RunApp(4, const_cast<char**>(argv2), {}, {.command = "tool", .version = "2.1.0 (commit abc)"}), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "tool 2.1.0 (commit abc)\n");
}

TEST(AppTest, HeadlessRunStepsTheRequestedFrames) {
    // Static because a member function of a local class cannot use the enclosing function's
    // automatic variables. The reset below keeps a repeated test from starting with the old
    // result.
    static int frames = 0;
    frames = 0;
    class Counter : public Behaviour {
    public:
        void Update() override { frames = Time::frameCount; }
    };
    const char* argv[] = {"app", "--headless", "--frames", "30"};
    SceneEntry scene{"Counting", [](Scene&) { GameObject::Create("c")->AddComponent<Counter>(); }};
    EXPECT_EQ(RunApp(4, const_cast<char**>(argv), {scene}), 0);
    // Update overwrites the value each time, so this is the number the last step saw: 30, not 29,
    // as the first frame counts as 1.
    EXPECT_EQ(frames, 30);
}

// --autoplay hands the run to the game's driver once the first scene is up; the driver's
// verdict is the exit status; a build without one refuses the option.
TEST(AppTest, AutoplayStartsTheGamesDriverAndItsVerdictIsTheStatus) {
    static bool sceneUp = false, startedAfterScene = false;
    sceneUp = startedAfterScene = false;
    SceneEntry scene{"S", [](Scene&) { sceneUp = true; }};
    const char* argv[] = {"app", "--headless", "--frames", "3", "--autoplay"};
    AppHooks hooks;
    // sceneUp turns true only when the scene's builder has run, so copying it here records whether
    // the driver started after that.
    hooks.startAutoplay = [](bool) { startedAfterScene = sceneUp; };
    for (int verdict : {0, 3}) {
        hooks.autoplayStatus = [verdict] { return verdict; };
        EXPECT_EQ(RunApp(5, const_cast<char**>(argv), {scene}, {}, hooks), verdict);
        EXPECT_TRUE(startedAfterScene);
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunApp(5, const_cast<char**>(argv), {scene}), 2);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("autoplay"), std::string::npos);
}

TEST(WebAddressTest, OnlyPlainHttpAndHttpsAreOpened) {
    const std::pair<const char*, bool> cases[] = {
        {"https://example.com/game", true},   {"http://example.com", true},  {"HTTPS://Example.com", true},
        {"file:///etc/passwd", false},        {"javascript:alert(1)", false}, {"https://", false},
        {"https:///etc", false},              {"https://a.com/x y", false},   {"https://a.com/\n--x", false},
        {"ftp://example.com", false},         {"", false},                    {"-https://a.com", false},
    };
    for (auto [url, ok] : cases) EXPECT_EQ(IsOpenableWebAddress(url), ok) << url;
}

// A folder of its own for one test, removed afterwards.
struct AppFolder {
    // The process id and test name keep parallel runs apart. Leftovers under that name are removed
    // first, so a test that makes several folders in turn finds each one empty.
    AppFolder() {
        path = std::filesystem::temp_directory_path() /
               ("nh-app-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        std::ofstream(path / "plainfile") << "not a folder";
    }
    ~AppFolder() {
        DataFolder::ClearOverride();
        // With an error_code, remove_all reports file errors instead of throwing; an exception
        // leaving a destructor would end the process.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string operator/(const char* name) const { return (path / name).string(); }
    std::filesystem::path path;
};

int RunGame(std::vector<std::string> args, std::vector<SceneEntry> scenes = {{"S", nullptr}}) {
    args.insert(args.begin(), "app");
    std::vector<char*> argv;
    // The pointers lead into args, so the insert must come first: a later one could move the
    // strings and leave argv dangling.
    for (auto& a : args) argv.push_back(a.data());
    return RunApp(int(argv.size()), argv.data(), std::move(scenes));
}

// A requested output that cannot be written is a failure of the run, said on stderr, never a
// quiet success; the save folder is checked before anything is played.
TEST(AppTest, AnOutputThatCannotBeWrittenEndsWithStatusOne) {
    AppFolder dir;
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"save folder under a file", {"--save-dir", dir / "plainfile/save"}},
        {"audio dump under a file", {"--save-dir", dir / "save", "--audio-dump", dir / "plainfile/mix.wav"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"--headless", "--frames", "3"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ::testing::internal::CaptureStderr();
        const int status = RunGame(args);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1);
        // Said under the command the application gave the engine (the default "app" here).
        EXPECT_NE(err.find("app: cannot"), std::string::npos) << err;
        DataFolder::ClearOverride();
    }
    EXPECT_EQ(RunGame({"--headless", "--frames", "2", "--save-dir", dir / "save", "--audio-dump", dir / "mix.wav"}), 0);
    // A plain WAV header takes 44 bytes, so a larger file holds sound as well.
    EXPECT_GT(std::filesystem::file_size(dir.path / "mix.wav"), 44u);
}

// SIGINT, SIGTERM and SIGHUP end the run through the normal quit, which saves; before, the
// default action killed the process with the progress unsaved.
TEST(AppTest, QuitSignalsSaveAndEndNormally) {
    static int signalToSend = 0;
    class Sender : public Behaviour {
    public:
        void Update() override {
            if (Time::frameCount == 5) {
                // Nothing here calls Save, so the value reaches the file only if the quit writes
                // it. Storing the signal's number makes each pass expect a different value.
                PlayerPrefs::SetInt("LevelsDone", signalToSend);
                std::raise(signalToSend);
            }
        }
    };
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        AppFolder dir;
        signalToSend = sig;
        Log::Capture log;
        SceneEntry scene{"Signals", [](Scene&) { GameObject::Create("s")->AddComponent<Sender>(); }};
        // No --frames limit is given, so the run depends on the signal to end.
        EXPECT_EQ(RunGame({"--headless", "--save-dir", dir / "save"}, {scene}), 0);
        EXPECT_TRUE(log.Contains("quitting on SIG")) << ::testing::PrintToString(log.lines());
        // Read from the file by a separate PrefsStore, so a value that lived only in PlayerPrefs
        // would not pass.
        EXPECT_EQ(PrefsStore(dir.path / "save" / "progress.store").GetInt("LevelsDone"), sig);
        // The handlers go with the run: the test process keeps its own.
        struct sigaction now {};
        ::sigaction(sig, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL);
    }
}

// The store is read once at start, so anything it has to say is said once.
TEST(AppTest, TheStoreIsReadOnceAtStart) {
    AppFolder dir;
    std::filesystem::create_directories(dir.path / "save");
    // The first line is the header and the second is no valid record, so one reading gives one
    // complaint. A second reading would bring the count to 2.
    std::ofstream(dir.path / "save" / "progress.store") << "NHPREFS 1\nbroken record\n";
    Log::Capture log;
    EXPECT_EQ(RunGame({"--headless", "--frames", "2", "--save-dir", dir / "save"}), 0);
    EXPECT_EQ(log.Count("damaged"), 1) << ::testing::PrintToString(log.lines());
}

}  // namespace
}  // namespace nh
