/*
 * Builds the on-foot touch controls on a canvas, then checks their wiring and how they give way to
 * the driving controls. The panel is looked up by button name, and its joystick must write the
 * axis names that the character tests push. GameUiController is given both panels and a driver,
 * and swaps the panels when that driver enters or leaves a vehicle.
 */
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TouchPad.hpp"
#include "engine/ui/VirtualButton.hpp"
#include "engine/ui/VirtualJoystick.hpp"
#include "packages/driving/GameUiController.hpp"
#include "packages/driving/OnFootControlPanel.hpp"
#include "tests/packages/driving/DrivingFixture.hpp"

namespace nh {
namespace {

using testing::DrivingFixture;

class OnFootControlPanelTest : public DrivingFixture {
protected:
    void SetUp() override {
        DrivingFixture::SetUp();
        GameObject* canvas = Make("Canvas");
        canvas->AddComponent<Canvas>();
        RectTransform::Of(canvas);
        panel = OnFootControlPanel::Build(canvas->transform());
    }
    OnFootControlPanel* panel = nullptr;
};

TEST_F(OnFootControlPanelTest, HoldsTheOnFootControlsUnderTheirNames) {
    for (const char* name : {"Punch", "Kick", "RollJump", "Jump", "FlyControlMode", "ShowShootingMode", "FireBullet",
                             "SwitchWeapon"}) {
        GameObject* b = panel->Button(name);
        ASSERT_NE(b, nullptr) << name;
        // The lookup name and the name the button reports as input must match, so renaming one
        // without the other fails here.
        EXPECT_EQ(b->GetComponent<VirtualButton>()->buttonName, name);
    }
    ASSERT_TRUE(panel->joystick);
    EXPECT_EQ(panel->joystick->horizontalAxis, "HorizontalJoystick");
    EXPECT_EQ(panel->joystick->verticalAxis, "VerticalJoystick");
    ASSERT_TRUE(panel->lookPad);
    EXPECT_FALSE(panel->shootingControls->activeSelf()) << "shown by shooting mode only";
    // Because FireBullet is a child of the shooting group, hiding the group hides the button with
    // it.
    EXPECT_EQ(panel->Button("FireBullet")->transform()->parent(), panel->shootingControls->transform());
}

TEST_F(OnFootControlPanelTest, UiControllerSwapsPanelsAsTheDriverGetsInAndOut) {
    Road();
    CarController* car = Car({0, 0.05f, 0});
    GameObject* player = Character({-1.6f, 0.02f, 0.1f});
    GameObject* drivingPanel = Make("DrivingControls");
    auto* ui = Make("UI")->AddComponent<GameUiController>();
    ui->onFootPanel = panel;
    ui->drivingPanel = drivingPanel;
    ui->driver = player->GetComponent<VehicleDriver>();
    // Hidden before the first frames run, so the check after five frames shows that starting up
    // does not bring the panel back.
    ui->ShowOnFootPanel(false);
    StepFrames(5);
    EXPECT_FALSE(ui->onFootPanelShown());
    ui->ShowOnFootPanel(true);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    ASSERT_TRUE(player->GetComponent<VehicleDriver>()->GetIn(car));
    // No frame is stepped after GetIn or GetOut, so the swap must be complete when the call
    // returns, not on a later update.
    EXPECT_FALSE(ui->onFootPanelShown());
    EXPECT_TRUE(drivingPanel->activeSelf());
    ASSERT_TRUE(player->GetComponent<VehicleDriver>()->GetOut());
    EXPECT_TRUE(ui->onFootPanelShown());
    EXPECT_FALSE(drivingPanel->activeSelf());
}

}  // namespace
}  // namespace nh
