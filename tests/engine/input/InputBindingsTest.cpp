/*
 * Checks the text form of binding tables and the contents of the default ones. A table maps names
 * to sources and optional smoothing; ToString writes it out, Parse reads it back or gives a reason
 * for refusing, and AddMissingFrom fills an older table up with names it lacks. The tests compare
 * whole tables, their texts, and single entries looked up by name.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/input/InputBindings.hpp"

namespace nh {
namespace {

TEST(InputBindingsTest, TablesRoundTripThroughTheirText) {
    for (const InputBindings& table : {InputBindings::DefaultAxes(), InputBindings::DefaultControls()}) {
        std::string text = table.ToString();
        auto back = InputBindings::Parse(text);
        ASSERT_TRUE(back) << text;
        EXPECT_TRUE(*back == table) << text;
        // Writing the parsed table again must give the same characters, so repeated saving does
        // not alter it.
        EXPECT_EQ(back->ToString(), text);
    }
    InputBindings custom;
    custom.Add("Up/Down",
               {BindingSource::Keys(KeyCode::Keypad4, KeyCode::Keypad6),
                BindingSource::Pad(GamepadAxis::RightY, true), BindingSource::Mouse(MouseAxis::Wheel, true),
                BindingSource::PadDigital(GamepadAxis::LeftTrigger),
                BindingSource::Pads(GamepadButton::DpadDown, GamepadButton::DpadUp)});
    custom.SetSmoothing("Up/Down", {2.5f, 0.1f, true});
    custom.Add("Camera X", {});
    custom.Add("FireMissile", BindingSource::Mouse(2));
    // An entry is its name, then ~ and three smoothing values if they were set, then = and the
    // sources split by commas. The true given to Pad or Mouse becomes a minus, the true in the
    // smoothing becomes 1, and an entry without sources still keeps its =.
    EXPECT_EQ(custom.ToString(),
              "Up/Down~2.5/0.1/1=k:Keypad4/Keypad6,ga:-RightY,ma:-Wheel,gd:LeftTrigger,gb:DpadDown/DpadUp;"
              "Camera X=;FireMissile=m:2");
    auto back = InputBindings::Parse(custom.ToString());
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == custom);
}

TEST(InputBindingsTest, DamagedTextIsRejectedWithAReason) {
    // In order: no =, an unknown key, a trailing comma, an empty name, a mouse button out of
    // range, an unknown kind of source, two smoothing values instead of three, one that is no
    // number, a name given twice, an unknown axis.
    for (const char* bad : {"Punch", "Punch=k:NoSuchKey", "Punch=k:Q,", "=k:Q", "Punch=m:9", "Punch=x:Q",
                            "Punch~1/2=k:Q", "Punch~a/1/0=k:Q", "Punch=k:Q;Punch=k:E", "Punch=ga:LeftZ"}) {
        std::string error;
        EXPECT_FALSE(InputBindings::Parse(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    // Empty text is a valid table, not damage.
    EXPECT_TRUE(InputBindings::Parse(""));
}

TEST(InputBindingsTest, EveryGameControlHasAKeyboardAndAGamepadSource) {
    const InputBindings defaults = InputBindings::DefaultControls();
    for (const char* name : {"Punch",
                             "Kick",
                             "RollJump",
                             "FlyControlMode",
                             "Jump",
                             "ShowShootingMode",
                             "SwitchWeapon",
                             "FireBullet",
                             "HorizontalJoystick",
                             "VerticalJoystick",
                             "Camera X",
                             "Camera Y",
                             "Horizontal",
                             "Vertical",
                             "Up/Down",
                             "SteerRight",
                             "SteerLeft",
                             "Throttle",
                             "Reverse",
                             "HandBrake",
                             "Shift",
                             "GetInOut",
                             "CameraSwitch",
                             "VehicleFire",
                             "FireMissile"}) {
        const auto* entry = defaults.Find(name);
        ASSERT_TRUE(entry) << name;
        bool desktop = false, pad = false;
        // The conditional picks which of the two flags to set, so a source counts for one side
        // only.
        for (auto& s : entry->sources) (s.usesGamepad() ? pad : desktop) = true;
        EXPECT_TRUE(desktop) << name;
        EXPECT_TRUE(pad) << name;
    }
}

TEST(InputBindingsTest, AnOlderStoredTableGainsNewNamesAndKeepsItsRemaps) {
    auto stored = InputBindings::Parse("Punch=k:P");
    ASSERT_TRUE(stored);
    stored->AddMissingFrom(InputBindings::DefaultControls());
    // The default Punch has at least two sources, a desktop and a pad one, so a count of 1 shows
    // that the stored remap was not merged with it.
    EXPECT_EQ(stored->Find("Punch")->sources.size(), 1u);
    EXPECT_TRUE(stored->Find("FireMissile"));
    // Names that would break the text form are refused.
    InputBindings b;
    b.Add("Bad;Name", BindingSource::Key(KeyCode::A));
    EXPECT_TRUE(b.entries().empty());
}

}  // namespace
}  // namespace nh
