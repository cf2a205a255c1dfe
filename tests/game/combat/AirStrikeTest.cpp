#include "engine/anim/Animation.hpp"
#include "engine/anim/AnimationClip.hpp"
#include "engine/math/Random.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "game/combat/AirStrike.hpp"
#include "tests/game/combat/HazardFixture.hpp"

namespace nh::testing {

namespace {

const Template& TestMissile() {
    static const Template t("TestMissile", [](GameObject& g) { g.tag = "Missile"; });
    return t;
}
const Template& TestBlast() {
    static const Template t("TestBlast", [](GameObject& g) { g.tag = "Blast"; });
    return t;
}

class AirStrikeTest : public HazardFixture {
protected:
    // A strike controller with its warning object first, switched off until the test starts it.
    AirStrike* MakeStrike(Transform* target) {
        GameObject* go = Make("AirStrike");
        go->SetActive(false);
        GameObject* warning = Make("Warning", go->transform());
        warning->AddComponent<Animation>(std::make_shared<AnimationClip>("Warn", 0.6f, true));
        warning->SetActive(false);
        GameObject* spawner = Make("MissileSpawner", go->transform());
        spawner->transform()->SetLocalPosition({0, 60, 0});
        auto* s = go->AddComponent<AirStrike>();
        s->missile = &TestMissile();
        s->missileSpawner = spawner->transform();
        s->blast = &TestBlast();
        s->maxRange = 50;  // wide enough to reach the player wherever the spot falls
        s->mask = 1 << GameLayers::Player;
        s->setTarget(target);
        return s;
    }
    static GameObject* Warning(AirStrike* s) { return s->transform()->GetChild(0)->gameObject(); }
};

}  // namespace

// The first strike comes 10 s after the strike is switched on, marks a spot on the ground less
// than 10 m from the player, launches 3 s later and checks half a second after that; the next
// strike begins 5 s after the first. A player out of range is spared.
TEST_F(AirStrikeTest, StrikesComeTenSecondsInThenEveryFiveWithTheirWarningAndCheck) {
    GameObject* player = MakePlayer({30, 2, -40});
    AirStrike* s = MakeStrike(player->transform());
    s->maxRange = 0.01f;  // nothing is caught: only the timing is looked at
    StepFrames(1);
    s->gameObject()->SetActive(true);
    const double t0 = Time::timeAsDouble;
    auto at = [&](double t) {
        while (Time::timeAsDouble - t0 < t - 1e-6) StepFrames(1);
    };
    at(9.95);
    EXPECT_FALSE(Warning(s)->activeSelf());
    at(10.05);
    ASSERT_TRUE(Warning(s)->activeSelf());
    EXPECT_TRUE(Warning(s)->GetComponent<Animation>()->isPlaying());
    Vector3 spot = s->transform()->position();
    EXPECT_EQ(spot.y, 0);
    EXPECT_LT(std::hypot(spot.x - 30, spot.z + 40), 10.0f);
    at(12.95);
    EXPECT_EQ(Live("Missile"), 0);
    at(13.05);
    EXPECT_EQ(Live("Missile"), 1);
    EXPECT_FALSE(Warning(s)->activeSelf());
    const Vector3 launch = GameObject::FindWithTag("Missile")->transform()->position();
    EXPECT_NEAR(launch.y, 60, 1e-3f) << "from the spawner";
    at(14.95);
    EXPECT_FALSE(Warning(s)->activeSelf());
    at(15.05);
    EXPECT_TRUE(Warning(s)->activeSelf()) << "the next strike 5 s after the first began";
    at(18.05);
    EXPECT_EQ(Live("Missile"), 2);
    EXPECT_FALSE(s->dead);

    // Many spots: each on the ground, each less than 10 m from the player.
    for (int i = 0; i < 200; ++i) {
        player->transform()->SetPosition({Random::Range(-50.0f, 50.0f), Random::Range(0.0f, 5.0f), 0});
        s->DoAirStrike();
        spot = s->transform()->position();
        const Vector3 p = player->transform()->position();
        EXPECT_EQ(spot.y, 0);
        EXPECT_LT(std::hypot(spot.x - p.x, spot.z - p.z), 10.0f);
    }
    s->CancelInvoke();

    // Switched off: the pending steps go and the warning hides.
    s->DoAirStrike();
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(Warning(s)->activeSelf());
    EXPECT_FALSE(s->IsInvoking());
}

// A player in range when the check comes is thrown, blackened and blasted once; no missile
// falls after that, and switching the strike off and on again never blasts the player twice.
TEST_F(AirStrikeTest, ACaughtPlayerIsBlastedOnceAndTheStrikesStop) {
    GameObject* player = MakePlayer({0, 1, 0});
    AirStrike* s = MakeStrike(player->transform());
    StepFrames(1);
    s->gameObject()->SetActive(true);
    AdvanceSeconds(13.2f);
    auto* rb = player->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rb->mass, 70) << "not yet checked";
    AdvanceSeconds(0.4f);
    EXPECT_TRUE(s->dead);
    EXPECT_TRUE(s->hitPlayer);
    EXPECT_FLOAT_EQ(rb->mass, 500);
    EXPECT_GT(rb->velocity().magnitude(), 1) << "thrown";
    EXPECT_TRUE(IsBlack(player));
    EXPECT_FALSE(player->GetComponent<AudioSource>()->enabled());
    EXPECT_EQ(Live("Blast"), 1);
    EXPECT_FALSE(s->IsInvoking());
    AdvanceSeconds(2.1f);
    EXPECT_EQ(Live("Blast"), 0) << "the effect goes 2 s later";
    AdvanceSeconds(20);
    EXPECT_EQ(Live("Missile"), 1) << "no more strikes";

    // On again: strikes resume, but the caught player is not blasted a second time.
    rb->mass = 70;
    rb->SetVelocity({});
    player->GetComponent<AudioSource>()->SetEnabled(true);
    s->gameObject()->SetActive(false);
    s->gameObject()->SetActive(true);
    AdvanceSeconds(14);
    EXPECT_EQ(Live("Missile"), 2);
    EXPECT_FLOAT_EQ(rb->mass, 70);
    EXPECT_TRUE(player->GetComponent<AudioSource>()->enabled());
}

// Only the first collider of the overlap is looked at: another body on a searched layer that
// comes first shields the player from that strike.
TEST_F(AirStrikeTest, OnlyTheFirstColliderInTheSphereIsExamined) {
    GameObject* shield = Make("Shield");
    shield->layer = GameLayers::Player;
    shield->transform()->SetPosition({0, 0.5f, 0});  // nearer the spot than the player
    shield->AddComponent<BoxCollider>();
    GameObject* player = MakePlayer({3, 1, 0});
    AirStrike* s = MakeStrike(player->transform());
    StepFrames(1);
    s->DoAirStrike();
    s->transform()->SetPosition({0, 0, 0});
    s->SpawnMissile();
    AdvanceSeconds(0.6f);
    EXPECT_FALSE(s->hitPlayer);
    EXPECT_FALSE(s->dead);
    Destroy(shield);
    StepFrames(1);
    s->DetectPlayerInRange();
    EXPECT_TRUE(s->dead) << "with the shield gone the player is caught";
}

}  // namespace nh::testing
