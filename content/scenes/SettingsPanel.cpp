/*
 * Builds the settings overlay: a card with five tabbed pages, and a full-screen editor for the
 * on-foot controls. SettingsPanel::Build makes the root and its SettingsScreen, then the tabs,
 * then the pages, each of which appends itself to screen->pages. Presses and slides go to
 * GameSettings, to the Settings switches or to the screen. What the rows show comes back the other
 * way, through closures in screen->refreshers that read the current setting again, so a row's text
 * is out of date until the screen runs them.
 */
#include "content/scenes/SettingsPanel.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "content/scenes/MenuKit.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/KeyCode.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/IBeginDragHandler.hpp"
#include "engine/ui/IDragHandler.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/OnScreenControl.hpp"
#include "engine/ui/PointerEventData.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/UINavigation.hpp"
#include "engine/ui/UISystem.hpp"
#include "game/menus/GameSettings.hpp"
#include "game/menus/Settings.hpp"
#include "game/menus/SettingsScreen.hpp"
#include "packages/driving/OnFootControlPanel.hpp"

namespace nh {

namespace {

using namespace MenuKit;

// Both offsets are measured from the top middle of the page, so captions lie left of the centre
// line and controls right of it.
constexpr float kLabelX = -330;
constexpr float kControlX = 150;
const Color kWarn = Color::FromBytes(255, 120, 90);

// Rows of a page, top down.
struct Rows {
    // Neither pointer is owned. A Rows lives only as long as the page function that fills it,
    // while the closures it makes live on in the widgets and the screen, so they copy what they
    // need and must not capture this.
    Transform* page;
    SettingsScreen* screen;
    // Measured downwards from the page's top edge; the start leaves room for the tabs, which sit
    // at -104.
    float y = -200;
    float step = 62;

    // Hands out the current row's height and moves on to the next: -200, then -262, then -324.
    // Afterwards y + step is the height of the row just made.
    float Next() {
        float at = y;
        y -= step;
        return at;
    }
    void Caption(float at, const std::string& s) {
        Label("Label", page, {0.5f, 1}, {kLabelX, at}, {380, 44}, s, 24, TextAnchor::MiddleLeft, kCyan);
    }

    // Adds a slider with its value beside it. The slider writes through set, and the refresher
    // reads through get, so a change made elsewhere also shows here.
    void SliderRow(const std::string& caption, int lo, int hi, std::function<int()> get,
                   std::function<void(int)> set, const std::string& unit = "%") {
        float at = Next();
        Caption(at, caption);
        Slider* s = MakeSlider(caption, page, {0.5f, 1}, {kControlX - 40, at}, {380, 30}, lo, hi, get(), set);
        Text* value = Label("Value", page, {0.5f, 1}, {kControlX + 220, at}, {100, 40}, "", 24,
                            TextAnchor::MiddleRight);
        // The Ref can be tested before use, so the refresher leaves the slider alone once it is
        // gone.
        Ref<Slider> sr = s;
        screen->refreshers.push_back([sr, value, get, unit] {
            if (sr)
                sr->SetValueWithoutNotify(float(get()));
            value->text = std::to_string(get()) + unit;
        });
    }

    // Adds an ON/OFF button. Its caption starts empty because the refresher fills it in.
    void ToggleRow(const std::string& caption, std::function<bool()> get, std::function<void(bool)> set) {
        float at = Next();
        Caption(at, caption);
        SettingsScreen* sc = screen;
        Button* b =
            MakeButton(caption, page, {0.5f, 1}, {kControlX, at}, {200, 48}, "", kSecondary, [get, set, sc] {
                set(!get());
                // A full refresh rather than a change to this one label, as other rows may show
                // values that depend on the setting.
                sc->Refresh();
            });
        // Relies on the button's first child being its label; a change to how MakeButton nests its
        // parts would break this lookup.
        Text* t = b->gameObject()->transform()->GetChild(0)->gameObject()->GetComponent<Text>();
        screen->refreshers.push_back([t, get] { t->text = get() ? "ON" : "OFF"; });
    }

