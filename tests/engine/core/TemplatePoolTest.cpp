/*
 * Checks how a TemplatePool builds copies of a template, rests them and hands them out again.
 * Marker logs its lifecycle calls to gEvents, which the whole file shares and SetUp empties; Take
 * drains it, so a check sees only what happened since the last one. A copy leaves through Spawn,
 * rests inactive after Release, and comes back through the next Spawn.
 */
#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/TemplatePool.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh {
namespace {

std::vector<std::string> gEvents;

class Marker : public Behaviour {
public:
    void Awake() override {
        gEvents.push_back(std::string("Awake") + (TemplatePool::Get().Owns(gameObject()) ? " pooled" : ""));
    }
    void OnEnable() override { gEvents.push_back("OnEnable"); }
    void OnDisable() override { gEvents.push_back("OnDisable"); }
    void OnReuse() override { gEvents.push_back("OnReuse"); }
};

const Template& Spark() {
    static const Template t("Spark", [](GameObject& g) {
        g.AddComponent<Marker>();
        GameObject::Create("Glow", g.transform())->AddComponent<Marker>();
    });
    return t;
}

class TemplatePoolTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        gEvents.clear();
    }
    std::vector<std::string> Take() { return std::exchange(gEvents, {}); }
};

using V = std::vector<std::string>;

TEST_F(TemplatePoolTest, AReleasedCopyRestsAndComesBackInPlaceToldOfItsReuse) {
    TemplatePool& pool = TemplatePool::Get();
    GameObject* a = pool.Spawn(Spark(), {1, 2, 3}, {});
    // The root logs Awake and OnEnable before the builder goes on to create Glow. The pool owns
    // the root only, so Glow logs a plain Awake.
    EXPECT_EQ(Take(), (V{"Awake pooled", "OnEnable", "Awake", "OnEnable"})) << "the copy, pooled from its first Awake";
    EXPECT_TRUE(pool.Owns(a));
    EXPECT_FALSE(pool.Release(Make("stranger"))) << "only its own copies";
    ASSERT_TRUE(pool.Release(a));
    EXPECT_FALSE(pool.Release(a)) << "already resting";
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pool.restingCount(Spark()), 1);
    // Drops what the release logged, leaving only the reuse for the next check.
    Take();

    GameObject* b = pool.Spawn(Spark(), {4, 5, 6}, Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(b, a) << "the resting copy, not a new build";
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_NEAR((b->transform()->position() - Vector3{4, 5, 6}).magnitude(), 0, 1e-5f);
    // No Awake on reuse: root and child are both enabled before either hears OnReuse.
    EXPECT_EQ(Take(), (V{"OnEnable", "OnEnable", "OnReuse", "OnReuse"}));
    EXPECT_EQ(pool.restingCount(Spark()), 0);
    GameObject* c = pool.Spawn(Spark(), {}, {});
    EXPECT_NE(c, b) << "none resting: a new one";
}

TEST_F(TemplatePoolTest, ACopyDestroyedWhileRestingIsNeverHandedOut) {
    TemplatePool& pool = TemplatePool::Get();
    Ref<GameObject> a = pool.Spawn(Spark(), {}, {});
    ASSERT_TRUE(pool.Release(a.get()));
    Destroy(a.get());
    // Steps a frame so that the destruction is done before the Ref and the resting count are read.
    StepFrames(1);
    ASSERT_FALSE(a);
    EXPECT_EQ(pool.restingCount(Spark()), 0);
    GameObject* b = pool.Spawn(Spark(), {}, {});
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_FALSE(pool.Release(nullptr));
}

}  // namespace
}  // namespace nh
