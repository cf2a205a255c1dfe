/*
 * Checks where UI rectangles land in screen pixels and which object a pointer hits there, with y
 * growing upwards from the bottom-left corner. Tests build a canvas and controls through the
 * shared fixture, change the screen size, anchors or scale, then compare the screen rectangle,
 * scale factor or raycast result with numbers worked out by hand. Where clicks or a resized layout
 * matter, frames are stepped before the result is read.
 */
#include <gtest/gtest.h>

#include "tests/engine/ui/UiFixture.hpp"

namespace nh {
namespace {

using testing::UiFixture;

class Layout : public UiFixture {};

// Compares each component within a hundredth of a pixel, since anchor and scale arithmetic is in
// floats.
bool Near(const Rect& a, const Rect& b) {
    return std::abs(a.x - b.x) < 0.01f && std::abs(a.y - b.y) < 0.01f && std::abs(a.width - b.width) < 0.01f &&
           std::abs(a.height - b.height) < 0.01f;
}

TEST_F(Layout, AnchorsPlaceRectanglesAtTwoScreenSizes) {
    Canvas* canvas = MakeCanvas();
    canvas->uiScaleMode = CanvasScaleMode::ConstantPixelSize;
    struct Case {
        Vector2 anchor, pos, size;
        int w, h;
        Rect expect;
    };
    // The position runs from the anchor to the rectangle's centre. In the first row the anchor is
    // (1280, 720), so the centre is (1220, 690), and taking off half of 100x40 gives the corner
    // (1170, 670).
    const Case cases[] = {
        // top-right corner, inset 10
        {{1, 1}, {-60, -30}, {100, 40}, 1280, 720, {1170, 670, 100, 40}},
        {{1, 1}, {-60, -30}, {100, 40}, 720, 1280, {610, 1230, 100, 40}},
        // bottom-left
        {{0, 0}, {60, 30}, {100, 40}, 1280, 720, {10, 10, 100, 40}},
        {{0, 0}, {60, 30}, {100, 40}, 720, 1280, {10, 10, 100, 40}},
        // centre
        {{0.5f, 0.5f}, {0, 0}, {200, 100}, 1280, 720, {540, 310, 200, 100}},
        {{0.5f, 0.5f}, {0, 0}, {200, 100}, 720, 1280, {260, 590, 200, 100}},
    };
    GameObject* go = MakeImage("Box", canvas->transform(), {}, {}, {});
    for (const Case& c : cases) {
        RectTransform::Of(go)->SetAnchor(c.anchor, c.pos, c.size);
        ui->SetScreenSize(c.w, c.h);
        StepFrames(1);
        Rect r = RectTransform::Of(go)->screenRect();
        EXPECT_TRUE(Near(r, c.expect)) << c.w << "x" << c.h << ": " << r.x << "," << r.y << " " << r.width << "x"
                                       << r.height;
        // Two pixels either side of the bottom-left corner, so a hit area that lags behind the
        // drawn rectangle fails one of the two raycasts.
        Vector2 inside{c.expect.x + 2, c.expect.y + 2}, outside{c.expect.x - 2, c.expect.y - 2};
        EXPECT_EQ(ui->RaycastTopmost(inside), go);
        EXPECT_EQ(ui->RaycastTopmost(outside), nullptr);
    }
}

TEST_F(Layout, TapsFollowAnAnchoredButtonAcrossScreenSizes) {
    Canvas* canvas = MakeCanvas();
    int clicks = 0;
    Button* b = MakeButton("Pause", canvas->transform(), {1, 1}, {-60, -60}, {80, 80}, &clicks);
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        ui->SetScreenSize(w, h);
        StepFrames(1);
        // Where the button was at 1280x720 must not matter at the other size.
        ui->ClickAt({float(w) - 60 * canvas->scaleFactor(), float(h) - 60 * canvas->scaleFactor()});
        StepFrames(2);
    }
    // The count is cumulative: one click per screen size. The next click, far below the button on
    // the portrait screen, must leave it at 2.
    EXPECT_EQ(clicks, 2);
    ui->ClickAt({640, 360});
    StepFrames(2);
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(b->interactable);
}

TEST_F(Layout, StretchedChildrenAndOffsetsFollowTheParent) {
    Canvas* canvas = MakeCanvas();
    canvas->uiScaleMode = CanvasScaleMode::ConstantPixelSize;
    GameObject* panel = MakeImage("Panel", canvas->transform(), {0.5f, 0.5f}, {0, 0}, {400, 200});
    GameObject* bar = MakeImage("Bar", panel->transform(), {}, {}, {});
    RectTransform* rt = RectTransform::Of(bar);
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 0};
    rt->pivot = {0, 0};
    // The panel's bottom-left corner is (440, 260). The bar spans its width less 10 at each end,
    // so x is 450 and width 380, and it runs from 10 to 30 above the bottom edge, so y is 270 and
    // height 20.
    rt->SetOffsetMin({10, 10});
    rt->SetOffsetMax({-10, 30});
    EXPECT_TRUE(Near(rt->screenRect(), {450, 270, 380, 20}));
    EXPECT_EQ(rt->offsetMin(), (Vector2{10, 10}));
    EXPECT_EQ(rt->offsetMax(), (Vector2{-10, 30}));
    // A local scale shrinks it about its pivot.
    bar->transform()->SetLocalScale({0.5f, 1, 1});
    EXPECT_TRUE(Near(rt->screenRect(), {450, 270, 190, 20}));
}

