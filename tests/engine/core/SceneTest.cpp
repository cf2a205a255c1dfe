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
    SceneManager::LoadScene("Play");
    StepFrames(1);
    EXPECT_EQ(GameObject::Find("keeper"), keep);
}

TEST_F(SceneTest, AsyncLoadReportsProgressAndWakesItsWaiter) {
    GameObject* host = Make("host");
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

TEST_F(SceneTest, SceneLoadResetsTimeSinceLevelLoadButNotTheClock) {
    AdvanceSeconds(2.0f);
    SceneManager::LoadScene("Menu");
    StepFrames(1);
    EXPECT_LT(Time::timeSinceLevelLoad, 0.1f);
    EXPECT_GT(Time::time, 2.0f);
}

}  // namespace
}  // namespace nh
