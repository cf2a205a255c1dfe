#include <vector>

#include "packages/driving/BodyControl.hpp"
#include "tests/packages/driving/DrivingFixture.hpp"

namespace nh {
namespace {

using testing::DrivingFixture;

// The control values of a run are all a replay needs: played back into a fresh world they put
// the car where it ended the first time.
class ReplayTest : public DrivingFixture {
protected:
    void TearDown() override {
        PlayerControl::Reset();
        DrivingFixture::TearDown();
    }
    // The world: a long road, a saloon, the player at its door asking to drive.
    CarController* Build() {
        DrivingInput::controlMode = ControlMode::touch;
        DrivingInput::driving = true;
        Road(2000, 400);
        CarController* car = Car({0, 0.05f, 10});
        Character({-1.6f, 0.02f, 10});
        return car;
    }
    // A minute at the wheel on the keys: away, weave, brake, reverse, hand-brake turn, away.
    void PlayTheKeys() {
        struct Press {
            int from, to;
            KeyCode key;
        };
        const Press script[] = {{20, 1400, KeyCode::W}, {300, 318, KeyCode::D},  {520, 545, KeyCode::A},
                                {900, 912, KeyCode::D}, {1400, 1700, KeyCode::S}, {1750, 1900, KeyCode::S},
                                {1950, 2950, KeyCode::W}, {2200, 2220, KeyCode::A}, {2400, 2440, KeyCode::Space},
                                {2400, 2420, KeyCode::D}};
        for (int frame = 0; frame < 3000; ++frame) {
            for (const Press& p : script) {
                if (frame == p.from) PressKey(p.key);
                if (frame == p.to) ReleaseKey(p.key);
            }
            StepFrames(1);
        }
    }
};

TEST_F(ReplayTest, ARecordedMinuteReplayedInAFreshWorldEndsAtTheSamePose) {
    std::vector<BodyControl> tape;
    PlayerControl::SetRecorder([&](const BodyControl& c) { tape.push_back(c); });
    CarController* car = Build();
    PlayTheKeys();
    const Vector3 endAt = car->transform()->position();
    const Quaternion endFacing = car->transform()->rotation();
    PlayerControl::Reset();
    ASSERT_EQ(tape.size(), 3000u) << "one value per physics step";
    EXPECT_GT((endAt - Vector3{0, 0.05f, 10}).magnitude(), 300) << "the drive went somewhere";
    EXPECT_NEAR(endAt.y, 0.05f, 0.5f) << "and stayed on the road";

    // A fresh engine and world, no devices: only the tape.
    DrivingFixture::TearDown();
    DrivingFixture::SetUp();
    size_t next = 0;
    PlayerControl::SetSource([&] { return next < tape.size() ? tape[next++] : BodyControl{}; });
    CarController* again = Build();
    DrivingInput::driving = false;  // the request comes from the tape too
    StepFrames(3000);
    EXPECT_EQ(next, tape.size());
    const Vector3 p = again->transform()->position();
    EXPECT_NEAR(p.x, endAt.x, 1e-4f);
    EXPECT_NEAR(p.y, endAt.y, 1e-4f);
    EXPECT_NEAR(p.z, endAt.z, 1e-4f);
    EXPECT_LT(Quaternion::Angle(again->transform()->rotation(), endFacing), 1e-3f);
}

}  // namespace
}  // namespace nh
