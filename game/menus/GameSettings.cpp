/*
 * Reads and writes the player's options and pushes them into the running engine. Getters clamp
 * numeric preferences, so a stored value out of range cannot reach a caller. Setters store, apply
 * where a live system is concerned, and then call Changed. Volumes, interface scale and safe inset
 * belong to live systems: these are asked first, and the preference is used only while the system
 * does not exist. Bindings are built from the default controls with the stored choices laid over
 * them. ApplyAll applies what is stored, and ResetAll returns to defaults.
 */
#include "game/menus/GameSettings.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Engine.hpp"
#include "engine/input/InputBindings.hpp"
#include "engine/input/VirtualInput.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Window.hpp"
#include "engine/ui/UISystem.hpp"

namespace nh {

namespace {

using K = KeyCode;
using GB = GamepadButton;

// Clamps on reading as well as on writing, so a damaged preference is tolerated: a resolution
// scale stored as 500 reads as 200.
int Read(std::string_view key, int fallback, int lo, int hi) {
    return std::clamp(PlayerPrefs::GetInt(key, fallback), lo, hi);
}

// Null while there is no engine or it has no audio system; callers then fall back to the
// preferences.
AudioSystem* Audio() {
    Engine* e = Engine::TryGet();
    return e ? e->FindSystem<AudioSystem>() : nullptr;
}

int VolumeOf(AudioGroup g) {
    if (AudioSystem* a = Audio())
        return int(std::lround(a->Volume(g) * 100));
    // Uses the same key that SetVolumeOf writes without an audio system, so a volume set early is
    // read back unchanged.
    return Read(AudioSystem::VolumeKey(g), 100, 0, 100);
}

void SetVolumeOf(AudioGroup g, int percent) {
    percent = std::clamp(percent, 0, 100);
    if (AudioSystem* a = Audio())
        a->SetVolume(g, float(percent) / 100);
    else
        PlayerPrefs::SetInt(AudioSystem::VolumeKey(g), percent);
}

// Returns a pointer into the static action table, valid for the whole run, or null for an unknown
// name.
const GameSettings::Action* FindAction(std::string_view name) {
    for (const auto& a : GameSettings::RemappableActions())
        if (a.name == name)
            return &a;
    return nullptr;
}

// Replaces the first source of `kind` in the entry (or adds one) with `source`.
void ReplaceFirst(std::vector<BindingSource>& sources, BindingKind kind, BindingSource source) {
    for (auto& s : sources)
        if (s.kind == kind) {
            s = source;
            return;
        }
    sources.push_back(source);
}

}  // namespace

const std::vector<GameSettings::Action>& GameSettings::RemappableActions() {
    // The first field is both the binding name and part of the preference keys, so renaming an
    // action loses the player's stored choice for it. The second can change freely as far as
    // storage is concerned.
    static const std::vector<Action> actions = {
        {"Punch", "PUNCH", K::Q, GB::X},
        {"Kick", "KICK", K::E, GB::Y},
        {"RollJump", "ROLL", K::R, GB::B},
        {"Jump", "JUMP", K::Space, GB::A},
        {"FlyControlMode", "FLY", K::F, GB::LeftStick},
        {"ShowShootingMode", "SHOOTING MODE", K::Tab, GB::LeftShoulder},
        {"SwitchWeapon", "SWITCH WEAPON", K::X, GB::RightShoulder},
    };
    return actions;
}

int GameSettings::EffectsVolume() { return VolumeOf(AudioGroup::Effects); }
int GameSettings::MusicVolume() { return VolumeOf(AudioGroup::Music); }
int GameSettings::SpeechVolume() { return VolumeOf(AudioGroup::Speech); }
void GameSettings::SetEffectsVolume(int p) { SetVolumeOf(AudioGroup::Effects, p), Changed(); }
void GameSettings::SetMusicVolume(int p) { SetVolumeOf(AudioGroup::Music, p), Changed(); }
void GameSettings::SetSpeechVolume(int p) { SetVolumeOf(AudioGroup::Speech, p), Changed(); }

GameSettings::Preset GameSettings::GraphicsPreset() {
    return Preset(Read(kPresetKey, int(Preset::Auto), 0, 3));
}
void GameSettings::SetGraphicsPreset(Preset p) {
    // Stored before ApplyGraphics runs, because that function takes its values from the
    // preferences rather than from arguments. The other graphics setters depend on the same order.
    PlayerPrefs::SetInt(kPresetKey, std::clamp(int(p), 0, 3));
    ApplyGraphics();
    Changed();
}
int GameSettings::TimeOfDay() { return Read(kTimeOfDayKey, 0, 0, 3); }
void GameSettings::SetTimeOfDay(int choice) {
    PlayerPrefs::SetInt(kTimeOfDayKey, std::clamp(choice, 0, 3));
    Changed();
}
int GameSettings::ResolutionScale() { return Read(kScaleKey, 100, 50, 200); }
void GameSettings::SetResolutionScale(int p) {
    PlayerPrefs::SetInt(kScaleKey, std::clamp(p, 50, 200));
    ApplyGraphics();
    Changed();
}
int GameSettings::FrameCap() { return Read(kFrameCapKey, 0, 0, 1000); }
void GameSettings::SetFrameCap(int fps) {
    PlayerPrefs::SetInt(kFrameCapKey, std::clamp(fps, 0, 1000));
    ApplyGraphics();
    Changed();
}
bool GameSettings::DynamicResolution() { return PlayerPrefs::GetInt(kDynamicResolutionKey, 1) != 0; }
void GameSettings::SetDynamicResolution(bool on) {
    PlayerPrefs::SetInt(kDynamicResolutionKey, on ? 1 : 0);
    ApplyGraphics();
    Changed();
}
int GameSettings::DynamicResolutionTarget() {
    Engine* e = Engine::TryGet();
    RenderSystem* rs = e ? e->FindSystem<RenderSystem>() : nullptr;
    // Reports the render system's own target, or 60 while there is none.
    return rs ? int(std::lround(rs->targetFrameRate())) : 60;
}
bool GameSettings::VSync() { return PlayerPrefs::GetInt(kVSyncKey, 1) != 0; }
void GameSettings::SetVSync(bool on) {
    PlayerPrefs::SetInt(kVSyncKey, on ? 1 : 0);
    ApplyGraphics();
    Changed();
}

int GameSettings::LookSensitivity() { return Read(kLookKey, 100, 20, 300); }
void GameSettings::SetLookSensitivity(int p) {
    PlayerPrefs::SetInt(kLookKey, std::clamp(p, 20, 300));
    Changed();
}
bool GameSettings::InvertY() { return PlayerPrefs::GetInt(kInvertYKey) != 0; }
void GameSettings::SetInvertY(bool on) {
    PlayerPrefs::SetInt(kInvertYKey, on ? 1 : 0);
    Changed();
}

std::string GameSettings::KeyBindingKey(std::string_view action) {
    return "nh.bind." + std::string(action) + ".key";
}
std::string GameSettings::PadBindingKey(std::string_view action) {
    return "nh.bind." + std::string(action) + ".pad";
}

KeyCode GameSettings::KeyFor(std::string_view action) {
    const Action* a = FindAction(action);
    if (!a)
        return K::None;
    const int v = PlayerPrefs::GetInt(KeyBindingKey(action), int(a->defaultKey));
    // A damaged entry falls back to the default rather than binding nothing.
    return v > int(K::None) && v < kKeyCodeCount ? KeyCode(v) : a->defaultKey;
}

GamepadButton GameSettings::PadFor(std::string_view action) {
    const Action* a = FindAction(action);
    // Count stands for no button here, since 0 is a valid button and is accepted below.
    if (!a)
        return GB::Count;
    const int v = PlayerPrefs::GetInt(PadBindingKey(action), int(a->defaultPad));
    return v >= 0 && v < kGamepadButtonCount ? GamepadButton(v) : a->defaultPad;
}

// An unknown action, None or an out-of-range key is ignored without storing or notifying. A key
// already used by another action is accepted; Conflicts reports the clash.
void GameSettings::SetKey(std::string_view action, KeyCode key) {
    if (!FindAction(action) || key == K::None || int(key) >= kKeyCodeCount)
        return;
    PlayerPrefs::SetInt(KeyBindingKey(action), int(key));
    ApplyBindings();
    Changed();
}

void GameSettings::SetPad(std::string_view action, GamepadButton button) {
    if (!FindAction(action) || int(button) >= kGamepadButtonCount)
        return;
    PlayerPrefs::SetInt(PadBindingKey(action), int(button));
    ApplyBindings();
    Changed();
}

void GameSettings::ResetBindings() {
    for (const auto& a : RemappableActions()) {
        // Deleting the entries, rather than storing the defaults, lets KeyFor and PadFor fall back
        // to whatever the table holds.
        PlayerPrefs::DeleteKey(KeyBindingKey(a.name));
        PlayerPrefs::DeleteKey(PadBindingKey(a.name));
    }
    ApplyBindings();
    Changed();
}

// An action clashes when it shares the key or the pad button, and is listed once even if it shares
// both. After Kick is set to Q with the other defaults kept, asking for Punch returns Kick. The
// views refer to names in the static table, so they outlive the call.
std::vector<std::string_view> GameSettings::Conflicts(std::string_view action) {
    std::vector<std::string_view> out;
    if (!FindAction(action))
        return out;
    const KeyCode key = KeyFor(action);
    const GamepadButton pad = PadFor(action);
    for (const auto& a : RemappableActions())
        if (a.name != action && (KeyFor(a.name) == key || PadFor(a.name) == pad))
            out.push_back(a.name);
    return out;
}

// Actions outside the remappable table keep their default controls. For those in it, only the
// first key and the first pad button are replaced, so further sources of an action survive.
InputBindings GameSettings::Bindings() {
    InputBindings b = InputBindings::DefaultControls();
    for (const auto& a : RemappableActions()) {
        const InputBindings::Entry* e = b.Find(a.name);
        // Copied out before SetSources, so the edit does not work on the entry that is being
        // replaced.
        std::vector<BindingSource> sources = e ? e->sources : std::vector<BindingSource>{};
        ReplaceFirst(sources, BindingKind::Key, BindingSource::Key(KeyFor(a.name)));
        ReplaceFirst(sources, BindingKind::GamepadButton, BindingSource::Pad(PadFor(a.name)));
        b.SetSources(a.name, std::move(sources));
    }
    return b;
}

int GameSettings::SubtitleSize() { return Read(kSubtitleSizeKey, 100, 75, 150); }
void GameSettings::SetSubtitleSize(int p) {
    PlayerPrefs::SetInt(kSubtitleSizeKey, std::clamp(p, 75, 150));
    Changed();
}
int GameSettings::SubtitleBackground() { return Read(kSubtitleBgKey, 72, 0, 100); }
void GameSettings::SetSubtitleBackground(int p) {
    PlayerPrefs::SetInt(kSubtitleBgKey, std::clamp(p, 0, 100));
    Changed();
}

int GameSettings::UIScale() {
    Engine* e = Engine::TryGet();
    // The live scale is a factor and the setting a percentage: 1.25 reads as 125. Rounding keeps a
    // product just under a whole number from losing a percent.
    if (UISystem* ui = e ? e->FindSystem<UISystem>() : nullptr)
        return int(std::lround(ui->uiScale() * 100));
    return Read("nh.ui.scale", 100, 50, 200);
}
void GameSettings::SetUIScale(int p) {
    p = std::clamp(p, 50, 200);
    Engine* e = Engine::TryGet();
    if (UISystem* ui = e ? e->FindSystem<UISystem>() : nullptr)
        ui->SetUIScale(float(p) / 100);
    else
        PlayerPrefs::SetInt("nh.ui.scale", p);
    Changed();
}

int GameSettings::SafeInset() {
    Engine* e = Engine::TryGet();
    if (UISystem* ui = e ? e->FindSystem<UISystem>() : nullptr)
        return ui->safeInsetPercent();
    return Read("nh.ui.safeInset", 0, 0, 10);
}
void GameSettings::SetSafeInset(int p) {
    p = std::clamp(p, 0, 10);
    Engine* e = Engine::TryGet();
    if (UISystem* ui = e ? e->FindSystem<UISystem>() : nullptr)
        ui->SetSafeInsetPercent(p);
    else
        PlayerPrefs::SetInt("nh.ui.safeInset", p);
    Changed();
}

int GameSettings::CameraShake() { return Read(kShakeKey, 100, 0, 100); }
void GameSettings::SetCameraShake(int p) {
    PlayerPrefs::SetInt(kShakeKey, std::clamp(p, 0, 100));
    Changed();
}
bool GameSettings::PauseOnFocusLoss() { return PlayerPrefs::GetInt(kFocusPauseKey, 1) != 0; }
void GameSettings::SetPauseOnFocusLoss(bool on) {
    PlayerPrefs::SetInt(kFocusPauseKey, on ? 1 : 0);
    Changed();
}
bool GameSettings::Vibration() { return PlayerPrefs::GetInt(kVibrationKey, 1) != 0; }
void GameSettings::SetVibration(bool on) {
    PlayerPrefs::SetInt(kVibrationKey, on ? 1 : 0);
    Changed();
}

void GameSettings::ApplyGraphics() {
    Engine* e = Engine::TryGet();
    RenderSystem* rs = e ? e->FindSystem<RenderSystem>() : nullptr;
    // Without a render system nothing is applied, but the preferences stay stored for a later
    // call.
    if (!rs)
        return;
    static constexpr QualityLevel kLevels[] = {QualityLevel::Low, QualityLevel::Medium, QualityLevel::High};
    // Auto has to be handled first: the preset can be 0 to 3 while kLevels has three entries, so
    // the remaining presets must be numbered 0 to 2 in the order of that array.
    if (GraphicsPreset() == Preset::Auto) rs->SetAutoQuality();
    else rs->SetQuality(kLevels[int(GraphicsPreset())]);
    rs->SetDynamicResolution(DynamicResolution());
    // Quality and dynamic resolution need only the render system; the rest is skipped when it has
    // no window.
    if (Window* w = rs->window()) {
        w->SetRenderScale(float(ResolutionScale()) / 100);
        w->SetFrameCap(FrameCap());
        w->SetVSync(VSync());
    }
}

void GameSettings::ApplyBindings() { VirtualInput::SetBindings(Bindings()); }

void GameSettings::ApplyAll() {
    // Graphics only once something was chosen here, so the command line's choice stands until then.
    bool graphicsStored = false;
    // One stored key among these five is enough to apply all graphics settings, with defaults for
    // the others. Time of day is not in the list, as ApplyGraphics does not use it.
    for (std::string_view k : {kPresetKey, kScaleKey, kFrameCapKey, kVSyncKey, kDynamicResolutionKey})
        graphicsStored |= PlayerPrefs::HasKey(k);
    if (graphicsStored)
        ApplyGraphics();
    ApplyBindings();
    Changed();
}

void GameSettings::ResetAll() {
    // With the graphics keys deleted, ApplyGraphics below reads defaults, and a later ApplyAll
    // again leaves graphics alone until something is chosen.
    for (std::string_view k : {kPresetKey, kScaleKey, kFrameCapKey, kVSyncKey, kDynamicResolutionKey, kTimeOfDayKey, kLookKey, kInvertYKey,
                               kVibrationKey, kSubtitleSizeKey, kSubtitleBgKey, kShakeKey, kFocusPauseKey})
        PlayerPrefs::DeleteKey(k);
    // Volumes and interface scale go through their setters because a live system holds its own
    // value, which deleting a preference would not change.
    SetEffectsVolume(100);
    SetMusicVolume(100);
    SetSpeechVolume(100);
    SetUIScale(100);
    ResetBindings();
    ApplyGraphics();
    Changed();
}

}  // namespace nh
