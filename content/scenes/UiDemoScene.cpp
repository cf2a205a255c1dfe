/*
 * Builds one screen that shows the interface widgets side by side, from filled bars and buttons to
 * a joystick and a slider. Small helpers place nodes and dress them with images and text;
 * BuildUiDemo assembles the tree under a single canvas and then hands some of the widgets to
 * UiDemoDriver. The driver plays two fingers, pointers 0 and 1, which go down early and are lifted
 * later. It also keeps the gauge's text in step with its ring, and draws an immediate-mode button
 * that fills the health bar.
 */
#include <string>

#include "content/scenes/SceneRegistry.hpp"
#include "engine/core/Engine.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/GUI.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Outline.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Shadow.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UISystem.hpp"
#include "engine/ui/VirtualButton.hpp"
#include "engine/ui/VirtualJoystick.hpp"

namespace nh {
namespace {

const Color kPanel{0.05f, 0.07f, 0.12f, 0.72f};
const Color kNeon{0.18f, 0.9f, 1.0f, 1};
const Color kPink{1.0f, 0.25f, 0.6f, 1};

// With the default pivot, `pos` places the node's centre. Corner widgets pass their anchor as the
// pivot too, which turns `pos` into a margin: the health panel, with (0, 1) for both and (20, -20)
// as position, sits 20 in from the left and 20 down from the top.
GameObject* Node(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                 Vector2 pivot = {0.5f, 0.5f}) {
    GameObject* go = GameObject::Create(name, parent);
    RectTransform::Of(go)->SetAnchor(anchor, pos, size, pivot);
    return go;
}

Image* Panel(GameObject* go, const Color& c, int radius = 14) {
    auto* img = go->AddComponent<Image>();
    img->sprite = Sprite::RoundedRect(radius);
    // Sliced drawing stretches the middle of the sprite and leaves the corners alone, so one
    // rounded square serves panels of any shape.
    img->type = ImageType::Sliced;
    img->color = c;
    return img;
}

// Adds the text to an object that is already placed, and `align` works within that object's
// rectangle. Pass false for `outline` where the text lies on a plain panel or button.
Text* Label(GameObject* go, const std::string& s, int size, TextAnchor align, const Color& c = Color::white(),
            bool outline = true) {
    auto* t = go->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->alignment = align;
    t->color = c;
    if (outline) {
        auto* o = go->AddComponent<Outline>();
        o->effectColor = {0, 0, 0, 0.85f};
        o->effectDistance = {1.5f, 1.5f};
    }
    return t;
}

Button* MakeButton(Transform* parent, const std::string& caption, Vector2 anchor, Vector2 pos) {
    GameObject* go = Node("Button " + caption, parent, anchor, pos, {200, 56});
    Panel(go, {0.15f, 0.55f, 0.95f, 1}, 16);
    auto* b = go->AddComponent<Button>();
    b->colors.pressedColor = {0.55f, 0.55f, 0.6f, 1};
    b->colors.disabledColor = {0.45f, 0.45f, 0.5f, 0.55f};
    GameObject* text = Node("Text", go->transform(), {0.5f, 0.5f}, {}, {200, 56});
    // Replaces the fixed rectangle just given, so the caption follows the button if its size
    // changes.
    RectTransform::Of(text)->Stretch();
    // The caption covers the whole button, so it is taken out of hit testing and leaves the
    // pointer to the button beneath.
    Label(text, caption, 22, TextAnchor::MiddleCenter, Color::white(), false)->raycastTarget = false;
    text->AddComponent<Shadow>();
    return b;
}

// Shows the pressed look and the joystick at work: two demo fingers hold for the first 240 frames.
class UiDemoDriver : public Behaviour {
public:
    // Update and OnGUI use these widgets without null checks, so all five must be set before the
    // first frame. The driver doesn't own them.
    Button* pressed = nullptr;
    VirtualJoystick* stick = nullptr;
    Image* health = nullptr;
    Image* gauge = nullptr;
    Text* gaugeText = nullptr;
    // Counts updates, not seconds: 240 of them last 4 seconds at 60 frames a second and 8 seconds
    // at 30.
    int frame = 0;
    bool released = false;

