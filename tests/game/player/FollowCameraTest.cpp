/*
 * Checks the follow cameras, the camera shake and the vibration by placing a target and a camera,
 * stepping frames and comparing positions with values worked out by hand. The fixture leaves the
 * camera without a script; each test adds the one it needs, and tests with several cases destroy
 * it and step a frame before the next, so that two scripts do not move the same camera. A frame is
 * one physics step of 0.02 s, which makes damping x 0.02 the share of the way covered in a frame.
 * The explosion test also joins saved settings, the game manager and the haptics counter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/models/ExplosionPush.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/Haptics.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "game/GameLayers.hpp"
#include "game/menus/GameSettings.hpp"
#include "game/missions/GameManager.hpp"
#include "game/player/CameraSmoothFollow.hpp"
#include "game/player/FlyCameraSmoothFollow.hpp"
#include "game/player/ShakeObject.hpp"
#include "tests/engine/prefs/TempFolder.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh::testing {

namespace {

// A target turned a quarter right at (10, 0, 10) and a camera somewhere off to the side.
class FollowCameraTest : public EngineFixture {
protected:
    // The quarter turn makes the target face +x, so an offset along the wrong axis or in world
    // space would miss the expected points.
    void SetUp() override {
        EngineFixture::SetUp();
        frameTime = 0.02f;  // one physics step a frame
        target = Make("Target");
        target->transform()->SetPosition({10, 0, 10});
        target->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
        cam = Make("Camera");
        cam->transform()->SetPosition({0, 20, 0});
    }
    // Distance and height are left at their defaults, which the tests expect to be 3 and 3.
    CameraSmoothFollow* Follow(bool behind, float damping, bool smooth = false) {
        auto* f = cam->AddComponent<CameraSmoothFollow>();
        f->target = target->transform();
        f->followBehind = behind;
        f->damping = damping;
        f->smoothRotation = smooth;
        return f;
    }
    // The wall is 0.2 thick, so its faces lie 0.1 to either side of the given x. A frame passes
    // here to bring the collider into the world; call this before adding a follow script, or the
    // camera already moves in that frame.
    GameObject* Wall(const Vector3& at, int layer) {
        GameObject* w = Make("Wall");
        w->layer = layer;
        w->transform()->SetPosition(at);
        w->AddComponent<BoxCollider>()->size = {0.2f, 10, 10};
        StepFrames(1);
        return w;
    }
    static void ExpectNear(const Vector3& a, const Vector3& b, float tol) {
        EXPECT_NEAR(a.x, b.x, tol);
        EXPECT_NEAR(a.y, b.y, tol);
        EXPECT_NEAR(a.z, b.z, tol);
    }
    Vector3 Pos() const { return cam->transform()->position(); }

    GameObject *target = nullptr, *cam = nullptr;
};

}  // namespace

// One frame is enough to reach the wanted point, so position and view direction can be checked at
// once.
TEST_F(FollowCameraTest, StandsBehindOrInFrontAndLooksAtTheTarget) {
    struct Case {
        bool behind;
        Vector3 wanted;  // (0, 3, -/+3) in the target's frame, facing +x
    } cases[] = {{true, {7, 3, 10}}, {false, {13, 3, 10}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behind);
        cam->transform()->SetPosition({0, 20, 0});
        auto* f = Follow(c.behind, 50);  // damping x step = 1: straight there
        StepFrames(1);
        ExpectNear(Pos(), c.wanted, 1e-3f);
        const Vector3 toTarget = (target->transform()->position() - Pos()).normalized();
        EXPECT_GT(Vector3::Dot(cam->transform()->forward(), toTarget), 0.999f);
        Destroy(f);
        StepFrames(1);
    }
}

// The share is damping x 0.02: 5 gives 0.1, which takes the camera from (0, 20, 0) to (0.7, 18.3,
// 1). A damping of 400 would give 8 and overshoot far past the target without the clamp to 1.
TEST_F(FollowCameraTest, EasesByDampingTimesStepClampedToOne) {
    struct Case {
        float damping;
        float share;
    } cases[] = {{5, 0.1f}, {25, 0.5f}, {50, 1}, {400, 1}};
    const Vector3 start{0, 20, 0}, wanted{7, 3, 10};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damping);
        cam->transform()->SetPosition(start);
        auto* f = Follow(true, c.damping, true);
        StepFrames(1);
        ExpectNear(Pos(), start + (wanted - start) * c.share, 1e-3f);
        Destroy(f);
        StepFrames(1);
    }
}

TEST_F(FollowCameraTest, SmoothRotationTurnsPartWay) {
    // The camera already stands at the wanted point, so only its rotation changes and the
    // direction to the target, worked out once, stays valid.
    cam->transform()->SetPosition({7, 3, 10});
    cam->transform()->SetRotation(Quaternion::Euler(0, 180, 0));  // looking away
    auto* f = Follow(true, 50, true);
    f->rotationDamping = 10;  // a fifth of the way a step
    StepFrames(1);
    const Vector3 toTarget = (target->transform()->position() - Pos()).normalized();
    const float dot = Vector3::Dot(cam->transform()->forward(), toTarget);
    // The view starts 90 degrees off. A fifth of that leaves 72 degrees, a dot product of about
    // 0.31, well under the bound; 40 more frames close the rest.
    EXPECT_LT(dot, 0.9f);
    StepFrames(40);
    EXPECT_GT(Vector3::Dot(cam->transform()->forward(), toTarget), 0.999f);
}

TEST_F(FollowCameraTest, OnlyALayerZeroWallPullsTheCameraIn) {
    struct Case {
        int layer;
        bool snaps;
    } cases[] = {{GameLayers::Default, true}, {GameLayers::Concrete, false}, {GameLayers::Vehicles, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        // Between the target (x 10) and the wanted point (x 7), the near face at x 8.6.
        GameObject* wall = Wall({8.5f, 0, 10}, c.layer);
        cam->transform()->SetPosition({0, 20, 0});
        // Slow easing: a snap shows as the camera on the wall in this very step.
        auto* f = Follow(true, 1);
        StepFrames(1);
        if (c.snaps) {
            // The line from (10, 0, 10) to (7, 3, 10) meets the face at x 8.6 after 1.4 of its 3
            // units, so the camera ends near y 1.4.
            EXPECT_NEAR(Pos().x, 8.6f, 0.02f);
            EXPECT_GT(Pos().y, 0.5f);  // on the line from the target up to the wanted point
        } else {
            // Without a snap only the easing acts: 2 % of the 17 units down to y 3, which leaves
            // the camera at 19.66.
            EXPECT_NEAR(Pos().y, 20 - 17 * 0.02f, 1e-3f);
        }
        Destroy(f);
        Destroy(wall);
        StepFrames(1);
    }
}

// No target is set on the script; it has to pick up the manager's active player within the first
// frame. The offset is the same as for the camera that follows behind.
TEST_F(FollowCameraTest, FlyCameraTakesTheActivePlayerAsItsTarget) {
    GameObject* managers = Make("GameManager");
    auto* gm = managers->AddComponent<GameManager>();
    gm->activePlayer = target;
    auto* f = cam->AddComponent<FlyCameraSmoothFollow>();
    f->damping = 50;
    StepFrames(1);
    EXPECT_EQ(f->target.get(), target->transform());
    ExpectNear(Pos(), {7, 3, 10}, 1e-3f);
}

// A duration of 0 still shakes for one frame and a negative one not at all. For 0.1 s the five
// steps of 0.02 may leave the timer just short of its end, so a sixth frame is allowed.
TEST_F(FollowCameraTest, ShakeRunsForItsDurationPlusAtMostAFrame) {
    struct Case {
        float duration;
        int minFrames, maxFrames;
    } cases[] = {{0, 1, 1}, {0.1f, 5, 6}, {-1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        auto* s = cam->AddComponent<ShakeObject>();
        s->ShakeCamera(0.5f, c.duration);
        int moved = 0;
        for (int i = 0; i < 20; ++i) {
            // The move is measured from the frame before, not from the start. It stays in the x
            // and y directions and within the shake amount of 0.5.
            const Vector3 before = Pos();
            StepFrames(1);
            const Vector3 d = Pos() - before;
            EXPECT_EQ(d.z, 0);
            EXPECT_LE(std::hypot(d.x, d.y), 0.5f + 1e-4f);
            if (d.sqrMagnitude() > 0)
                ++moved;
        }
        EXPECT_GE(moved, c.minFrames);
        EXPECT_LE(moved, c.maxFrames);
        Destroy(s);
        StepFrames(1);
    }
}

// A timer below zero means rest, so a new component must start there; the zero tolerance demands
// that the camera does not move at all.
TEST_F(FollowCameraTest, AFreshShakeRestsWithoutMoving) {
    auto* s = cam->AddComponent<ShakeObject>();
    const Vector3 start = Pos();
    StepFrames(5);
    ExpectNear(Pos(), start, 0);
    EXPECT_LT(s->shakeTimer, 0);
}

// Vibration follows its own setting, not the shake's: a blast in reach pulses by its nearness,
// a hit on the player pulses briefly.
TEST_F(FollowCameraTest, ExplosionsNearThePlayerShakeTheCameraByTheSetting) {
    // Settings are written to a temporary folder. It is declared first and the store is closed
    // before the test ends, so the folder outlives the open store.
    TempFolder folder;
    PlayerPrefs::Open(folder.path());
    GameObject* managers = Make("GameManager");
    auto* gm = managers->AddComponent<GameManager>();
    gm->activePlayer = target;
    cam->tag = "MainCamera";
    auto* shake = cam->AddComponent<ShakeObject>();
    // Full shake is 0.35, scaled by the setting and by nearness: a setting of 50 at distance 0 and
    // a setting of 100 at distance 20 both give 0.175. The pulse follows nearness alone, so a
    // shake setting of 0 still gives a full pulse, and at distance 60 there is neither.
    struct Case {
        int setting;
        float distance;
        float amount;  // 0: no shake
        bool vibration;
        float pulse;  // 0: no vibration
    } cases[] = {{100, 0, 0.35f, true, 1.0f},  {100, 20, 0.175f, true, 0.5f}, {50, 0, 0.175f, false, 0},
                 {0, 0, 0, true, 1.0f},        {100, 60, 0, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting * 1000 + int(c.distance));
        GameSettings::SetCameraShake(c.setting);
        GameSettings::SetVibration(c.vibration);
        // The shake component is shared by all cases, so it is put back to rest; otherwise the
        // last blast's shake could pass for this one's.
        shake->shakeTimer = -1;
        shake->shakeAmount = 0;
        // The haptics count keeps running across cases, so only its increase is compared.
        const int pulses = Haptics::Last().count;
        GameObject* blast = Make("Blast");
        blast->transform()->SetPosition(target->transform()->position() + Vector3{c.distance, 0, 0});
        blast->AddComponent<ExplosionPush>();
        StepFrames(1);
        if (c.amount > 0) {
            EXPECT_NEAR(shake->shakeAmount, c.amount, 1e-3f);
            EXPECT_GT(shake->shakeTimer, 0);
        } else {
            EXPECT_LT(shake->shakeTimer, 0);
        }
        EXPECT_EQ(Haptics::Last().count, pulses + (c.pulse > 0 ? 1 : 0));
        if (c.pulse > 0) {
            EXPECT_NEAR(Haptics::Last().strength, c.pulse, 1e-3f);
        }
        Destroy(blast);
        StepFrames(1);
    }
    // A hit on the player obeys the same vibration switch; here only the number of pulses is
    // checked.
    for (bool on : {true, false}) {
        GameSettings::SetVibration(on);
        const int pulses = Haptics::Last().count;
        gm->ReducePlayerHealth(5, false);
        EXPECT_EQ(Haptics::Last().count, pulses + (on ? 1 : 0));
    }
    PlayerPrefs::Close();
}

}  // namespace nh::testing
