/*
 * Assembles the characters' animation state machines in code: parameters, layers, states, and the
 * transitions between them. Each builder adds its states first and then links them, because the
 * From helper only finds states that already exist. Transitions are tried in the order they are
 * added, so the order of the From calls is the priority, with death at the front. The public
 * getters build a controller on first use and hand the same read-only object to every caller.
 */
#include "content/models/AnimatorControllers.hpp"

#include <initializer_list>

#include "content/models/HumanClips.hpp"
#include "content/models/HumanFigure.hpp"

namespace nh {

namespace {

using Ctrl = std::shared_ptr<AnimatorController>;

std::shared_ptr<const AnimationClip> Clip(const char* name) { return HumanClips::Get(name); }

// The same transition out of each listed state (in place of Any State, so a dead body never gets up).
void From(AnimatorStateMachine& sm, std::initializer_list<const char*> states, const char* to, float duration,
          void (*conditions)(AnimatorStateTransition&)) {
    // A listed name that matches no state adds nothing, without a warning. The target itself is
    // skipped, so one list of living states can serve several targets without a state restarting
    // itself. The conditions come as a plain function pointer, so the lambdas passed here cannot
    // capture anything.
    for (const char* s : states)
        for (auto& st : sm.states)
            if (st.name == s && st.name != to)
                conditions(st.AddTransition(to, duration));
}

// Finds a state by name, or adds an empty one when there is none; a misspelt name therefore
// creates a new state without a clip instead of failing.
AnimatorState& State(AnimatorStateMachine& sm, const char* name) {
    for (auto& s : sm.states)
        if (s.name == name)
            return s;
    return sm.AddState(name);
}

// Blends idle, walk and run by one float, with idle at 0, walk at 0.5 and run at 1: a value of
// 0.75 plays walk and run in equal parts. The footsteps flag swaps in the walk and run clips that
// carry footsteps.
std::shared_ptr<BlendTree> Locomotion(const char* parameter, bool footsteps) {
    auto t = std::make_shared<BlendTree>(parameter);
    t->AddChild(Clip("Idle"), 0)
        .AddChild(footsteps ? HumanClips::WalkWithFootsteps() : Clip("Walk"), 0.5f)
        .AddChild(footsteps ? HumanClips::RunWithFootsteps() : Clip("Run"), 1);
    return t;
}

// Whole-body movement sits on the base layer, with melee, shooting and the phone call layered over
// it. Each layer is finished before the next AddLayer call, so no reference into an earlier layer
// is used once another has been added.
Ctrl BuildPlayer() {
    auto c = std::make_shared<AnimatorController>("Player");
    c->AddTrigger("Punch").AddTrigger("Kick").AddTrigger("RollJump").AddTrigger("Death");
    c->AddBool("ShootingMode")
        .AddBool("Fire")
        .AddBool("MiniGunFire")
        .AddBool("Swimming")
        .AddBool("AttendCall")
        .AddBool("Seated");
    // OnGround starts true to agree with the Grounded default state; the moves that need it false
    // wait until a caller clears it.
    c->AddBool("flyMode").AddBool("OnGround", true).AddBool("Hovering");
    c->AddFloat("SwimAnimation").AddFloat("Forward").AddFloat("Turn").AddFloat("Jump");

    auto& base = c->AddLayer("Base Layer");
    auto& sm = base.stateMachine;
    sm.AddState("Grounded", Locomotion("Forward", false));
    sm.AddState("Jump", Clip("Jump"));
    sm.AddState("Fall", Clip("Fall"));
    sm.AddState("Land", Clip("Land"));
    auto swim = std::make_shared<BlendTree>("SwimAnimation");
    // The swim clip sits at 2, not 1, so a SwimAnimation of 1 is still only half way from hovering
    // to swimming.
    swim->AddChild(Clip("Hover"), 0).AddChild(Clip("Swim"), 2);
    sm.AddState("Swim", swim);
    sm.AddState("FlyForward", Clip("FlyForward"));
    sm.AddState("Hover", Clip("Hover"));
    sm.AddState("Seated", Clip("Seated"));
    sm.AddState("Death", Clip("Death"));
    sm.defaultState = "Grounded";

    // Seated is left out because it has its own exits, and Death because nothing may lead out of
    // it.
    const auto alive = {"Grounded", "Jump", "Fall", "Land", "Swim", "FlyForward", "Hover"};
    From(sm, alive, "Death", 0.15f, [](AnimatorStateTransition& t) { t.If("Death"); });
    From(sm, {"Seated"}, "Death", 0.15f, [](AnimatorStateTransition& t) { t.If("Death"); });
    // Ahead of the swim, flight and fall moves: a seated driver's body is off and its bools go stale.
    From(sm, alive, "Seated", 0.2f, [](AnimatorStateTransition& t) { t.If("Seated"); });
    // Leaving the seat goes to Grounded whatever the other bools say; the transitions out of
    // Grounded then pick the right state.
    From(sm, {"Seated"}, "Grounded", 0.2f, [](AnimatorStateTransition& t) { t.IfNot("Seated"); });
    From(sm, alive, "Swim", 0.3f, [](AnimatorStateTransition& t) { t.If("Swimming"); });
    From(sm, alive, "Hover", 0.3f, [](AnimatorStateTransition& t) { t.If("flyMode").If("Hovering"); });
    From(sm, alive, "FlyForward", 0.3f,
         [](AnimatorStateTransition& t) { t.If("flyMode").IfNot("Hovering"); });
    From(sm, {"Swim"}, "Grounded", 0.3f, [](AnimatorStateTransition& t) { t.IfNot("Swimming"); });
    // When flight ends, OnGround decides between this move and the next: standing goes to
    // Grounded, still airborne goes to Fall.
    From(sm, {"FlyForward", "Hover"}, "Grounded", 0.25f,
         [](AnimatorStateTransition& t) { t.IfNot("flyMode").If("OnGround"); });
    From(sm, {"FlyForward", "Hover"}, "Fall", 0.25f,
         [](AnimatorStateTransition& t) { t.IfNot("flyMode").IfNot("OnGround"); });
    // Off the ground, the Jump float chooses the state: 3 starts the jump and -4 the fall, while
    // -1 meets neither limit and keeps the walking blend, so a brief small drop does not break the
    // stride.
    From(sm, {"Grounded"}, "Jump", 0.1f,
         [](AnimatorStateTransition& t) { t.IfNot("OnGround").Greater("Jump", 0.1f); });
    From(sm, {"Grounded"}, "Fall", 0.25f,
         [](AnimatorStateTransition& t) { t.IfNot("OnGround").Less("Jump", -2.0f); });
    // Still airborne when the jump clip has played out, the body passes into the fall.
    From(sm, {"Jump"}, "Fall", 0.3f, [](AnimatorStateTransition& t) { t.IfNot("OnGround").ExitTime(1); });
    From(sm, {"Jump", "Fall"}, "Land", 0.1f, [](AnimatorStateTransition& t) { t.If("OnGround"); });
    // With no parameter to wait for, the landing gives way on its own at 80% of its clip.
    From(sm, {"Land"}, "Grounded", 0.2f, [](AnimatorStateTransition& t) { t.ExitTime(0.8f); });

    // Every move starts from Empty and returns to it, so one move never cuts into another; a new
    // one can begin only after the last has handed back at 90% of its clip.
    auto& melee = c->AddLayer("Melee", 1);
    auto& ms = melee.stateMachine;
    ms.AddState("Empty");
    ms.AddState("CrossPunch", Clip("CrossPunch"));
    ms.AddState("Mma Kick", Clip("Mma Kick"));
    ms.AddState("RollJump", Clip("RollJump"));
    State(ms, "Empty").AddTransition("CrossPunch", 0.08f).If("Punch");
    State(ms, "Empty").AddTransition("Mma Kick", 0.08f).If("Kick");
    State(ms, "Empty").AddTransition("RollJump", 0.08f).If("RollJump");
    for (const char* s : {"CrossPunch", "Mma Kick", "RollJump"})
        State(ms, s).AddTransition("Empty", 0.15f).ExitTime(0.9f);

    // The mask limits this layer to the upper body, so the legs keep following the base layer
    // while the player aims or fires.
    auto& shooting = c->AddLayer("Shooting", 0);
    shooting.mask = HumanFigure::UpperBodyBones();
    auto& ss = shooting.stateMachine;
    ss.AddState("RifleStance", Clip("RifleStance"));
    ss.AddState("RifleShoot", Clip("RifleShoot"));
    ss.AddState("MinigunStance", Clip("MinigunStance"));
    // Added before the rifle's transition so that the minigun wins when both bools are set. When
    // MiniGunFire clears with Fire still set, the body returns through RifleStance and goes on to
    // RifleShoot.
    State(ss, "RifleStance").AddTransition("MinigunStance", 0.15f).If("MiniGunFire");
    State(ss, "RifleStance").AddTransition("RifleShoot", 0.05f).If("Fire");
    State(ss, "RifleShoot").AddTransition("MinigunStance", 0.15f).If("MiniGunFire");
    State(ss, "RifleShoot").AddTransition("RifleStance", 0.1f).IfNot("Fire");
    State(ss, "MinigunStance").AddTransition("RifleStance", 0.2f).IfNot("MiniGunFire");

    // Works like a switch: the call pose holds for as long as AttendCall is set, on the masked
    // bones only.
    auto& phone = c->AddLayer("PhoneCall", 0);
    phone.mask = HumanFigure::PhoneCallBones();
    auto& ps = phone.stateMachine;
    ps.AddState("Empty");
    ps.AddState("PhoneCall", Clip("PhoneCall"));
    State(ps, "Empty").AddTransition("PhoneCall", 0.3f).If("AttendCall");
    State(ps, "PhoneCall").AddTransition("Empty", 0.3f).IfNot("AttendCall");
    return c;
}

// Reload, Hide, Walk and Look can each interrupt any living state, while Shoot and Idle are what
// the soldier falls back to once those bools are clear. The states' names differ from their clips:
// Idle plays RifleStance, and the Dead trigger leads to the state named die.
Ctrl BuildSoldier() {
    auto c = std::make_shared<AnimatorController>("Soldier");
    c->AddBool("Shoot").AddBool("Reload").AddBool("Hide").AddBool("Walk").AddBool("Look").AddTrigger("Dead");
    auto& sm = c->AddLayer("Base Layer").stateMachine;
    sm.AddState("Idle", Clip("RifleStance"));
    sm.AddState("Shoot", Clip("RifleShoot"));
    sm.AddState("Reload", Clip("Reload"));
    sm.AddState("Hide", Clip("Hide"));
    sm.AddState("Walk", Clip("GunWalk"));
    sm.AddState("Look", Clip("LookAround"));
    sm.AddState("die", Clip("Death"));
    const auto alive = {"Idle", "Shoot", "Reload", "Hide", "Walk", "Look"};
    From(sm, alive, "die", 0.15f, [](AnimatorStateTransition& t) { t.If("Dead"); });
    // The behaviour sets one action bool at a time; the first that holds wins.
    From(sm, alive, "Reload", 0.2f, [](AnimatorStateTransition& t) { t.If("Reload"); });
    // Callers must keep these bools exclusive: with Reload and Hide both set, each state has an
    // open way into the other and the body would swap between them.
    From(sm, alive, "Hide", 0.25f, [](AnimatorStateTransition& t) { t.If("Hide"); });
    From(sm, alive, "Walk", 0.25f, [](AnimatorStateTransition& t) { t.If("Walk"); });
    From(sm, alive, "Look", 0.25f, [](AnimatorStateTransition& t) { t.If("Look"); });
    // An action ends when its own bool clears. Shoot then decides between this group and the Idle
    // group below, so exactly one of the two exits is open and no action state is left stuck.
    From(sm, {"Reload"}, "Shoot", 0.2f, [](AnimatorStateTransition& t) { t.IfNot("Reload").If("Shoot"); });
    From(sm, {"Hide"}, "Shoot", 0.2f, [](AnimatorStateTransition& t) { t.IfNot("Hide").If("Shoot"); });
    From(sm, {"Walk"}, "Shoot", 0.2f, [](AnimatorStateTransition& t) { t.IfNot("Walk").If("Shoot"); });
    From(sm, {"Look"}, "Shoot", 0.2f, [](AnimatorStateTransition& t) { t.IfNot("Look").If("Shoot"); });
    From(sm, {"Idle"}, "Shoot", 0.15f, [](AnimatorStateTransition& t) { t.If("Shoot"); });
    From(sm, {"Reload"}, "Idle", 0.2f, [](AnimatorStateTransition& t) { t.IfNot("Reload").IfNot("Shoot"); });
    From(sm, {"Hide"}, "Idle", 0.2f, [](AnimatorStateTransition& t) { t.IfNot("Hide").IfNot("Shoot"); });
    From(sm, {"Walk"}, "Idle", 0.2f, [](AnimatorStateTransition& t) { t.IfNot("Walk").IfNot("Shoot"); });
    From(sm, {"Look"}, "Idle", 0.2f, [](AnimatorStateTransition& t) { t.IfNot("Look").IfNot("Shoot"); });
    From(sm, {"Shoot"}, "Idle", 0.2f, [](AnimatorStateTransition& t) { t.IfNot("Shoot"); });
    return c;
}

// Shared by the robots and the gangsters, which differ only in name and idle clips. The clips take
// thresholds 0, 1, 2 in list order, so the Idle float picks one by its position and a value
// between two blends them.
Ctrl BuildShooter(const char* name, std::initializer_list<const char*> idles) {
    auto c = std::make_shared<AnimatorController>(name);
    // The bool and its state are spelled Electricuted, the clip Electrocuted. State names are
    // matched by exact text, so changing one spelling means changing each place that uses it.
    c->AddBool("StartWalk").AddBool("Shoot").AddBool("Reload").AddBool("Electricuted");
    c->AddFloat("Move").AddFloat("Idle").AddTrigger("Dead").AddTrigger("Hit");
    auto& sm = c->AddLayer("Base Layer").stateMachine;
    auto idle = std::make_shared<BlendTree>("Idle");
    float at = 0;
    for (const char* n : idles) idle->AddChild(Clip(n), at++);
    sm.AddState("Idle", idle);
    sm.AddState("Walk", Clip("GunWalk"));
    sm.AddState("Shoot", Clip("RifleShoot"));
    sm.AddState("Reload", Clip("Reload"));
    sm.AddState("Electricuted", Clip("Electrocuted"));
    sm.AddState("Dead", Clip("Death"));
    // A short jolt on a hit that does not kill.
    sm.AddState("Flinch", Clip("Electrocuted"));
    const auto alive = {"Idle", "Walk", "Shoot", "Reload", "Electricuted", "Flinch"};
    From(sm, alive, "Dead", 0.15f, [](AnimatorStateTransition& t) { t.If("Dead"); });
    // Flinch and Electricuted are not listed, so another hit does not restart the jolt or break
    // into a shock.
    From(sm, {"Idle", "Walk", "Shoot", "Reload"}, "Flinch", 0.05f, [](AnimatorStateTransition& t) { t.If("Hit"); });
    // Flinch plays only the start of its clip. From 25% it can return to shooting or, failing
    // that, walking; at 30% it goes to Idle unconditionally, so it always ends.
    From(sm, {"Flinch"}, "Shoot", 0.15f, [](AnimatorStateTransition& t) { t.If("Shoot").ExitTime(0.25f); });
    From(sm, {"Flinch"}, "Walk", 0.15f, [](AnimatorStateTransition& t) { t.If("StartWalk").ExitTime(0.25f); });
    From(sm, {"Flinch"}, "Idle", 0.15f, [](AnimatorStateTransition& t) { t.ExitTime(0.3f); });
    From(sm, alive, "Electricuted", 0.1f, [](AnimatorStateTransition& t) { t.If("Electricuted"); });
    From(sm, {"Electricuted"}, "Idle", 0.3f, [](AnimatorStateTransition& t) { t.IfNot("Electricuted"); });
    // Reload goes ahead of Shoot, and Shoot also demands that Reload is clear, so a shooter with
    // both bools set finishes reloading first.
    From(sm, {"Idle", "Walk", "Shoot"}, "Reload", 0.2f, [](AnimatorStateTransition& t) { t.If("Reload"); });
    From(sm, {"Idle", "Walk", "Reload"}, "Shoot", 0.15f,
         [](AnimatorStateTransition& t) { t.If("Shoot").IfNot("Reload"); });
    From(sm, {"Idle"}, "Walk", 0.25f, [](AnimatorStateTransition& t) { t.If("StartWalk"); });
    // Conditions on one transition must all hold, so a second transition makes this an either-or:
    // StartWalk, or Move above 0.5. The way back to Idle needs StartWalk clear and Move below 0.5;
    // at exactly 0.5, Move changes nothing.
    From(sm, {"Idle"}, "Walk", 0.25f, [](AnimatorStateTransition& t) { t.Greater("Move", 0.5f); });
    // Move is not looked at here: a shooter walking by Move alone passes through Idle first.
    From(sm, {"Shoot", "Reload"}, "Walk", 0.25f,
         [](AnimatorStateTransition& t) { t.IfNot("Shoot").IfNot("Reload").If("StartWalk"); });
    From(sm, {"Shoot", "Reload"}, "Idle", 0.25f,
         [](AnimatorStateTransition& t) { t.IfNot("Shoot").IfNot("Reload").IfNot("StartWalk"); });
    From(sm, {"Walk"}, "Idle", 0.25f,
         [](AnimatorStateTransition& t) { t.IfNot("StartWalk").Less("Move", 0.5f); });
    return c;
}

// No transition leads into Seated or PhoneCall, so they are entered only by playing the state
// directly. From there the ways out are Run and Dead; the walk bool has no effect on them.
Ctrl BuildCivilian() {
    auto c = std::make_shared<AnimatorController>("Civilian");
    c->AddBool("walk").AddBool("isRun").AddTrigger("Dead");
    auto& sm = c->AddLayer("Base Layer").stateMachine;
    sm.AddState("Idle", Clip("IdleShift"));
    sm.AddState("Walk", HumanClips::WalkWithFootsteps());
    sm.AddState("Run", HumanClips::RunWithFootsteps());
    sm.AddState("Seated", Clip("Seated"));
    sm.AddState("PhoneCall", Clip("PhoneCall"));
    sm.AddState("Dead", Clip("Death"));
    const auto alive = {"Idle", "Walk", "Run", "Seated", "PhoneCall"};
    From(sm, alive, "Dead", 0.15f, [](AnimatorStateTransition& t) { t.If("Dead"); });
    // Running is added ahead of walking: an idle civilian with both bools set goes straight to
    // Run, and stays there until isRun clears.
    From(sm, {"Idle", "Walk", "Seated", "PhoneCall"}, "Run", 0.2f,
         [](AnimatorStateTransition& t) { t.If("isRun"); });
    From(sm, {"Idle"}, "Walk", 0.25f, [](AnimatorStateTransition& t) { t.If("walk"); });
    From(sm, {"Run"}, "Walk", 0.3f, [](AnimatorStateTransition& t) { t.IfNot("isRun").If("walk"); });
    From(sm, {"Run"}, "Idle", 0.3f, [](AnimatorStateTransition& t) { t.IfNot("isRun").IfNot("walk"); });
    From(sm, {"Walk"}, "Idle", 0.25f, [](AnimatorStateTransition& t) { t.IfNot("walk"); });
    return c;
}

// A single bool switches between looking around and running; Dead has no way out.
Ctrl BuildRunner() {
    auto c = std::make_shared<AnimatorController>("Runner");
    c->AddBool("RunNow").AddTrigger("Dead");
    auto& sm = c->AddLayer("Base Layer").stateMachine;
    sm.AddState("Idle", Clip("LookAround"));
    sm.AddState("Run", Clip("Run"));
    sm.AddState("Dead", Clip("Death"));
    From(sm, {"Idle", "Run"}, "Dead", 0.15f, [](AnimatorStateTransition& t) { t.If("Dead"); });
    From(sm, {"Idle"}, "Run", 0.2f, [](AnimatorStateTransition& t) { t.If("RunNow"); });
    From(sm, {"Run"}, "Idle", 0.3f, [](AnimatorStateTransition& t) { t.IfNot("RunNow"); });
    return c;
}

}  // namespace

// Built once, on the first call, and shared from then on. The controller is const, so what differs
// from one character to the next cannot be stored in it.
std::shared_ptr<const AnimatorController> AnimatorControllers::Player() {
    static const auto c = BuildPlayer();
    return c;
}
std::shared_ptr<const AnimatorController> AnimatorControllers::Soldier() {
    static const auto c = BuildSoldier();
    return c;
}
// For the robots an Idle value of 0 is Idle, 1 is IdleShift and 2 is IdleStretch.
std::shared_ptr<const AnimatorController> AnimatorControllers::RobotShooter() {
    static const auto c = BuildShooter("RobotShooter", {"Idle", "IdleShift", "IdleStretch"});
    return c;
}
std::shared_ptr<const AnimatorController> AnimatorControllers::Civilian() {
    static const auto c = BuildCivilian();
    return c;
}
std::shared_ptr<const AnimatorController> AnimatorControllers::Runner() {
    static const auto c = BuildRunner();
    return c;
}
// The same Idle values mean other clips here: 0 is IdleShift, 1 is LookAround and 2 is Idle, so
// reordering the list changes what callers' numbers select.
std::shared_ptr<const AnimatorController> AnimatorControllers::Gangster() {
    static const auto c = BuildShooter("Gangster", {"IdleShift", "LookAround", "Idle"});
    return c;
}

}  // namespace nh
