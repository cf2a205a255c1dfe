/*
 * Tests whether boxes are hidden behind an occluder as seen from a camera. A buffer goes through
 * Begin with the view, Add for each occluder and Finish, and only then answers Hidden. The fixture
 * prepares one wall that way, and the second test runs a buffer of its own through two rounds.
 */
#include <gtest/gtest.h>

#include "engine/render/OcclusionBuffer.hpp"

namespace nh {
namespace {

// A camera at eye height looking along +z at a wall 20 m ahead, 20 m wide and 10 m high.
class Occlusion : public testing::Test {
protected:
    void SetUp() override {
        const Matrix4x4 vp = Matrix4x4::Perspective(60, 16.0f / 9, 0.3f, 500) *
                             Matrix4x4::View({0, 2, 0}, Quaternion::identity());
        buffer.Begin(vp, 0.3f);
        buffer.Add(Bounds::FromMinMax({-10, 0, 20}, {10, 10, 22}));
        buffer.Finish();
    }
    OcclusionBuffer buffer;
};

TEST_F(Occlusion, OnlyWhatLiesWhollyBehindTheWallIsHidden) {
    struct Case {
        const char* what;
        Bounds box;
        bool hidden;
    };
    // Bounds takes a centre and a size. Seen from x = 0, the wall's end at x = 10, z = 20 covers
    // up to x = 20 at z = 40, so the box from 15 to 25 sticks out. Its top likewise covers up to y
    // = 18 there, which the box from 16 to 20 crosses.
    const Case cases[] = {
        {"a car behind", Bounds({0, 1, 40}, {4, 2, 2}), true},
        {"a block far behind", Bounds({5, 3, 120}, {30, 6, 30}), true},
        {"in front of the wall", Bounds({0, 1, 10}, {4, 2, 2}), false},
        {"behind, past its end", Bounds({30, 1, 40}, {4, 2, 2}), false},
        {"behind, over its top", Bounds({0, 18, 40}, {4, 4, 4}), false},
        {"behind, half past its end", Bounds({20, 1, 40}, {10, 2, 2}), false},
        {"at the camera", Bounds({0, 2, 0}, {2, 2, 2}), false},
        {"behind the camera", Bounds({0, 1, -40}, {4, 2, 2}), false},
    };
    EXPECT_EQ(buffer.occluderCount(), 1);
    for (const Case& c : cases) EXPECT_EQ(buffer.Hidden(c.box), c.hidden) << c.what;
}

TEST_F(Occlusion, AnOccluderAtTheCameraOrNoneHidesNothing) {
    const Bounds behind({0, 1, 40}, {4, 2, 2});
    OcclusionBuffer b;
    const Matrix4x4 vp =
        Matrix4x4::Perspective(60, 16.0f / 9, 0.3f, 500) * Matrix4x4::View({0, 2, 0}, Quaternion::identity());
    b.Begin(vp, 0.3f);
    b.Finish();
    EXPECT_FALSE(b.Hidden(behind)) << "no occluders";
    // Begin starts the same buffer afresh for a second round.
    b.Begin(vp, 0.3f);
    b.Add(Bounds::FromMinMax({-20, 0, -5}, {20, 10, 22}));  // the camera stands inside it
    b.Finish();
    // A box that reaches behind the eye is not counted as an occluder at all, so nothing can be
    // hidden by it.
    EXPECT_EQ(b.occluderCount(), 0);
    EXPECT_FALSE(b.Hidden(behind));
}

}  // namespace
}  // namespace nh