TEST_F(Layout, CanvasScalesToTheReferenceResolutionAndTheUiScale) {
    Canvas* canvas = MakeCanvas();
    canvas->referenceResolution = {1280, 720};
    // At 0 only the width counts: 2560 / 1280 = 2. At 1 only the height does: 1440 / 720 = 2,
    // though the width ratio is then 1.
    canvas->matchWidthOrHeight = 0;
    ui->SetScreenSize(2560, 1440);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
    canvas->matchWidthOrHeight = 1;
    ui->SetScreenSize(1280, 1440);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
    canvas->matchWidthOrHeight = 0.5f;
    ui->SetScreenSize(720, 1280);  // portrait: the log blend of 0.5625 and 1.78 is 1
    EXPECT_NEAR(canvas->scaleFactor(), 1, 1e-4);
    // The user's scale multiplies the canvas's own factor of 1 and is stored as a whole
    // percentage.
    ui->SetUIScale(1.5f);
    EXPECT_NEAR(canvas->scaleFactor(), 1.5f, 1e-4);
    EXPECT_EQ(PlayerPrefs::GetInt("nh.ui.scale"), 150);
    // Requests above 2 are clamped. The icon below then doubles to 200 pixels, and its centre at
    // 50 units lands on 100, leaving its left edge at 0.
    ui->SetUIScale(10);
    EXPECT_FLOAT_EQ(ui->uiScale(), 2);
    GameObject* go = MakeImage("Icon", canvas->transform(), {0, 0}, {50, 50}, {100, 100});
    Rect r = RectTransform::Of(go)->screenRect();
    EXPECT_NEAR(r.width, 200, 1e-3);
    EXPECT_NEAR(r.x, 0, 1e-3);
}

TEST_F(Layout, HigherSortOrderAndLaterSiblingsAreHitFirst) {
    Canvas* low = MakeCanvas("Low", 0);
    Canvas* high = MakeCanvas("High", 5);
    GameObject* a = MakeImage("A", low->transform(), {0.5f, 0.5f}, {}, {200, 200});
    GameObject* b = MakeImage("B", low->transform(), {0.5f, 0.5f}, {}, {200, 200});
    GameObject* c = MakeImage("C", high->transform(), {0.5f, 0.5f}, {}, {50, 50});
    StepFrames(1);
    EXPECT_EQ(ui->RaycastTopmost({640, 360}), c);
    // This point lies beyond the small C but within A and B, which overlap exactly, so sibling
    // order alone decides.
    EXPECT_EQ(ui->RaycastTopmost({700, 360}), b);
    auto all = ui->RaycastAll({640, 360});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1], b);
    EXPECT_EQ(all[2], a);
    high->SetEnabled(false);
    EXPECT_EQ(ui->RaycastTopmost({640, 360}), b);
    // A graphic that is no raycast target lets the pointer through to the one beneath.
    b->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(ui->RaycastTopmost({640, 360}), a);
}

}  // namespace
}  // namespace nh
