#include <set>

#include "engine/anim/Animator.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "tests/game/combat/CombatWorld.hpp"

namespace nh::testing {

namespace {

class SoldierTest : public CombatWorld {
protected:
    Animator* AnimOf(EnemyFireGrounded1* s) { return s->GetComponent<Animator>(); }
};

struct RangeCase {
    float distance, maxRange;
    bool inRange;
};

class SoldierRangeTest : public SoldierTest, public ::testing::WithParamInterface<RangeCase> {};

// The range is a squared distance, and the edge itself is outside it.
TEST_P(SoldierRangeTest, RangeIsComparedWithTheSquaredDistance) {
    const RangeCase c = GetParam();
    EnemyFireGrounded1* s = MakeSoldier({0, 0, 0});
    s->maxRange = c.maxRange;
    // Level with the aim point, so the distance is exactly along x.
    player->transform()->SetPosition({c.distance, -1.3f, 0});
    StepFrames(2);
    EXPECT_EQ(s->isInRange(), c.inRange);
    EXPECT_EQ(s->startFire(), c.inRange);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoldierRangeTest,
                         ::testing::Values(RangeCase{20, 400, false}, RangeCase{19.9f, 400, true},
                                           RangeCase{30, 400, false}, RangeCase{20.5f, 441, true},
                                           RangeCase{20, 20.5f, false}));

// Shots come once the clock passes the rate and then just over twice the rate apart; each ray
// that reaches the player takes exactly `damageValue`.
TEST_F(SoldierTest, GateSpacesShotsJustOverTwiceTheRateAndEachHitTakesTheDamage) {
    EnemyFireGrounded1* s = MakeSoldier({0, 0, 0});
    player->transform()->SetPosition({0, 0, 10});
    std::vector<float> shots;
    int seen = 0;
    while (Time::time < 7.5f) {
        StepFrames(1);
        if (s->shotsFired() != seen) {
            seen = s->shotsFired();
            shots.push_back(Time::time);
        }
    }
    ASSERT_EQ(shots.size(), 4u) << "at 1, 3, 5 and 7 s";
    EXPECT_GT(shots[0], 1.0f);
    EXPECT_LT(shots[0], 1.0f + 2 * frameTime);
    for (size_t i = 1; i < shots.size(); ++i) {
        EXPECT_GT(shots[i] - shots[i - 1], 2.0f);
        EXPECT_LT(shots[i] - shots[i - 1], 2.0f + 2 * frameTime);
    }
    EXPECT_FLOAT_EQ(gm->playerHealth, 100 - 4 * 7);
}

// A wall between soldier and player stops the ray: no damage.
TEST_F(SoldierTest, AWallInTheWayTakesTheShot) {
    EnemyFireGrounded1* s = MakeSoldier({0, 0, 0});
    player->transform()->SetPosition({0, 0, 12});
    Box({0, 1.5f, 6}, {4, 3, 0.5f});
    AdvanceSeconds(3.5f);
    EXPECT_GE(s->shotsFired(), 1);
    EXPECT_FLOAT_EQ(gm->playerHealth, 100);
}

struct DrawCase {
    int animLength;
    bool reLoad, hide, walk;
    std::set<int> draws;  // empty: nothing is drawn
};

class SoldierDrawTest : public SoldierTest, public ::testing::WithParamInterface<DrawCase> {};

// The draw takes only the values this soldier allows; with none allowed it draws nothing,
// and one StartAnimation schedules at most one step.
TEST_P(SoldierDrawTest, DrawsOnlyAllowedValuesAndSchedulesAtMostOneStep) {
    const DrawCase c = GetParam();
    EnemyFireGrounded1* s = MakeSoldier({0, 0, 0});
    s->animLength = c.animLength;
    s->reLoad = c.reLoad;
    s->hide = c.hide;
    s->walk = c.walk;
    // Far out of range, so only the calls below act; a wall ahead for the walk probe.
    player->transform()->SetPosition({500, 0, 0});
    Box({0, 1.5f, 8}, {6, 3, 0.5f});
    StepFrames(1);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        s->CancelInvoke();
        s->StartAnimation();
        seen.insert(s->randomAnim());
        const bool scheduled = s->IsInvoking();
        const bool expectStep = (s->randomAnim() == 0 && c.reLoad) || (s->randomAnim() == 1 && c.hide) ||
                                (s->randomAnim() == 2 && c.walk);
        EXPECT_EQ(scheduled, expectStep) << "draw " << s->randomAnim();
        EXPECT_TRUE(s->startFire());
    }
    if (c.draws.empty())
        EXPECT_EQ(seen, std::set<int>{0}) << "the previous value stays";
    else
        EXPECT_EQ(seen, c.draws);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoldierDrawTest,
                         ::testing::Values(DrawCase{5, true, true, true, {0, 1, 2, 3, 4}},
                                           DrawCase{3, false, true, false, {1}},
                                           DrawCase{1, false, true, false, {}},
                                           DrawCase{5, false, false, false, {}},
                                           DrawCase{5, true, false, false, {0, 3, 4}}));

// With only hide allowed at length 1, the soldier keeps shooting while the player is in range.
TEST_F(SoldierTest, NoAllowedDrawKeepsItShooting) {
    EnemyFireGrounded1* s = MakeSoldier({0, 0, 0});
    s->hide = true;
    s->animLength = 1;
    player->transform()->SetPosition({0, 0, 10});
    AdvanceSeconds(8);
    EXPECT_TRUE(s->startFire());
    EXPECT_FALSE(AnimOf(s)->GetBool("Hide"));
    EXPECT_EQ(s->shotsFired(), 4);
}

struct ProbeCase {
    const char* tag;
    const char* action;  // the bool raised after the probe
    float actionAt;      // seconds after the draw
};

class SoldierProbeTest : public SoldierTest, public ::testing::WithParamInterface<ProbeCase> {};

// Walk drawn: a "Seat" ahead means 2 s more shooting then 2 s looking round; anything else
// means walking after `walkTime`; both end in a new shooting cycle.
TEST_P(SoldierProbeTest, TheProbeChoosesBetweenWalkingAndLookingRound) {
    const ProbeCase c = GetParam();
    EnemyFireGrounded1* s = MakeSoldier({0, 0, 0});
    s->walk = true;
    s->animLength = 3;
    s->walkTime = 1.5f;
    Box({0, 1.5f, 8}, {6, 3, 0.5f}, c.tag);
    player->transform()->SetPosition({12, 0, 0});  // in range, off the probe's line
    StepFrames(1);
    ASSERT_TRUE(s->startFire());
    ASSERT_EQ(s->randomAnim(), 2);
    const float drawn = Time::time;
    Animator* a = AnimOf(s);
    AdvanceSeconds(c.actionAt - 0.1f);
    EXPECT_TRUE(s->startFire()) << "still shooting";
    EXPECT_FALSE(a->GetBool(c.action));
    while (Time::time < drawn + c.actionAt + 0.05f) StepFrames(1);
    EXPECT_FALSE(s->startFire());
    EXPECT_TRUE(a->GetBool(c.action));
    AdvanceSeconds(2.1f);
    EXPECT_TRUE(s->startFire()) << "a new cycle";
    EXPECT_FALSE(a->GetBool(c.action));
}

INSTANTIATE_TEST_SUITE_P(Cases, SoldierProbeTest,
                         ::testing::Values(ProbeCase{"Seat", "Look", 2.0f}, ProbeCase{"Untagged", "Walk", 1.5f}));

// Health exactly 0 kills once: the body goes, the animator gets "Dead", nothing is counted, and
// the soldier is switched off 6 s later; a hit after death only lowers the bar.
TEST_F(SoldierTest, DiesOnceAtZeroWithoutCountingAKill) {
    EnemyFireGrounded1* s = MakeSoldier({0, 0, 0});
    player->transform()->SetPosition({0, 0, 10});
    RunMission();
    StepFrames(1);
    s->ReduceEnemy(20);
    EXPECT_FALSE(s->dead());
    s->ReduceEnemy(30);
    EXPECT_TRUE(s->dead());
    EXPECT_FALSE(s->GetComponent<CapsuleCollider>()->enabled());
    EXPECT_FALSE(s->transform()->GetChild(0)->gameObject()->activeSelf());
    s->ReduceEnemy(10);
    EXPECT_FLOAT_EQ(s->enemyHealth, -10);
    EXPECT_EQ(gm->enemyCount, 0);
    const int shots = s->shotsFired();
    AdvanceSeconds(3);
    EXPECT_EQ(s->shotsFired(), shots) << "the dead hold their fire";
    EXPECT_TRUE(s->gameObject()->activeSelf());
    AdvanceSeconds(3.1f);
    EXPECT_FALSE(s->gameObject()->activeSelf());
}

}  // namespace

}  // namespace nh::testing
