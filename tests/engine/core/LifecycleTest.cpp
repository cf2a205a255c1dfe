/*
 * Pins down the order in which behaviours receive their callbacks and when creation, activation
 * and destruction take effect. Recorder appends a labelled entry to one shared list for each
 * callback, and the tests drain that list with Take between steps, so an expectation covers only
 * what happened since the last drain. Frames advance only when a test steps them, which separates
 * immediate effects from those that wait for a frame. Later tests cover templates, component
 * lookups and messages on the same objects.
 */
#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Template.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh {
namespace {

// Shared by all recorders, so the order between different objects is kept too. It outlives a test
// and has to be cleared in SetUp.
std::vector<std::string> gEvents;

class Recorder : public Behaviour {
public:
    explicit Recorder(std::string l = "r") : label(std::move(l)) {}
    std::string label;
    void Awake() override { gEvents.push_back(label + ".Awake"); }
    void OnEnable() override { gEvents.push_back(label + ".OnEnable"); }
    void Start() override { gEvents.push_back(label + ".Start"); }
    void Update() override { gEvents.push_back(label + ".Update"); }
    void FixedUpdate() override { gEvents.push_back(label + ".FixedUpdate"); }
    void LateUpdate() override { gEvents.push_back(label + ".LateUpdate"); }
    void OnDisable() override { gEvents.push_back(label + ".OnDisable"); }
    void OnDestroy() override { gEvents.push_back(label + ".OnDestroy"); }
};

class LifecycleTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        gEvents.clear();
        frameTime = 0.02f;  // exactly one fixed step per frame
    }
    // Exchanging with an empty list returns the events and resets the log in one step.
    std::vector<std::string> Take() { return std::exchange(gEvents, {}); }
};

using V = std::vector<std::string>;

