#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/GamepadButton.hpp"
#include "engine/input/KeyCode.hpp"

namespace nh {

class InputBindings;

// The player's settings beyond the music and sound switches, each kept as an int in the
// progress store and applied to the engine as soon as it is set. Readers that apply a
// setting themselves (the follow cameras' shake, rumble, the subtitle panel) read it here;
// `revision` grows with every change so they can pick it up without polling each value.
class GameSettings {
public:
    // Auto: the renderer's own measure picks (RenderSystem::SetAutoQuality).
    enum class Preset { Low = 0, Medium = 1, High = 2, Auto = 3 };

    // One remappable action of the on-screen controls: a keyboard key and a pad button.
    struct Action {
        std::string_view name;     // the virtual button it feeds
        std::string_view caption;  // what the settings screen shows
        KeyCode defaultKey;
        GamepadButton defaultPad;
    };
    static const std::vector<Action>& RemappableActions();

    // Percent, 0 to 100.
    static int EffectsVolume();
    static int MusicVolume();
    static int SpeechVolume();
    static void SetEffectsVolume(int percent);
    static void SetMusicVolume(int percent);
    static void SetSpeechVolume(int percent);

    static Preset GraphicsPreset();
    static void SetGraphicsPreset(Preset preset);
    // The 3D image scaled between half and full size to hold the frame rate.
    static bool DynamicResolution();
    static void SetDynamicResolution(bool on);
    // Frames per second dynamic resolution holds (60 with no renderer).
    static int DynamicResolutionTarget();
    // Percent of the window's pixels the 3D scene renders at, 50 to 200.
    static int ResolutionScale();
    static void SetResolutionScale(int percent);
    // Frames per second at most; 0 = no cap.
    static int FrameCap();
    static void SetFrameCap(int fps);
    static bool VSync();
    static void SetVSync(bool on);
    // The city's time of day: 0 day, 1 dusk, 2 night, 3 a day-and-night cycle of
    // kDayCycleMinutes (read by the city's sun).
    static int TimeOfDay();
    static void SetTimeOfDay(int choice);
    static constexpr int kDayCycleMinutes = 20;

    // Percent of the normal look speed, 20 to 300.
    static int LookSensitivity();
    static void SetLookSensitivity(int percent);
    static bool InvertY();
    static void SetInvertY(bool on);

    // The key and pad button of a remappable action (the default when never remapped).
    static KeyCode KeyFor(std::string_view action);
    static GamepadButton PadFor(std::string_view action);
    static void SetKey(std::string_view action, KeyCode key);
    static void SetPad(std::string_view action, GamepadButton button);
    static void ResetBindings();
    // The other remappable actions that share this action's key or pad button.
    static std::vector<std::string_view> Conflicts(std::string_view action);
    // The engine's default control bindings with the remapped keys and buttons in place.
    static InputBindings Bindings();

    // Subtitle text size, percent of normal, 75 to 150; backdrop opacity, percent.
    static int SubtitleSize();
    static void SetSubtitleSize(int percent);
    static int SubtitleBackground();
    static void SetSubtitleBackground(int percent);

    // The UI scale, percent, 50 to 200 (kept by the UI system).
    static int UIScale();
    static void SetUIScale(int percent);
    // The HUD's inset from the long edges for a notch or rounded corners, percent (0 to 10).
    static int SafeInset();
    static void SetSafeInset(int percent);

    // Camera shake amount, percent, 0 to 100. Read by the follow cameras.
    static int CameraShake();
    static void SetCameraShake(int percent);
    static bool PauseOnFocusLoss();
    static void SetPauseOnFocusLoss(bool on);
    // Read by whatever rumbles the pad.
    static bool Vibration();
    static void SetVibration(bool on);

    // Applies every stored setting to the running engine (a scene opening, the app starting).
    static void ApplyAll();
    // Back to the defaults, the stored entries removed.
    static void ResetAll();

    static int revision() { return revision_; }

    // The store's names of the entries, for tests and tools.
    static constexpr std::string_view kPresetKey = "nh.gfx.preset";
    static constexpr std::string_view kScaleKey = "nh.gfx.scale";
    static constexpr std::string_view kFrameCapKey = "nh.gfx.fpscap";
    static constexpr std::string_view kVSyncKey = "nh.gfx.vsync";
    static constexpr std::string_view kDynamicResolutionKey = "nh.gfx.dynres";
    static constexpr std::string_view kTimeOfDayKey = "nh.gfx.timeOfDay";
    static constexpr std::string_view kLookKey = "nh.input.look";
    static constexpr std::string_view kInvertYKey = "nh.input.invertY";
    static constexpr std::string_view kVibrationKey = "nh.input.vibration";
    static constexpr std::string_view kSubtitleSizeKey = "nh.sub.size";
    static constexpr std::string_view kSubtitleBgKey = "nh.sub.bg";
    static constexpr std::string_view kShakeKey = "nh.cam.shake";
    static constexpr std::string_view kFocusPauseKey = "nh.app.pauseOnFocusLoss";
    static std::string KeyBindingKey(std::string_view action);
    static std::string PadBindingKey(std::string_view action);

private:
    static void Changed() { ++revision_; }
    static void ApplyGraphics();
    static void ApplyBindings();
    static inline int revision_ = 0;
};

}  // namespace nh
