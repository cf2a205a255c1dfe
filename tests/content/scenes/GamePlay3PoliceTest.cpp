// The police-car missions played through the real open world by injected input only: the
// scripted player answers the call, walks up to the cruisers and shoots them with the pistol
// (Tab, mouse look, left button). A ram hurts people, not cars, so guns are the way.
#include "game/combat/Blast2.hpp"
#include "tests/content/scenes/GamePlay3HazardsFixture.hpp"

namespace nh::testing {

// This binary plays its own scenarios, not the shared mission loop.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MissionPlayTest);

class GamePlay3PoliceTest : public GamePlay3HazardsTest {
protected:
    // The nearest police car of mission `n` still standing, or null.
    GameObject* NearestCar(int n) {
        GameObject* best = nullptr;
        float bestD = 1e9f;
        for (Blast2* b : Mission(n)->GetComponentsInChildren<Blast2>(true)) {
            if (b->wrecked())
                continue;
            const float d = Vector3::Distance(b->transform()->position(), Body()->position());
            if (d < bestD)
                bestD = d, best = b->gameObject();
        }
        return best;
    }
    // Walks up to each standing police car in turn and shoots it until the mission is won.
    void ShootCarsUntilWon(int n, float maxSeconds) {
        const double until = SinceFirstFrame() + maxSeconds;
        while (!Won() && !gm().dead && SinceFirstFrame() < until) {
            GameObject* car = NearestCar(n);
            if (!car)
                break;
            Ref<GameObject> target(car);
            const Vector3 at = car->transform()->position();
            Driver().WalkTo(Body(), at, 10, 90, frameTime, [&] { return !target || Won(); });
            Driver().ShootAt(
                [&] {
                    return (target ? target->transform()->position() : at) + Vector3{0, 0.8f, 0};
                },
                3, frameTime);
        }
    }
    // Plays mission `n` to its win: `cars` police cars wrecked, counted once each, and paid.
    void PlayToTheWin(int n, int cars) {
        AnswerTheCallFor(n);
        const int cashBefore = PlayerPrefs::GetInt(K::CashReward);
        // Mission 2 opens with a 5-second look at the precinct.
        AdvanceFor(5.5, true);
        ShootCarsUntilWon(n, 400);
        ASSERT_TRUE(StepUntil([&] { return Won(); }, 30 * 6)) << gm().policeCarCount << " police cars down";
        EXPECT_EQ(gm().policeCarCount, cars) << "the win comes with the last car the rule counts";
        EXPECT_FALSE(gm().dead);
        EXPECT_GT(PlayerPrefs::GetInt(K::CashReward), cashBefore) << "and paid";
    }
};

// Mission 2, the precinct: three of its four cruisers shot down win it.
TEST_F(GamePlay3PoliceTest, ThePrecinctsCruisersAreShotDownAndTheMissionIsWon) { PlayToTheWin(2, 3); }

// Mission 7, the motor pool: all six cruisers in the row.
TEST_F(GamePlay3PoliceTest, TheMotorPoolsSixCruisersAreShotDownAndTheMissionIsWon) { PlayToTheWin(7, 6); }

}  // namespace nh::testing
