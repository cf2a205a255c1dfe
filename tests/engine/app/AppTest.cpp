#include <gtest/gtest.h>

#include "engine/app/AppOptions.hpp"
#include "engine/app/Application.hpp"
#include "engine/app/App.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"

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
}

TEST(AppOptionsTest, BadCommandLinesNameTheProblem) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--frames"}, "--frames"},
        {{"--frames", "ten"}, "ten"},
        {{"--frames", "-3"}, "-3"},
        {{"--width", "12"}, "--width"},
        {{"--render-scale", "9"}, "--render-scale"},
        {{"--quality", "ultra"}, "ultra"},
        {{"--scene", ""}, "--scene"},
    };
    for (const auto& c : cases) {
        auto r = ParseAppOptions(c.args);
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    }
}

TEST(AppTest, BadOptionExitsWithStatusTwo) {
    const char* argv[] = {"neonharbor", "--bogus"};
    EXPECT_EQ(RunApp(2, const_cast<char**>(argv), {{"S", nullptr}}), 2);
    const char* argv2[] = {"neonharbor", "--headless", "--scene", "Nowhere"};
    EXPECT_EQ(RunApp(4, const_cast<char**>(argv2), {{"S", nullptr}}), 2);
}

// The engine names no product: the application's own name is in its messages and log.
TEST(AppTest, SpeaksWithTheNameTheApplicationGivesIt) {
    const char* argv[] = {"tool", "--bogus"};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunApp(2, const_cast<char**>(argv), {{"S", nullptr}}, {.title = "A Tool", .command = "tool"}), 2);
    Log::Warning("hello");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("tool: ", 0), 0u) << err;
    EXPECT_NE(err.find("[tool] warning: hello"), std::string::npos) << err;
    EXPECT_EQ(AppIdentity::Current().title, "A Tool");
}

TEST(AppTest, HeadlessRunStepsTheRequestedFrames) {
    static int frames = 0;
    frames = 0;
    class Counter : public Behaviour {
    public:
        void Update() override { frames = Time::frameCount; }
    };
    const char* argv[] = {"neonharbor", "--headless", "--frames", "30"};
    SceneEntry scene{"Counting", [](Scene&) { GameObject::Create("c")->AddComponent<Counter>(); }};
    EXPECT_EQ(RunApp(4, const_cast<char**>(argv), {scene}), 0);
    EXPECT_EQ(frames, 30);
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

}  // namespace
}  // namespace nh