    void Update() override {
        ++frame;
        auto& ui = Engine::Get().System<UISystem>();
        // The fingers go down on the second update, after a whole frame has passed, because the
        // presses are aimed at the widgets' places on screen.
        if (frame == 2) {
            ui.PointerDown(0, UISystem::CentreOf(pressed->gameObject()));
            // The joystick component sits on the touch zone, so this is the middle of the 420 by
            // 360 zone, (210, 180) in canvas units, and not the middle of the base drawn at (170,
            // 150).
            Vector2 c = UISystem::CentreOf(stick->gameObject());
            ui.PointerDown(1, c);
        }
        // The drag is written in canvas units and scaled to screen pixels: at a scale of 1.5, (45,
        // 30) becomes (67.5, 45). Its length is about 54, short of the stick's radius of 70, so
        // the knob shows a partial push.
        if (frame == 4) ui.PointerMove(1, UISystem::CentreOf(stick->gameObject()) + Vector2{45, 30} * canvasScale());
        // The frame count stays above 240 from here on, so the flag keeps the release from being
        // sent again on each later update.
        if (!released && frame > 240) {
            released = true;
            ui.PointerUp(0, UISystem::CentreOf(pressed->gameObject()));
            ui.PointerUp(1, UISystem::CentreOf(stick->gameObject()));
        }
        // Adding 0.5 before the cut to int rounds to the nearest whole: 71.9999 shows as 72, where
        // a plain cut would give 71.
        int pct = int(gauge->fillAmount() * 100 + 0.5f);
        gaugeText->text = std::to_string(pct) + "%";
    }
    void OnGUI() override {
        // Pixel rectangles from the top-left, so the box is placed against the screen's width.
        float x = Engine::Get().System<UISystem>().screenSize().x - 214;
        // The 214 taken off the screen width is the box's 190 plus a margin of 24. The button is
        // 160 wide, which leaves 15 on either side.
        GUI::Box({x, 74, 190, 76}, "Dear ImGui");
        // The same call draws the button and reports the click, so the bar is filled at once, with
        // no listener to register.
        if (GUI::Button({x + 15, 100, 160, 36}, "OnGUI button")) health->SetFillAmount(1);
    }
    float canvasScale() const { return stick->canvasScale(); }
};

void BuildUiDemo(Scene&) {
    RenderSettings::skyTopColor = {0.04f, 0.05f, 0.16f, 1};
    RenderSettings::skyHorizonColor = {0.42f, 0.2f, 0.45f, 1};
    GameObject* cam = GameObject::Create("Main Camera");
    cam->AddComponent<Camera>();

    auto* canvas = GameObject::Create("HUD")->AddComponent<Canvas>();
    canvas->referenceResolution = {1280, 720};
    // Weighs width and height equally when scaling from the reference size. A 1920 by 1080 screen
    // is 1.5 times the reference both ways, so the scale is 1.5.
    canvas->matchWidthOrHeight = 0.5f;
    Transform* root = canvas->transform();

    // Health: a rounded panel with a filled bar.
    GameObject* hp = Node("Health", root, {0, 1}, {20, -20}, {360, 110}, {0, 1});
    Panel(hp, kPanel);
    Label(Node("Title", hp->transform(), {0, 1}, {18, -12}, {320, 30}, {0, 1}), "HEALTH", 20, TextAnchor::UpperLeft,
          kNeon);
    // Starting 18 in and running 324 wide leaves the same 18 on the right of the 360 panel.
    GameObject* track = Node("Track", hp->transform(), {0, 0}, {18, 20}, {324, 30}, {0, 0});
    Panel(track, {0, 0, 0, 0.6f}, 8);
    GameObject* fill = Node("Fill", track->transform(), {0, 0}, {}, {});
    RectTransform::Of(fill)->Stretch(3);
    auto* bar = fill->AddComponent<Image>();
    // A filled image is cut off at a fraction of its width while its rectangle stays put, so
    // changing the health means changing only the fill amount.
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    bar->color = {0.25f, 0.95f, 0.45f, 1};
    bar->SetFillAmount(0.68f);
    Label(Node("Value", track->transform(), {0.5f, 0.5f}, {}, {324, 30}), "68 / 100", 18, TextAnchor::MiddleCenter);

    // Cash and mission texts, outlined so they read over a bright sky.
    Label(Node("Cash", root, {1, 1}, {-24, -18}, {320, 50}, {1, 1}), "$ 12500", 40, TextAnchor::UpperRight,
          {1, 0.85f, 0.2f, 1});
    auto* mission = Label(Node("Mission", root, {0.5f, 1}, {0, -165}, {600, 70}, {0.5f, 1}),
                          "Mission 3: clear the docks before the police arrive", 26, TextAnchor::UpperCenter);
    mission->lineSpacing = 1.05f;

    // A radial gauge (a ring filled clockwise from the top) with its value in the middle.
    GameObject* gaugeGo = Node("Gauge", root, {1, 0.5f}, {-110, 60}, {150, 150});
    auto* ringBack = gaugeGo->AddComponent<Image>();
    ringBack->sprite = Sprite::Ring(128, 18);
    ringBack->color = {1, 1, 1, 0.18f};
    // Same sprite and size as the faint ring behind it, so the coloured arc lies exactly over the
    // full circle. Resize the two together.
    GameObject* ringGo = Node("Fill", gaugeGo->transform(), {0.5f, 0.5f}, {}, {150, 150});
    auto* ring = ringGo->AddComponent<Image>();
    ring->sprite = Sprite::Ring(128, 18);
    ring->type = ImageType::Filled;
    ring->fillMethod = FillMethod::Radial360;
    ring->fillOrigin = kFillOrigin360Top;
    ring->color = kPink;
    ring->SetFillAmount(0.72f);
    // The text given here is only a start; the driver rewrites it from the ring's fill amount on
    // every update.
    auto* gaugeText = Label(Node("Percent", gaugeGo->transform(), {0.5f, 0.5f}, {}, {150, 60}), "72%", 30,
                            TextAnchor::MiddleCenter);
    Label(Node("Caption", gaugeGo->transform(), {0.5f, 0}, {0, -22}, {200, 30}), "NITRO", 18, TextAnchor::MiddleCenter,
          kPink);

    // The three looks of a button.
    MakeButton(root, "Normal", {0.5f, 0.5f}, {0, 10});
    // Looks like the others until the driver's first finger holds it down, so it is kept for the
    // driver.
    Button* pressed = MakeButton(root, "Pressed", {0.5f, 0.5f}, {0, -60});
    Button* disabled = MakeButton(root, "Disabled", {0.5f, 0.5f}, {0, -130});
    disabled->interactable = false;

    // A floating joystick in the lower-left zone.
    GameObject* zone = Node("MoveZone", root, {0, 0}, {0, 0}, {420, 360}, {0, 0});
    // The clear image draws nothing, but it gives the zone an area that can catch touches. The
    // base, disc and knob turn raycastTarget off so that a touch on them still reaches the zone.
    zone->AddComponent<Image>()->color = Color::clear();
    auto* stick = zone->AddComponent<VirtualJoystick>();
    stick->controlName = "joystick";
    stick->radius = 70;
    GameObject* base = Node("Base", zone->transform(), {0, 0}, {170, 150}, {190, 190});
    auto* baseImg = base->AddComponent<Image>();
    baseImg->sprite = Sprite::Ring(128, 10);
    baseImg->color = {1, 1, 1, 0.55f};
    baseImg->raycastTarget = false;
    auto* disc = Node("Disc", base->transform(), {0.5f, 0.5f}, {}, {180, 180})->AddComponent<Image>();
    disc->sprite = Sprite::Circle(128);
    disc->color = {0.05f, 0.07f, 0.12f, 0.35f};
    disc->raycastTarget = false;
    // The knob and the disc are children of the base, so wherever the joystick moves its
    // background they go along, and the knob's own offset stays relative to the base's centre.
    GameObject* knob = Node("Knob", base->transform(), {0.5f, 0.5f}, {}, {84, 84});
    auto* knobImg = knob->AddComponent<Image>();
    knobImg->sprite = Sprite::Circle(128);
    knobImg->color = {kNeon.r, kNeon.g, kNeon.b, 0.85f};
    knobImg->raycastTarget = false;
    stick->background = RectTransform::Of(base);
    stick->handle = RectTransform::Of(knob);

    // Action buttons of the virtual-button layer.
    struct Action {
        const char* name;
        const char* caption;
        Vector2 pos;
        float size;
    };
    // Positions run from the bottom-right corner to each button's centre: Punch at -90 with a size
    // of 120 covers 30 to 150 in from the right edge. Allow for the size when moving one, or
    // neighbours may overlap.
    for (Action a : {Action{"Punch", "PUNCH", {-90, 100}, 120}, Action{"Kick", "KICK", {-230, 70}, 96},
                     Action{"Jump", "JUMP", {-110, 235}, 96}}) {
        GameObject* go = Node(a.name, root, {1, 0}, a.pos, {a.size, a.size});
        auto* img = go->AddComponent<Image>();
        img->sprite = Sprite::Circle(128);
        img->color = {0.1f, 0.12f, 0.2f, 0.75f};
        auto* vb = go->AddComponent<VirtualButton>();
        vb->buttonName = a.name;
        vb->controlName = a.name;
        auto* ringImg = Node("Ring", go->transform(), {0.5f, 0.5f}, {}, {a.size, a.size})->AddComponent<Image>();
        ringImg->sprite = Sprite::Ring(128, 8);
        ringImg->color = kNeon;
        ringImg->raycastTarget = false;
        Label(Node("Caption", go->transform(), {0.5f, 0.5f}, {}, {a.size, 30}), a.caption, 18,
              TextAnchor::MiddleCenter);
    }

    // A volume slider on a panel.
    GameObject* sp = Node("Volume", root, {0.5f, 1}, {0, -245}, {320, 60}, {0.5f, 1});
    Panel(sp, kPanel, 12);
    Label(Node("Caption", sp->transform(), {0, 0.5f}, {16, 0}, {90, 30}, {0, 0.5f}), "Music", 18,
          TextAnchor::MiddleLeft, Color::white(), false);
    GameObject* sl = Node("Slider", sp->transform(), {0, 0.5f}, {100, 0}, {200, 30}, {0, 0.5f});
    auto* slider = sl->AddComponent<Slider>();
    GameObject* bg = Node("Track", sl->transform(), {0, 0.5f}, {}, {});
    // Stretching the anchors from x 0 to x 1 makes sizeDelta relative to the parent's width, so
    // the 0 below means as wide as the slider and the 8 is a plain height. The fill area uses the
    // same numbers to lie over the track.
    RectTransform::Of(bg)->anchorMax = {1, 0.5f};
    RectTransform::Of(bg)->sizeDelta = {0, 8};
    Panel(bg, {1, 1, 1, 0.25f}, 4);
    GameObject* fa = Node("Fill Area", sl->transform(), {0, 0.5f}, {}, {});
    RectTransform::Of(fa)->anchorMax = {1, 0.5f};
    RectTransform::Of(fa)->sizeDelta = {0, 8};
    // Left without a size of its own because the slider lays out its fill from the value.
    GameObject* sf = Node("Fill", fa->transform(), {0, 0}, {}, {0, 0});
    Panel(sf, kNeon, 4);
    slider->fillRect = RectTransform::Of(sf);
    // The handle moves within this full-height area rather than the 8-high track, so it can be
    // taller than the bar.
    GameObject* ha = Node("Handle Area", sl->transform(), {0, 0}, {}, {});
    RectTransform::Of(ha)->Stretch();
    GameObject* handle = Node("Handle", ha->transform(), {0, 0}, {}, {26, 0});
    auto* hImg = handle->AddComponent<Image>();
    hImg->sprite = Sprite::Circle(64);
    slider->handleRect = RectTransform::Of(handle);
    slider->targetGraphic = hImg;
    // Set after the fill and handle are assigned, so that the value has both parts to place.
    slider->SetValue(0.6f);

    // Added once every widget exists. Its fields are filled in before this function returns, ahead
    // of the driver's first update.
    auto* driver = GameObject::Create("Demo driver")->AddComponent<UiDemoDriver>();
    driver->pressed = pressed;
    driver->stick = stick;
    driver->health = bar;
    driver->gauge = ring;
    driver->gaugeText = gaugeText;
}

static SceneRegistration reg("UiDemo", &BuildUiDemo);

}  // namespace
}  // namespace nh
