/*
 * Checks the animator controllers of the human figures, first as data and then in motion. A table
 * gives the parameter names, types and base-layer states each controller must have. The other
 * tests put a controller on a built figure, set parameters as a game would, step frames and read
 * back the state names, bone angles or footstep messages. Baseline angles are taken after a few
 * settling frames and before the parameter under test is set, so a comparison shows what that
 * parameter did.
 */
#include <gtest/gtest.h>

#include "content/models/AnimatorControllers.hpp"
#include "content/models/Footsteps.hpp"
#include "content/models/ModelLibrary.hpp"
#include "engine/core/Template.hpp"
#include "engine/render/Camera.hpp"
#include "content/models/HumanFigure.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh {
namespace {

using PT = AnimatorControllerParameterType;

// One row of the table. The controller is fetched through a function pointer, so building the
// table creates no controller.
struct Expected {
    const char* controller;
    std::shared_ptr<const AnimatorController> (*get)();
    // The names that must be present, not the full list: a parameter missing here goes unnoticed.
    // The player's "Jump" float, set in a later test, is one such.
    std::vector<std::pair<const char*, PT>> parameters;
    std::vector<const char*> baseStates;
};

const std::vector<Expected>& Table() {
    static const std::vector<Expected> t = {
        {"Player",
         &AnimatorControllers::Player,
         {{"Punch", PT::Trigger},
          {"Kick", PT::Trigger},
          {"RollJump", PT::Trigger},
          {"Death", PT::Trigger},
          {"ShootingMode", PT::Bool},
          {"Fire", PT::Bool},
          {"MiniGunFire", PT::Bool},
          {"Swimming", PT::Bool},
          {"SwimAnimation", PT::Float},
          {"AttendCall", PT::Bool},
          {"flyMode", PT::Bool},
          {"OnGround", PT::Bool},
          {"Hovering", PT::Bool},
          {"Seated", PT::Bool}},
         {"Grounded", "Swim", "FlyForward", "Hover", "Seated", "Death"}},
        {"Soldier",
         &AnimatorControllers::Soldier,
         {{"Shoot", PT::Bool},
          {"Reload", PT::Bool},
          {"Hide", PT::Bool},
          {"Walk", PT::Bool},
          {"Look", PT::Bool},
          {"Dead", PT::Trigger}},
         {"Idle", "Shoot", "Reload", "Hide", "Walk", "Look", "die"}},
        {"RobotShooter",
         &AnimatorControllers::RobotShooter,
         {{"StartWalk", PT::Bool},
          {"Shoot", PT::Bool},
          {"Reload", PT::Bool},
          {"Electricuted", PT::Bool},
          {"Move", PT::Float},
          {"Idle", PT::Float},
          {"Dead", PT::Trigger}},
         {"Idle", "Walk", "Shoot", "Reload", "Dead"}},
        {"Gangster",
         &AnimatorControllers::Gangster,
         {{"StartWalk", PT::Bool},
          {"Shoot", PT::Bool},
          {"Reload", PT::Bool},
          {"Move", PT::Float},
          {"Idle", PT::Float},
          {"Dead", PT::Trigger}},
         {"Idle", "Walk", "Shoot", "Dead"}},
        {"Civilian",
         &AnimatorControllers::Civilian,
         {{"isRun", PT::Bool}, {"walk", PT::Bool}, {"Dead", PT::Trigger}},
         {"Idle", "Walk", "Run", "Dead"}},
        {"Runner",
         &AnimatorControllers::Runner,
         {{"RunNow", PT::Bool}, {"Dead", PT::Trigger}},
         {"Idle", "Run", "Dead"}},
    };
    return t;
}

class AnimatorControllersTest : public testing::EngineFixture {
protected:
    // The figure is built before the Animator is added, so the bones exist by the time the
    // Animator looks for them by name.
    Animator* Character(std::shared_ptr<const AnimatorController> c) {
        GameObject* go = Make("Character");
        HumanFigure::Build(*go);
        return go->AddComponent<Animator>(std::move(c));
    }
    // How far a bone is turned from its unrotated local pose, in degrees. It has a size but no
    // direction, so a test can tell that a limb bent, not which way.
    float Angle(Animator* a, const char* bone) {
        return Quaternion::Angle(HumanFigure::Find(*a->gameObject(), bone)->localRotation(),
                                 Quaternion::identity());
    }
};

TEST_F(AnimatorControllersTest, EachControllerIsSoundAndHasTheNamesTheGameUses) {
    for (auto& e : Table()) {
        auto c = e.get();
        EXPECT_EQ(c->name, e.controller);
        // Validate gives a list of problems, and an empty list means sound. The first problem goes
        // into the failure message.
        EXPECT_TRUE(c->Validate().empty())
            << e.controller << ": " << (c->Validate().empty() ? "" : c->Validate()[0]);
        for (auto& [name, type] : e.parameters) {
            int i = c->FindParameter(name);
            // An assert, since the index is used as a subscript next and -1 would read outside the
            // array. It ends the whole test, so later rows are not checked after a missing name.
            ASSERT_GE(i, 0) << e.controller << " lacks " << name;
            EXPECT_EQ(c->parameters[size_t(i)].type, type) << e.controller << " " << name;
        }
        for (const char* s : e.baseStates)
            EXPECT_GE(c->layers[0].stateMachine.IndexOf(s), 0) << e.controller << " " << s;
        // Every keyed bone exists on the figure.
        Log::Capture log;
        // The log capture is already open here, so a warning raised while the Animator is added
        // counts as well as one raised in the two frames.
        Animator* a = Character(c);
        StepFrames(2);
        EXPECT_FALSE(log.Contains("no bone named")) << e.controller;
        Destroy(a->gameObject());
        StepFrames(1);
    }
}

// Layer 0 is the base, 1 the melee moves, 2 shooting and 3 the phone call. The count is asserted
// first because the indices up to 3 are used below.
TEST_F(AnimatorControllersTest, PlayerLayersAreMeleeShootingAndPhoneCall) {
    Animator* a = Character(AnimatorControllers::Player());
    ASSERT_EQ(a->layerCount(), 4);
    EXPECT_TRUE(a->HasState(1, "CrossPunch") && a->HasState(1, "Mma Kick") && a->HasState(1, "RollJump"));
    // The shooting mask must hold the upper body and leave out hips and legs, so that aiming does
    // not take over the legs' own movement.
    const auto& mask = a->controller()->layers[2].mask;
    for (const char* b : {"Spine", "Head", "LeftUpperArm", "RightLowerArm", "RightHand"})
        EXPECT_NE(std::find(mask.begin(), mask.end(), b), mask.end()) << b;
    for (const char* b : {"Hips", "LeftUpperLeg", "RightFoot"})
        EXPECT_EQ(std::find(mask.begin(), mask.end(), b), mask.end()) << b;
    // Shooting and phone layers start with no weight. Setting their parameters alone shows nothing
    // on the body until the weight is raised, as the phone call test does.
    EXPECT_FLOAT_EQ(a->GetLayerWeight(2), 0);
    EXPECT_FLOAT_EQ(a->GetLayerWeight(3), 0);

    struct Press {
        const char* trigger;
        const char* state;
    };
    // One frame after the trigger the move is still blending in, so it is read as the next state;
    // ten frames later it is the current one. Waiting for "Empty" proves the move ends by itself,
    // and also lets the next press start from rest.
    for (Press p : {Press{"Punch", "CrossPunch"}, Press{"Kick", "Mma Kick"}, Press{"RollJump", "RollJump"}}) {
        a->SetTrigger(p.trigger);
        StepFrames(1);
        EXPECT_EQ(a->GetNextAnimatorStateInfo(1).name, p.state);
        StepFrames(10);
        EXPECT_EQ(a->GetCurrentStateName(1), p.state);
        StepUntil([&] { return a->IsInState(1, "Empty"); }, 200);
        EXPECT_TRUE(a->IsInState(1, "Empty")) << p.state << " never ends";
    }
}

TEST_F(AnimatorControllersTest, PhoneCallLayerRaisesTheArmAndLeavesTheLegs) {
    Animator* a = Character(AnimatorControllers::Player());
    StepFrames(5);
    float leg = Angle(a, HumanFigure::LeftUpperLeg);
    float arm = Angle(a, HumanFigure::RightLowerArm);
    // Both steps are needed: the weight lets the layer act on the body, the bool moves it into the
    // call.
    a->SetLayerWeight(3, 1);
    a->SetBool("AttendCall", true);
    StepFrames(30);
    EXPECT_TRUE(a->IsInState(3, "PhoneCall"));
    // The forearm must turn over 90 degrees further than at idle, while the thigh stays within
    // half a degree of its earlier angle.
    EXPECT_GT(Angle(a, HumanFigure::RightLowerArm), arm + 90);
    EXPECT_NEAR(Angle(a, HumanFigure::LeftUpperLeg), leg, 0.5f);
    a->SetBool("AttendCall", false);
    StepFrames(30);
    EXPECT_TRUE(a->IsInState(3, "Empty"));
}

TEST_F(AnimatorControllersTest, PlayerSitsAndStandsOnTheSeatedBool) {
    Animator* a = Character(AnimatorControllers::Player());
    StepFrames(5);
    float thigh = Angle(a, HumanFigure::LeftUpperLeg);
    // A seated driver's body is off: the walking controller's last values say it is falling.
    a->SetBool("OnGround", false);
    a->SetFloat("Jump", -3);
    a->SetBool("Seated", true);
    // A single frame is enough to show that the base layer heads straight for "Seated" although
    // the other values say falling. The 90 frames after it give a wrong transition time to show
    // itself.
    StepFrames(1);
    EXPECT_EQ(a->GetNextAnimatorStateInfo(0).name, "Seated");
    StepFrames(90);
    EXPECT_EQ(a->GetCurrentStateName(0), "Seated");
    EXPECT_GT(Angle(a, HumanFigure::LeftUpperLeg), thigh + 60);
    // The airborne values are put back before standing up, so that "Grounded" is the state to
    // expect.
    a->SetBool("OnGround", true);
    a->SetFloat("Jump", 0);
    a->SetBool("Seated", false);
    StepFrames(30);
    EXPECT_EQ(a->GetCurrentStateName(0), "Grounded");
    EXPECT_NEAR(Angle(a, HumanFigure::LeftUpperLeg), thigh, 10);
}

TEST_F(AnimatorControllersTest, DeathsStayDownAndSoldierDiesByName) {
    Animator* p = Character(AnimatorControllers::Player());
    p->SetBool("flyMode", true);
    p->SetBool("Hovering", true);
    StepFrames(30);
    EXPECT_EQ(p->GetCurrentStateName(0), "Hover");
    // Death is triggered from the air and Swimming is set in the same frame. The player must end
    // in "Death" and still be there after 60 frames, with the fly, hover and swim bools all on.
    p->SetTrigger("Death");
    p->SetBool("Swimming", true);
    StepFrames(60);
    EXPECT_EQ(p->GetCurrentStateName(0), "Death");

    Animator* s = Character(AnimatorControllers::Soldier());
    s->SetBool("Shoot", true);
    StepFrames(20);
    EXPECT_EQ(s->GetCurrentStateName(0), "Shoot");
    // Play enters the state by its name without a trigger, so "die" must keep that spelling.
    // "Shoot" is still true, which checks that it does not pull the soldier back up.
    s->Play("die");
    StepFrames(120);
    EXPECT_EQ(s->GetCurrentStateName(0), "die");
    EXPECT_LT(HumanFigure::Find(*s->gameObject(), HumanFigure::Hips)->localPosition().y, 0.3f);  // lying down
}

// Counts the footstep messages that reach the figure. It must sit on the same object as the
// Animator, and registers its handlers in Awake.
class Steps : public Behaviour {
public:
    int left = 0, right = 0;
    void Awake() override {
        HandleMessage("LeftFoot", [this](const MessageArg&) { ++left; });
        HandleMessage("RightFoot", [this](const MessageArg&) { ++right; });
    }
};

TEST_F(AnimatorControllersTest, WalkingCivilianSendsFootsteps) {
    Animator* a = Character(AnimatorControllers::Civilian());
    auto* steps = a->gameObject()->AddComponent<Steps>();
    StepFrames(10);
    EXPECT_EQ(steps->left + steps->right, 0);
    a->SetBool("walk", true);
    // Three seconds must give two steps or more per foot. Feet take turns, so the counts may
    // differ by one: 3 left and 2 right pass, 4 and 2 fail.
    AdvanceSeconds(3.0f);
    EXPECT_GE(steps->left, 2);
    EXPECT_GE(steps->right, 2);
    EXPECT_LE(std::abs(steps->left - steps->right), 1);
}

// A civilian's steps are heard near the camera; one far off plays none.
TEST_F(AnimatorControllersTest, CiviliansStepAudiblyOnlyNearTheCamera) {
    GameObject* cam = Make("Camera");
    cam->AddComponent<Camera>();
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 2, -6});
    GameObject* near = Instantiate(ModelLibrary::Civilian(0), {0, 0, 0}, Quaternion::identity());
    GameObject* far = Instantiate(ModelLibrary::Civilian(1), {0, 0, 150}, Quaternion::identity());
    for (GameObject* g : {near, far}) {
        // No ground is made here, so the bodies are kinematic to keep them from falling. The near
        // figure stays about 6 units from the camera, the far one about 156.
        g->GetComponent<Rigidbody>()->isKinematic = true;
        g->GetComponent<Animator>()->SetBool("walk", true);
    }
    AdvanceSeconds(3.0f);
    EXPECT_GE(near->GetComponent<Footsteps>()->played(), 4);
    EXPECT_EQ(far->GetComponent<Footsteps>()->played(), 0);
}

}  // namespace
}  // namespace nh