TEST_F(LifecycleTest, CallbacksRunInFrameOrder) {
    auto* r = Make("a")->AddComponent<Recorder>();
    (void)r;
    // Awake and OnEnable run inside AddComponent, before any frame. Start waits for the first
    // frame and comes ahead of that frame's FixedUpdate.
    EXPECT_EQ(Take(), (V{"r.Awake", "r.OnEnable"}));
    StepFrames(1);
    EXPECT_EQ(Take(), (V{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
    StepFrames(1);
    EXPECT_EQ(Take(), (V{"r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectGetsNoCallbacksUntilActivated) {
    GameObject* go = Make("a");
    go->SetActive(false);
    // Adding to an inactive object holds back even Awake, which then arrives with the first
    // activation.
    auto* r = go->AddComponent<Recorder>();
    StepFrames(2);
    EXPECT_TRUE(Take().empty());
    go->SetActive(true);
    EXPECT_EQ(Take(), (V{"r.Awake", "r.OnEnable"}));
    StepFrames(1);
    EXPECT_EQ(Take(), (V{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
    go->SetActive(false);
    EXPECT_EQ(Take(), (V{"r.OnDisable"}));
    go->SetActive(true);
    // Awake and Start happen once only.
    EXPECT_EQ(Take(), (V{"r.OnEnable"}));
    r->SetEnabled(false);
    StepFrames(1);
    EXPECT_EQ(Take(), (V{"r.OnDisable"}));
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildren) {
    GameObject* parent = Make("p");
    GameObject* child = Make("c", parent->transform());
    child->AddComponent<Recorder>("c");
    Take();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // activeSelf is the object's own flag and stays true; only activeInHierarchy takes the parent
    // into account. That is why reactivating the parent brings the child back.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(Take(), (V{"c.OnDisable"}));
    parent->SetActive(true);
    EXPECT_EQ(Take(), (V{"c.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourIsAwokenButNotStarted) {
    GameObject* go = Make("a");
    auto* r = go->AddComponent<Recorder>();
    r->SetEnabled(false);
    // Drops the events from adding and disabling, since the component was enabled when added and
    // so was already awake.
    Take();
    StepFrames(2);
    EXPECT_TRUE(Take().empty());
    r->SetEnabled(true);
    StepFrames(1);
    EXPECT_EQ(Take(), (V{"r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

// Creates its child in the middle of the Update phase, and the flag limits that to one child
// however many frames run.
class Spawner : public Behaviour {
public:
    bool spawned = false;
    void Update() override {
        if (spawned) return;
        spawned = true;
        GameObject::Create("child")->AddComponent<Recorder>("new");
    }
};

TEST_F(LifecycleTest, ObjectsCreatedDuringUpdateStartNextFrame) {
    Make("s")->AddComponent<Spawner>();
    StepFrames(1);
    // The child is awake at once but gets neither Update nor LateUpdate in the frame that created
    // it.
    EXPECT_EQ(Take(), (V{"new.Awake", "new.OnEnable"}));
    StepFrames(1);
    EXPECT_EQ(Take(), (V{"new.Start", "new.FixedUpdate", "new.Update", "new.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrame) {
    GameObject* go = Make("a");
    go->AddComponent<Recorder>();
    GameObject* child = Make("child", go->transform());
    child->AddComponent<Recorder>("c");
    // Ref tests false once its object is destroyed, so it can be checked after the raw pointers
    // have become invalid.
    Ref<GameObject> ref(go), childRef(child);
    StepFrames(1);
    Take();
    Destroy(go);
    EXPECT_TRUE(ref);  // still there until the frame ends
    StepFrames(1);
    auto ev = Take();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    // No more Update after the destroying frame; both got OnDisable then OnDestroy.
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "r.OnDestroy"), 1);
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "c.OnDestroy"), 1);
    auto disable = std::find(ev.begin(), ev.end(), "r.OnDisable");
    auto destroy = std::find(ev.begin(), ev.end(), "r.OnDestroy");
    // If OnDisable were missing, find would return end(), which is not less than the OnDestroy
    // position, so this also proves that the event happened.
    EXPECT_LT(disable, destroy);
    StepFrames(1);
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, DestroyWithDelayWaitsForGameTime) {
    GameObject* go = Make("a");
    Ref<GameObject> ref(go);
    Destroy(go, 1.0f);
    // 0.9 seconds is short of the 1.0 delay; the next 0.2 brings the total to 1.1 and passes it.
    AdvanceSeconds(0.9f);
    EXPECT_TRUE(ref);
    AdvanceSeconds(0.2f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObject) {
    GameObject* go = Make("a");
    auto* r = go->AddComponent<Recorder>();
    Ref<Recorder> rr(r);
    StepFrames(1);
    Take();
    Destroy(r);
    // Lookups stop finding the component as soon as Destroy is called, before the frame that ends
    // its life.
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    StepFrames(1);
    EXPECT_FALSE(rr);
    EXPECT_NE(go->transform(), nullptr);
    auto ev = Take();
    EXPECT_EQ(ev.back(), "r.OnDestroy");
}

// The builder fills in a root it is given. The lid's position is local, so a root at (5, 0, 0)
// puts the lid at (5, 1, 0) in the world.
Template gCrate("Crate", [](GameObject& root) {
    root.tag = "Crate";
    GameObject* lid = GameObject::Create("Lid", root.transform());
    lid->transform()->SetLocalPosition({0, 1, 0});
    lid->AddComponent<Recorder>("lid");
});

TEST_F(LifecycleTest, InstantiateBuildsAFreshCopyAndAwakesAfterBuilding) {
    GameObject* a = Instantiate(gCrate, {5, 0, 0}, Quaternion::identity());
    EXPECT_EQ(Take(), (V{"lid.Awake", "lid.OnEnable"}));
    ASSERT_NE(a->transform()->Find("Lid"), nullptr);
    EXPECT_NEAR(a->transform()->Find("Lid")->position().y, 1.0f, 1e-5f);
    EXPECT_EQ(a->tag, "Crate");
    // Here the source is a live object instead of the template. The lid keeps its local offset
    // under the new root, giving (0, 1, 3).
    GameObject* b = Instantiate(a, {0, 0, 3}, Quaternion::identity());
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_NEAR(b->transform()->Find("Lid")->position().z, 3.0f, 1e-5f);
}

TEST_F(LifecycleTest, LookupsOnObjectChildrenAndAncestors) {
    GameObject* root = Make("root");
    GameObject* mid = Make("mid", root->transform());
    GameObject* leaf = Make("leaf", mid->transform());
    auto* r = leaf->AddComponent<Recorder>();
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), r);
    // The search upwards begins at the object itself, so it finds the leaf's own Transform, not
    // that of mid.
    EXPECT_EQ(r->GetComponentInParent<Transform>(), leaf->transform());
    mid->SetActive(false);
    // The leaf is hidden by its inactive parent although its own flag is untouched; passing true
    // includes such objects.
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), r);
    EXPECT_EQ(GameObject::Find("leaf"), nullptr);
    mid->SetActive(true);
    EXPECT_EQ(GameObject::Find("leaf"), leaf);
    EXPECT_EQ(FindObjectOfType<Recorder>(), r);
}

class Receiver : public Behaviour {
public:
    float got = 0;
    void Awake() override {
        // The handler is registered in Awake, so messages reach it only after that.
        // std::get<float> does not convert, so senders must pass a float such as 2.5f, not an int.
        HandleMessage("ApplyDamage", [this](const MessageArg& a) { got += std::get<float>(a); });
    }
};

TEST_F(LifecycleTest, SendMessageReachesHandlersOnly) {
    GameObject* go = Make("a");
    auto* r = go->AddComponent<Receiver>();
    EXPECT_TRUE(go->SendMessage("ApplyDamage", 2.5f));
    EXPECT_FALSE(go->SendMessage("Unknown", 1));
    EXPECT_FLOAT_EQ(r->got, 2.5f);
}

}  // namespace
}  // namespace nh
