/*
 * Settings are driven here through the GameSettings accessors and checked at the places they
 * reach: the PlayerPrefs store, the value read back, and the audio, render, UI or input part that
 * uses it. The first test walks a table of setters, the second writes to the store directly to see
 * how the getters treat missing and bad entries, and the third follows a remapped key and pad
 * button into live input and back to the defaults. The tests share that store, so each relies on
 * starting with it empty.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/audio/AudioSystem.hpp"
#include "engine/input/InputBindings.hpp"
#include "engine/input/VirtualInput.hpp"
#include "engine/render/RenderSystem.hpp"
#include "game/menus/GameSettings.hpp"
#include "tests/engine/ui/UiFixture.hpp"

namespace nh {
namespace {

using testing::UiFixture;

class GameSettingsTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The system belongs to the engine, so it can be fetched only once the base set-up has
        // run, and the pointer is borrowed.
        audio = &engine().System<AudioSystem>();
    }
    AudioSystem* audio = nullptr;
};

// Each entry: set through the accessor, found under its own name in the store, read back, and
// applied to the running engine where an engine part consumes it.
TEST_F(GameSettingsTest, EachSettingIsStoredReadBackAndApplied) {
    // Keys are written out in full instead of taken from the GameSettings constants, so renaming
    // one fails here; a renamed key would leave values already saved under the old name unread.
    struct Case {
        const char* what;
        std::function<void()> set;
        std::string key;
        // The store holds ints throughout: switches become 0 or 1, and presets their number, such
        // as 0 for Low and 3 for Auto.
        int stored;
        std::function<bool()> readBack;
        std::function<bool()> applied;  // null: read by a consumer through the accessor
    };
    RenderSystem& rs = engine().System<RenderSystem>();
    // The rows run in order on one store. Low comes before Auto, the default of a fresh store, so
    // both preset rows really change the value. Percentages reach the engine as fractions, 40 as
    // 0.4 and 125 as 1.25, and are compared exactly, so a conversion that rounds differently would
    // fail.
    const Case cases[] = {
        {"effects volume", [] { GameSettings::SetEffectsVolume(40); }, "nh.audio.effects", 40,
         [] { return GameSettings::EffectsVolume() == 40; },
         [&] { return audio->Volume(AudioGroup::Effects) == 0.4f; }},
        {"music volume", [] { GameSettings::SetMusicVolume(25); }, "nh.audio.music", 25,
         [] { return GameSettings::MusicVolume() == 25; },
         [&] { return audio->Volume(AudioGroup::Music) == 0.25f; }},
        {"speech volume", [] { GameSettings::SetSpeechVolume(0); }, "nh.audio.speech", 0,
         [] { return GameSettings::SpeechVolume() == 0; },
         [&] { return audio->Volume(AudioGroup::Speech) == 0.0f; }},
        {"graphics preset", [] { GameSettings::SetGraphicsPreset(GameSettings::Preset::Low); },
         "nh.gfx.preset", 0, [] { return GameSettings::GraphicsPreset() == GameSettings::Preset::Low; },
         [&] {
             // Shadow map size and sample count stand in for the whole preset; the other quality
             // fields are not compared.
             return rs.quality().shadowMapSize == QualitySettings::Preset(QualityLevel::Low).shadowMapSize &&
                    rs.quality().msaaSamples == QualitySettings::Preset(QualityLevel::Low).msaaSamples;
         }},
        {"automatic quality", [] { GameSettings::SetGraphicsPreset(GameSettings::Preset::Auto); },
         "nh.gfx.preset", 3, [] { return GameSettings::GraphicsPreset() == GameSettings::Preset::Auto; },
         [&] { return rs.autoQuality(); }},
        {"dynamic resolution", [] { GameSettings::SetDynamicResolution(false); }, "nh.gfx.dynres", 0,
         [] { return !GameSettings::DynamicResolution(); }, [&] { return !rs.dynamicResolution(); }},
        {"resolution scale", [] { GameSettings::SetResolutionScale(75); }, "nh.gfx.scale", 75,
         [] { return GameSettings::ResolutionScale() == 75; }, nullptr},
        {"frame cap", [] { GameSettings::SetFrameCap(60); }, "nh.gfx.fpscap", 60,
         [] { return GameSettings::FrameCap() == 60; }, nullptr},
        {"vsync", [] { GameSettings::SetVSync(false); }, "nh.gfx.vsync", 0,
         [] { return !GameSettings::VSync(); }, nullptr},
        {"look sensitivity", [] { GameSettings::SetLookSensitivity(150); }, "nh.input.look", 150,
         [] { return GameSettings::LookSensitivity() == 150; }, nullptr},
        {"invert y", [] { GameSettings::SetInvertY(true); }, "nh.input.invertY", 1,
         [] { return GameSettings::InvertY(); }, nullptr},
        {"subtitle size", [] { GameSettings::SetSubtitleSize(130); }, "nh.sub.size", 130,
         [] { return GameSettings::SubtitleSize() == 130; }, nullptr},
        {"subtitle backdrop", [] { GameSettings::SetSubtitleBackground(10); }, "nh.sub.bg", 10,
         [] { return GameSettings::SubtitleBackground() == 10; }, nullptr},
        {"ui scale", [] { GameSettings::SetUIScale(125); }, "nh.ui.scale", 125,
         [] { return GameSettings::UIScale() == 125; }, [&] { return ui->uiScale() == 1.25f; }},
        {"camera shake", [] { GameSettings::SetCameraShake(30); }, "nh.cam.shake", 30,
         [] { return GameSettings::CameraShake() == 30; }, nullptr},
        {"pause on focus loss", [] { GameSettings::SetPauseOnFocusLoss(false); }, "nh.app.pauseOnFocusLoss",
         0, [] { return !GameSettings::PauseOnFocusLoss(); }, nullptr},
        {"vibration", [] { GameSettings::SetVibration(false); }, "nh.input.vibration", 0,
         [] { return !GameSettings::Vibration(); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = GameSettings::revision();
        c.set();
        // The revision need only grow, so a setter may raise it by more than one. A reader can
        // keep the last number it saw and reload when it differs.
        EXPECT_GT(GameSettings::revision(), before) << "readers learn of the change";
        // No row stores -999, so a key that was never written cannot pass for a stored 0.
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -999), c.stored);
        EXPECT_TRUE(c.readBack());
        // Rows given nullptr hold an empty function, and calling one would throw.
        if (c.applied) {
            EXPECT_TRUE(c.applied());
        }
    }
}

TEST_F(GameSettingsTest, AFreshStoreReadsTheDefaultsAndOutOfRangeEntriesAreClamped) {
    // These reads come before any write, so they show what the getters return for a key that is
    // absent.
    EXPECT_EQ(GameSettings::EffectsVolume(), 100);
    EXPECT_EQ(GameSettings::GraphicsPreset(), GameSettings::Preset::Auto);
    EXPECT_TRUE(GameSettings::DynamicResolution());
    EXPECT_TRUE(GameSettings::VSync());
    EXPECT_TRUE(GameSettings::PauseOnFocusLoss());
    EXPECT_TRUE(GameSettings::Vibration());
    EXPECT_EQ(GameSettings::CameraShake(), 100);
    EXPECT_EQ(GameSettings::KeyFor("Jump"), KeyCode::Space);
    // A damaged store: nothing lost, the values read inside their range.
    PlayerPrefs::SetInt(GameSettings::kLookKey, 99999);
    // Writing to the store directly goes round the setters, so it is the getters that have to cope
    // with the bad values.
    PlayerPrefs::SetInt(GameSettings::kPresetKey, -4);
    PlayerPrefs::SetInt(GameSettings::KeyBindingKey("Jump"), 60000);
    // Numbers go to the nearest end of their range: 99999 reads as 300, and -4 as Low, the lowest
    // preset.
    EXPECT_EQ(GameSettings::LookSensitivity(), 300);
    EXPECT_EQ(GameSettings::GraphicsPreset(), GameSettings::Preset::Low);
    // A key code has no nearest valid value, so 60000 falls back to the action's default key
    // instead of being clamped.
    EXPECT_EQ(GameSettings::KeyFor("Jump"), KeyCode::Space);
}

TEST_F(GameSettingsTest, ARemappedKeyAndButtonFeedTheActionAndClashesAreReported) {
    // Both calls change the live bindings as well as the store, which is why the input checks
    // below need no reload.
    GameSettings::SetKey("Jump", KeyCode::K);
    GameSettings::SetPad("Punch", GamepadButton::Y);
    EXPECT_EQ(PlayerPrefs::GetInt(GameSettings::KeyBindingKey("Jump")), int(KeyCode::K));
    // Y was already Kick's: both sides show the clash.
    EXPECT_EQ(GameSettings::Conflicts("Punch"), (std::vector<std::string_view>{"Kick"}));
    EXPECT_EQ(GameSettings::Conflicts("Kick"), (std::vector<std::string_view>{"Punch"}));
    // The clash on Y concerns only the two actions that share it; K is used by nothing else.
    EXPECT_TRUE(GameSettings::Conflicts("Jump").empty());

    PressKey(KeyCode::K);
    StepFrames(1);
    EXPECT_TRUE(VirtualInput::GetButton("Jump"));
    // K is let go before Space goes down, so the next check sees Space alone; with K still held,
    // Jump would be pressed anyway.
    ReleaseKey(KeyCode::K);
    PressKey(KeyCode::Space);
    StepFrames(1);
    EXPECT_FALSE(VirtualInput::GetButton("Jump")) << "the old key no longer jumps";
    ReleaseKey(KeyCode::Space);
    // The rest of Jump's sources stay: the pad's A still jumps.
    const InputBindings::Entry* jump = VirtualInput::bindings().Find("Jump");
    // The entry is dereferenced just below, so a missing action has to end the test here.
    ASSERT_NE(jump, nullptr);
    EXPECT_NE(std::find(jump->sources.begin(), jump->sources.end(), BindingSource::Pad(GamepadButton::A)),
              jump->sources.end());

    GameSettings::ResetBindings();
    // Resetting removes the stored entry instead of writing the default into it, so the action
    // follows the defaults again.
    EXPECT_FALSE(PlayerPrefs::HasKey(GameSettings::KeyBindingKey("Jump")));
    // The whole set is compared, so Punch's pad button must have gone back too, not just Jump's
    // key.
    EXPECT_EQ(VirtualInput::bindings(), InputBindings::DefaultControls());
}

}  // namespace
}  // namespace nh
