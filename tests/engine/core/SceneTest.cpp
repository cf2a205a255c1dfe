/*
 * Checks how scenes are replaced, by name, by index or asynchronously, and what survives the
 * change. A request only queues the load; stepping frames carries it out, so the tests look at the
 * state both before and after a step. Refs show when old objects die, and GameObject::Find shows
 * what the new scene's builder made. The progress test also follows reports from inside a running
 * builder to the listener, the hook and the operation.
 */
#include <algorithm>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh {
namespace {

class Loader : public Behaviour {
public:
    std::shared_ptr<AsyncOperation> op;
    bool resumed = false;
    std::vector<float> progress;
    // The name is taken by value because a coroutine can outlive its caller's arguments. The
    // operation is stored before the first co_await, so a test can inspect it as soon as
    // StartRoutine returns.
    Routine Load(std::string name) {
        op = SceneManager::LoadSceneAsync(name);
        co_await WaitFor(op);
        resumed = true;
    }
};

class SceneTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The position in this list is the build index: Launch is 0, Menu 1 and Play 2. Launch is
        // the scene active when a test begins.
        UseScenes({
            {"Launch", [](Scene&) { GameObject::Create("launch-thing"); }},
            {"Menu", [](Scene&) { GameObject::Create("menu-thing"); }},
            {"Play", [](Scene&) { GameObject::Create("play-thing"); }},
        });
    }
};

TEST_F(SceneTest, LoadSceneReplacesTheSceneAtTheEndOfTheFrame) {
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Launch");
    Ref<GameObject> old(GameObject::Find("launch-thing"));
    ASSERT_TRUE(old);
    SceneManager::LoadScene("Menu");
    EXPECT_TRUE(old);  // not yet
    StepFrames(1);
    EXPECT_FALSE(old);
    EXPECT_NE(GameObject::Find("menu-thing"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
    SceneManager::LoadScene(2);
    StepFrames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Play");
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndIgnored) {
    Log::Capture cap;
    SceneManager::LoadScene("Nowhere");
    SceneManager::LoadScene(99);
    StepFrames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Launch");
    EXPECT_TRUE(cap.Contains("Nowhere"));
    // One line for each bad request: the unknown name and index 99, which is past the three
    // scenes.
    EXPECT_EQ(cap.lines().size(), 2u);
}

TEST_F(SceneTest, DontDestroyOnLoadSurvives) {
    GameObject* keep = Make("keeper");
    GameObject* child = Make("keeper-child", keep->transform());
    SceneManager::DontDestroyOnLoad(child);  // applies to its root
    SceneManager::LoadScene("Menu");
    StepFrames(1);
    EXPECT_EQ(GameObject::Find("keeper"), keep);
    EXPECT_EQ(GameObject::Find("keeper-child"), child);
    // A second load shows that the protection lasts beyond the first one.
    SceneManager::LoadScene("Play");
    StepFrames(1);
    EXPECT_EQ(GameObject::Find("keeper"), keep);
}

TEST_F(SceneTest, AsyncLoadReportsProgressAndWakesItsWaiter) {
    GameObject* host = Make("host");
    // The coroutine belongs to a component on this host. If the host went away with Launch,
    // nothing would be left to set resumed.
    SceneManager::DontDestroyOnLoad(host);
    auto* l = host->AddComponent<Loader>();
    l->StartRoutine(l->Load("Play"));
    ASSERT_TRUE(l->op);
    EXPECT_FALSE(l->op->isDone);
    StepFrames(1);
    EXPECT_FALSE(l->op->isDone);
    EXPECT_GT(l->op->progress, 0.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Launch");
    StepUntil([&] { return l->resumed; }, 10);
    EXPECT_TRUE(l->op->isDone);
    EXPECT_FLOAT_EQ(l->op->progress, 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Play");
}

// A long build reports its steps: the load's progress follows, listeners and the app's hook
// hear each step, and a panel kept for the load is still there during the build and gone after.
TEST_F(SceneTest, ABuildReportsItsStepsWhileTheKeptPanelStaysUp) {
    // The scene builders capture nothing, so they reach these two through static storage.
    static Ref<GameObject> panel;
    static std::vector<bool> panelDuringBuild;
    UseScenes({{"Launch", [](Scene&) { panel = GameObject::Create("panel"); }},
               {"Long", [](Scene&) {
                    // The repeated 0.5 does not move the bar, so four calls give three reports,
                    // while panelDuringBuild still gets four entries.
                    for (float f : {0.25f, 0.5f, 0.5f, 1.0f}) {
                        SceneManager::ReportBuildProgress(f);
                        panelDuringBuild.push_back(bool(panel));
                    }
                }}});
    std::vector<float> heard;
    int frames = 0;
    const int id = SceneManager::AddProgressListener([&](float p) { heard.push_back(p); });
    SceneManager::onBuildProgress = [&] { ++frames; };
    SceneManager::ReportBuildProgress(0.7f);  // no build under way: nothing
    EXPECT_TRUE(heard.empty());
    auto op = SceneManager::LoadSceneAsync("Long");
    SceneManager::KeepDuringLoad(panel.get());
    StepUntil([&] { return op->isDone; }, 10);
    // The listener and the hook hold references to locals of this test, so both must be removed
    // before it returns.
    SceneManager::RemoveProgressListener(id);
    SceneManager::onBuildProgress = nullptr;
    ASSERT_EQ(heard.size(), 3u) << "a step that does not move the bar is not reported";
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
    // The builder's 0 to 1 is fitted in above the queued value, and even its final 1.0 is heard as
    // less than 1. The full value shows on the operation once the load is done.
    EXPECT_GT(heard.front(), SceneManager::kQueuedProgress);
    EXPECT_LT(heard.back(), 1.0f);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(panelDuringBuild, (std::vector<bool>{true, true, true, true}));
    StepFrames(1);
    EXPECT_FALSE(panel);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
}

TEST_F(SceneTest, SceneLoadResetsTimeSinceLevelLoadButNotTheClock) {
    AdvanceSeconds(2.0f);
    SceneManager::LoadScene("Menu");
    StepFrames(1);
    // The level timer restarts with the new scene, while Time::time keeps the two seconds already
    // played.
    EXPECT_LT(Time::timeSinceLevelLoad, 0.1f);
    EXPECT_GT(Time::time, 2.0f);
}

}  // namespace
}  // namespace nh