    // Adds a value with arrows on both sides. The value is an index into names, so get and set
    // must both work in indices, and names must not be empty because its size is the divisor
    // below.
    void CycleRow(const std::string& caption, std::vector<std::string> names, std::function<int()> get,
                  std::function<void(int)> set) {
        float at = Next();
        Caption(at, caption);
        SettingsScreen* sc = screen;
        const int n = int(names.size());
        auto step = [get, set, sc, n](int d) {
            set(((get() + d) % n + n) % n);
            sc->Refresh();
        };
        MakeButton("Prev", page, {0.5f, 1}, {kControlX - 150, at}, {56, 48}, "<", kSecondary,
                   [step] { step(-1); });
        Text* value = Label("Value", page, {0.5f, 1}, {kControlX, at}, {220, 44}, "", 24);
        MakeButton("Next", page, {0.5f, 1}, {kControlX + 150, at}, {56, 48}, ">", kSecondary,
                   [step] { step(1); });
        screen->refreshers.push_back([value, names, get] {
            int i = get();
            // An index outside the names shows a question mark instead of reading past the list.
            value->text = i >= 0 && i < int(names.size()) ? names[size_t(i)] : "?";
        });
    }
};

GameObject* NewPage(Transform* card, const char* name) {
    GameObject* p = Node(name, card, {0.5f, 0.5f}, {}, {1160, 660});
    // Fills the card whatever its size, in place of the size given above.
    RectTransform::Of(p)->Stretch();
    // Pages start hidden, so the ones not chosen don't lie over each other.
    p->SetActive(false);
    return p;
}

void AudioPage(Transform* card, SettingsScreen* screen, GameObject* music, GameObject* sound) {
    GameObject* page = NewPage(card, "AudioPage");
    Rows rows{page->transform(), screen};
    // The two switches: each shows its "on" button while on and its "off" button while off.
    auto* switches = page->AddComponent<Settings>();
    switches->Music = music;
    switches->Sound = sound;
    float at = rows.Next();
    rows.Caption(at, "MUSIC");
    // The caption tells the present state, not what a press does: the button marked ON turns the
    // music off. Both buttons of a pair lie in the same spot, so only one of them may be active at
    // a time.
    switches->MusicButton[0] = MakeButton("MusicOn", page->transform(), {0.5f, 1}, {kControlX, at}, {200, 48},
                                          "ON", kNeon, [switches] { switches->Set_MusicVolumeOff(); })
                                   ->gameObject();
    switches->MusicButton[1] =
        MakeButton("MusicOff", page->transform(), {0.5f, 1}, {kControlX, at}, {200, 48}, "OFF", kSecondary,
                   [switches] { switches->Set_MusicVolumeOn(); })
            ->gameObject();
    at = rows.Next();
    rows.Caption(at, "SOUND EFFECTS");
    switches->SoundButton[0] = MakeButton("SoundOn", page->transform(), {0.5f, 1}, {kControlX, at}, {200, 48},
                                          "ON", kNeon, [switches] { switches->Set_SoundVolumeOff(); })
                                   ->gameObject();
    switches->SoundButton[1] =
        MakeButton("SoundOff", page->transform(), {0.5f, 1}, {kControlX, at}, {200, 48}, "OFF", kSecondary,
                   [switches] { switches->Set_SoundVolumeOn(); })
            ->gameObject();
    rows.SliderRow("EFFECTS VOLUME", 0, 100, &GameSettings::EffectsVolume, &GameSettings::SetEffectsVolume);
    rows.SliderRow("MUSIC VOLUME", 0, 100, &GameSettings::MusicVolume, &GameSettings::SetMusicVolume);
    rows.SliderRow("SPEECH VOLUME", 0, 100, &GameSettings::SpeechVolume, &GameSettings::SetSpeechVolume);
    screen->pages.push_back(page);
}

void GraphicsPage(Transform* card, SettingsScreen* screen) {
    GameObject* page = NewPage(card, "GraphicsPage");
    Rows rows{page->transform(), screen};
    // The index is cast to and from GameSettings::Preset, so the names must stay in the order of
    // that enum.
    rows.CycleRow(
        "QUALITY", {"LOW", "MEDIUM", "HIGH", "AUTO"}, [] { return int(GameSettings::GraphicsPreset()); },
        [](int i) { GameSettings::SetGraphicsPreset(GameSettings::Preset(i)); });
    rows.SliderRow("RESOLUTION SCALE", 50, 200, &GameSettings::ResolutionScale,
                   &GameSettings::SetResolutionScale);
    rows.ToggleRow("DYNAMIC RESOLUTION", &GameSettings::DynamicResolution, &GameSettings::SetDynamicResolution);
    // The frame rate it holds: the frame cap, else what the renderer can sustain.
    Text* target = Label("DynamicTarget", page->transform(), {0.5f, 1}, {kControlX + 240, rows.y + rows.step},
                         {200, 40}, "", 20, TextAnchor::MiddleLeft, kCyan);
    // Worked out at each refresh because a change of frame cap alters the figure as well.
    screen->refreshers.push_back(
        [target] { target->text = "HOLDS " + std::to_string(GameSettings::DynamicResolutionTarget()) + " FPS"; });
    // Runs parallel to the names below, so an entry has to be added to both, and to the loop's
    // limit of 5. Being static, it can be used by the lambdas without a capture.
    static const int kCaps[] = {0, 30, 60, 120, 144};
    rows.CycleRow(
        "FRAME CAP", {"OFF", "30", "60", "120", "144"},
        [] {
            for (int i = 0; i < 5; ++i)
                if (kCaps[i] == GameSettings::FrameCap())
                    return i;
            // A cap that isn't in the table falls back to the first entry.
            return 0;
        },
        [](int i) { GameSettings::SetFrameCap(kCaps[i]); });
    rows.ToggleRow("VSYNC", &GameSettings::VSync, &GameSettings::SetVSync);
    rows.CycleRow(
        "TIME OF DAY", {"DAY", "DUSK", "NIGHT", "CYCLE"}, [] { return GameSettings::TimeOfDay(); },
        [](int i) { GameSettings::SetTimeOfDay(i); });
    screen->pages.push_back(page);
}

void ControlsPage(Transform* card, SettingsScreen* screen) {
    GameObject* page = NewPage(card, "ControlsPage");
    Rows rows{page->transform(), screen};
    rows.SliderRow("LOOK SENSITIVITY", 20, 300, &GameSettings::LookSensitivity,
                   &GameSettings::SetLookSensitivity);
    rows.ToggleRow("INVERT LOOK Y", &GameSettings::InvertY, &GameSettings::SetInvertY);
    rows.ToggleRow("VIBRATION", &GameSettings::Vibration, &GameSettings::SetVibration);
    rows.SliderRow("CAMERA SHAKE", 0, 100, &GameSettings::CameraShake, &GameSettings::SetCameraShake);
    screen->pages.push_back(page);
}

// Places its widgets by hand instead of through Rows, since each action needs four columns:
// caption, key, pad and clash warning.
void KeysPage(Transform* card, SettingsScreen* screen) {
    GameObject* page = NewPage(card, "KeysPage");
    Transform* p = page->transform();
    Label("KeyHead", p, {0.5f, 1}, {60, -140}, {200, 30}, "KEY", 20, TextAnchor::MiddleCenter, kCyan);
    Label("PadHead", p, {0.5f, 1}, {280, -140}, {200, 30}, "PAD", 20, TextAnchor::MiddleCenter, kCyan);
    float y = -180;
    for (const auto& a : GameSettings::RemappableActions()) {
        // The closures outlive this loop, so each holds its own copy of the name.
        const std::string action(a.name);
        Label("Action", p, {0.5f, 1}, {-330, y}, {300, 40}, std::string(a.caption), 22,
              TextAnchor::MiddleLeft);
        // The flag given to BeginCapture tells the two columns apart: false here for the key, true
        // below for the pad button.
        Button* key = MakeButton(action + "Key", p, {0.5f, 1}, {60, y}, {200, 42}, "", kSecondary,
                                 [screen, action] { screen->BeginCapture(action, false); });
        Button* pad = MakeButton(action + "Pad", p, {0.5f, 1}, {280, y}, {200, 42}, "", kSecondary,
                                 [screen, action] { screen->BeginCapture(action, true); });
        Text* clash =
            Label("Conflict", p, {0.5f, 1}, {470, y}, {160, 40}, "", 18, TextAnchor::MiddleLeft, kWarn);
        Text* keyText = key->transform()->GetChild(0)->gameObject()->GetComponent<Text>();
        Text* padText = pad->transform()->GetChild(0)->gameObject()->GetComponent<Text>();
        // Rebinding one action can cause or clear a clash on another, so each row looks up its own
        // conflicts at every refresh.
        screen->refreshers.push_back([action, keyText, padText, clash] {
            keyText->text = std::string(KeyCodeName(GameSettings::KeyFor(action)));
            padText->text = std::string(GamepadButtonName(GameSettings::PadFor(action)));
            std::vector<std::string_view> others = GameSettings::Conflicts(action);
            std::string s;
            // Only the first clash is named, even when there are several. Conflicts returns action
            // names, so the list is searched for the caption the player knows. With no clash s
            // stays empty, which clears an older warning.
            if (!others.empty()) {
                for (const auto& o : GameSettings::RemappableActions())
                    if (o.name == others.front())
                        s = "SAME AS " + std::string(o.caption);
            }
            clash->text = s;
        });
        y -= 50;
    }
    // The loop leaves y one row below the last action, so this line moves down as actions are
    // added: with 8 of them y is -580 and the button lies at -586.
    MakeButton("ResetKeys", p, {0.5f, 1}, {-330, y - 6}, {220, 44}, "DEFAULT KEYS", kSecondary, [screen] {
        GameSettings::ResetBindings();
        screen->Refresh();
    });
    screen->captureText =
        Label("Capture", p, {0.5f, 1}, {140, y - 6}, {560, 44}, "", 22, TextAnchor::MiddleCenter, kNeon);
    // Starts hidden, and nothing here shows it again; that is left to the screen, which runs the
    // capture.
    screen->captureText->gameObject()->SetActive(false);
    screen->pages.push_back(page);
}

void DisplayPage(Transform* card, SettingsScreen* screen) {
    GameObject* page = NewPage(card, "DisplayPage");
    Rows rows{page->transform(), screen};
    rows.SliderRow("SUBTITLE SIZE", 75, 150, &GameSettings::SubtitleSize, &GameSettings::SetSubtitleSize);
    rows.SliderRow("SUBTITLE BACKDROP", 0, 100, &GameSettings::SubtitleBackground,
                   &GameSettings::SetSubtitleBackground);
    rows.SliderRow("UI SCALE", 50, 200, &GameSettings::UIScale, &GameSettings::SetUIScale);
    rows.SliderRow("SCREEN EDGE INSET", 0, 10, &GameSettings::SafeInset, &GameSettings::SetSafeInset);
    rows.ToggleRow("PAUSE WHEN UNFOCUSED", &GameSettings::PauseOnFocusLoss,
                   &GameSettings::SetPauseOnFocusLoss);
    // A sample line, so size and backdrop are seen as they change.
    GameObject* box = Node("SubtitleSample", page->transform(), {0.5f, 1}, {0, rows.y - 20}, {760, 70});
    Image* back = Panel(box, Color{0, 0, 0, 0.72f});
    Text* line =
        Label("Line", box->transform(), {0.5f, 0.5f}, {}, {740, 64}, "Marlow: the docks are yours tonight.",
              30, TextAnchor::MiddleCenter, Color::FromBytes(255, 240, 150));
    screen->refreshers.push_back([back, line] {
        // The percentage replaces the alpha given to the panel above: 72 becomes 0.72.
        back->color.a = float(GameSettings::SubtitleBackground()) / 100;
        // The 30 is the size at 100 percent. The cast drops the fraction, so 75 percent gives 22
        // and 150 percent gives 45.
        line->fontSize = int(30.0f * float(GameSettings::SubtitleSize()) / 100);
    });
    screen->pages.push_back(page);
}

// Dragging a control in the editor picks it and moves it with the finger.
class LayoutDrag : public Behaviour, public IBeginDragHandler, public IDragHandler {
public:
    // Not owned; LayoutPage sets it right after adding the component. While it is null, drags do
    // nothing.
    SettingsScreen* screen = nullptr;
    void OnBeginDrag(PointerEventData& e) override {
        // The object first pressed is preferred, because the pointer may have left it by the time
        // a drag is recognised. The answer holds for the whole drag, so one that begins off the
        // controls moves nothing even if it passes over one.
        dragging_ = screen &&
                    screen->SelectLayoutControlOf(e.pointerPress ? e.pointerPress : e.pointerCurrentRaycast);
    }
    void OnDrag(PointerEventData& e) override {
        // dragging_ can only be true if screen was set, so the pointer needs no test of its own
        // below.
        if (!dragging_)
            return;
        Canvas* c = GetComponentInParent<Canvas>();
        const float scale = c ? c->scaleFactor() : 1;
        // The pointer's movement is in screen pixels and the layout in canvas units: at a scale of
        // 2, a drag of 30 pixels moves the control 15 units. The lower limit prevents a division
        // by zero.
        screen->DragSelected(e.delta / std::max(scale, 1e-3f));
    }

private:
    bool dragging_ = false;
};

// The layout editor: the on-foot controls over the whole screen, and a toolbar to pick one
// and move, resize or fade it; a control can also be dragged into place.
void LayoutPage(Transform* root, SettingsScreen* screen) {
    GameObject* page = Node("LayoutPage", root, {0.5f, 0.5f}, {}, {1280, 720});
    RectTransform::Of(page)->Stretch();
    page->AddComponent<Image>()->color = Color{0.05f, 0.06f, 0.12f, 0.92f};
    page->AddComponent<LayoutDrag>()->screen = screen;
    page->SetActive(false);
    OnFootControlPanel* preview = OnFootControlPanel::Build(page->transform());
    // Only the panel's behaviour is switched off; its objects stay in view.
    preview->SetEnabled(false);
    if (preview->shootingControls)
        preview->shootingControls->SetActive(true);
    for (OnScreenControl* c : preview->gameObject()->GetComponentsInChildren<OnScreenControl>(true)) {
        // A preview: it shows and stores the layout but feeds no input.
        c->SetEnabled(false);
        // Controls without a name don't enter the list, so the arrows can't step to them.
        if (!c->controlName.empty())
            screen->layoutControls.push_back(c);
    }
    // Created after the preview, so as a later sibling it is drawn over the controls.
    GameObject* bar = Node("Toolbar", page->transform(), {0.5f, 1}, {0, -120}, {760, 200});
    Panel(bar, kPanel, 20);
    Transform* b = bar->transform();
    Label("Title", b, {0.5f, 1}, {0, -26}, {700, 40}, "CONTROL LAYOUT", 28, TextAnchor::MiddleCenter, kNeon);
    MakeButton("PrevControl", b, {0.5f, 1}, {-250, -76}, {56, 46}, "<", kSecondary,
               [screen] { screen->SelectLayoutControl(-1); });
    screen->layoutSelectedText = Label("Selected", b, {0.5f, 1}, {-110, -76}, {220, 40}, "", 24);
    MakeButton("NextControl", b, {0.5f, 1}, {30, -76}, {56, 46}, ">", kSecondary,
               [screen] { screen->SelectLayoutControl(1); });
    // The four arrows pass only a direction, with y pointing up; the screen decides how far one
    // press goes.
    MakeButton("Left", b, {0.5f, 1}, {120, -76}, {56, 46}, "L", kSecondary,
               [screen] { screen->MoveSelected(-1, 0); });
    MakeButton("Up", b, {0.5f, 1}, {184, -76}, {56, 46}, "U", kSecondary,
               [screen] { screen->MoveSelected(0, 1); });
    MakeButton("Down", b, {0.5f, 1}, {248, -76}, {56, 46}, "D", kSecondary,
               [screen] { screen->MoveSelected(0, -1); });
    MakeButton("Right", b, {0.5f, 1}, {312, -76}, {56, 46}, "R", kSecondary,
               [screen] { screen->MoveSelected(1, 0); });
    MakeButton("Smaller", b, {0.5f, 1}, {-300, -140}, {110, 46}, "SIZE -", kSecondary,
               [screen] { screen->ResizeSelected(-1); });
    MakeButton("Bigger", b, {0.5f, 1}, {-180, -140}, {110, 46}, "SIZE +", kSecondary,
               [screen] { screen->ResizeSelected(1); });
    MakeButton("Fainter", b, {0.5f, 1}, {-50, -140}, {130, 46}, "FADE -", kSecondary,
               [screen] { screen->FadeSelected(-0.1f); });
    MakeButton("Bolder", b, {0.5f, 1}, {90, -140}, {130, 46}, "FADE +", kSecondary,
               [screen] { screen->FadeSelected(0.1f); });
    MakeButton("ResetLayout", b, {0.5f, 1}, {240, -140}, {150, 46}, "RESET ALL", kSecondary,
               [screen] { screen->ResetLayouts(); });
    // Anchored to the bar's lower edge with a negative offset, so it hangs just below the bar. It
    // goes back to page 0, the audio tab.
    MakeButton("Done", b, {0.5f, 0}, {0, -34}, {200, 50}, "DONE", kNeon, [screen] { screen->ShowPage(0); });
    screen->pages.push_back(page);
    // A frame round the control being edited; the shooting group (which takes the place of
    // the melee buttons in play) shows only while one of its buttons is picked.
    GameObject* frame = Node("SelectedFrame", page->transform(), {0.5f, 0.5f}, {}, {10, 10});
    Image* frameImage = Panel(frame, Color{1.0f, 0.92f, 0.3f, 0.35f}, 18);
    // The frame lies over the control it marks, so it must let presses through or the control
    // couldn't be dragged.
    frameImage->raycastTarget = false;
    Ref<GameObject> shooting = preview->shootingControls;
    // Lays out the controls, then moves the frame to the picked one. The layout comes before the
    // test of the selection, so it is redone even when nothing is picked.
    screen->refreshers.push_back([screen, frame, shooting] {
        for (auto& c : screen->layoutControls)
            if (c)
                c->InitialiseLayout();
        const int i = screen->selectedLayoutControl();
        // With no valid pick, or a control that no longer exists, the frame and the shooting group
        // stay as they were.
        if (i < 0 || i >= int(screen->layoutControls.size()) || !screen->layoutControls[size_t(i)])
            return;
        Transform* t = screen->layoutControls[size_t(i)]->transform();
        if (shooting) {
            bool inGroup = false;
            // Climbs from the control to the root, so a button nested at any depth in the shooting
            // group counts as part of it.
            for (Transform* p = t; p; p = p->parent()) inGroup |= p == shooting->transform();
            shooting->SetActive(inGroup);
        }
        // As a child of the control, the frame follows it when it is moved. The negative inset
        // makes it stand out 10 units past each edge, so a control 100 wide gets a frame 120 wide.
        frame->transform()->SetParent(t, false);
        RectTransform::Of(frame)->Stretch(-10);
        frame->transform()->SetAsLastSibling();
    });
}

}  // namespace

// Builds the whole screen under parent and returns it. No page is opened here, so the caller or
// the screen itself has to do that. The returnTo, music and sound objects are only passed on.
SettingsScreen* SettingsPanel::Build(Transform* parent, GameObject* returnTo, GameObject* music,
                                     GameObject* sound) {
    GameObject* root = Page("SettingsScreen", parent, Color{0, 0, 0, 0.6f});
    auto* screen = root->AddComponent<SettingsScreen>();
    screen->returnTo = returnTo;
    // While a key is being captured, cancel is ignored, so that the press can't also close the
    // screen.
    root->AddComponent<NavigationCancel>()->onCancel.AddListener([screen] {
        if (screen->capturing())
            return;
        // Back out of the layout editor first, then close.
        if (screen->page() == 5)
            screen->ShowPage(0);
        else
            screen->Close();
    });

    Transform* card = Card(root->transform(), "SETTINGS", kCyan, {1160, 660});
    static const char* kTabs[] = {"AUDIO", "GRAPHICS", "CONTROLS", "KEYS", "DISPLAY", "LAYOUT"};
    for (int i = 0; i < 6; ++i) {
        // Six tabs 180 apart run from -450 to 450, and a width of 168 leaves gaps of 12.
        Button* tab =
            MakeButton(std::string("Tab") + kTabs[i], card, {0.5f, 1}, {-450 + 180.0f * float(i), -104},
                       {168, 46}, kTabs[i], kSecondary, [screen, i] { screen->ShowPage(i); });
        Image* face = tab->gameObject()->GetComponent<Image>();
        // The open page's tab lights up.
        screen->refreshers.push_back([screen, face, i] {
            face->color = screen->page() == i ? Color{0.1f, 0.5f, 0.66f, 1} : kSecondary;
        });
    }
    // A tab opens the page whose index equals its own, so these calls must keep the order of
    // kTabs. The layout editor has to stay sixth, since the tests for page 5 above and below mean
    // that one.
    AudioPage(card, screen, music, sound);
    GraphicsPage(card, screen);
    ControlsPage(card, screen);
    KeysPage(card, screen);
    DisplayPage(card, screen);
    // Placed under the root rather than the card, because the card is hidden while the editor is
    // open and would take it along.
    LayoutPage(root->transform(), screen);
    GameObject* cardObject = card->gameObject();
    // Kept with the screen and not on the card, so it still runs while the card is inactive and
    // can bring it back.
    screen->refreshers.push_back([screen, cardObject] { cardObject->SetActive(screen->page() != 5); });
    MakeButton("Back", card, {0.5f, 0}, {0, 46}, {240, 56}, "BACK", kNeon, [screen] { screen->Close(); });
    return screen;
}

}  // namespace nh
