/*
 * Shared building blocks for the menu screens: fitted canvases, buttons, pages, cards, sliders and
 * the loading panel, plus two components. MakeCanvas attaches a CanvasFit that rescales the layout
 * as the screen changes, and the other helpers hang their widgets under a parent the caller
 * supplies. Pages start hidden, so a caller has to activate them. ScreenLoader shows such a panel
 * and then runs a single scene load at a time.
 */
#include "content/scenes/MenuKit.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Shadow.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Sprite.hpp"
#include "game/menus/LoadingBar.hpp"

namespace nh {

// The smaller ratio wins so that both sides fit. With 900 by 720 units, a 1920 x 1080 screen gives
// min(2.13, 1.5) = 1.5 and a 1080 x 1920 one gives min(1.2, 2.67) = 1.2. The floor of 0.05 keeps
// the scale above zero when the screen rectangle is empty.
void CanvasFit::Fit() {
    auto* c = GetComponent<Canvas>();
    if (!c)
        return;
    Rect r = Canvas::ScreenPixelRect();
    c->uiScaleMode = CanvasScaleMode::ConstantPixelSize;
    c->scaleFactorSetting = std::max(0.05f, std::min(r.width / fitWidth, r.height / fitHeight));
}

// A request made during a pending load is dropped, not queued. A finished load, or one that failed
// to start and left load_ null, lets the next request through.
void ScreenLoader::Go(const std::string& scene) {
    if (load_ && !load_->isDone)
        return;
    StartRoutine(Load(scene));
}

// The name is taken by value because the coroutine can outlive the string that Go was given by
// reference.
Routine ScreenLoader::Load(std::string scene) {
    if (loadingPanel)
        loadingPanel->SetActive(true);
    load_ = SceneManager::LoadSceneAsync(scene);
    // A load that could not start hides the panel again, so the player is not left behind it.
    if (!load_) {
        if (loadingPanel)
            loadingPanel->SetActive(false);
        co_return;
    }
    co_await WaitFor(load_);
}

namespace MenuKit {

Canvas* MakeCanvas(const char* name, int sortingOrder, float fitWidth) {
    GameObject* go = GameObject::Create(name);
    auto* c = go->AddComponent<Canvas>();
    c->referenceResolution = {1280, 720};
    c->sortingOrder = sortingOrder;
    RectTransform::Of(go);
    // The width is assigned after the component is added, so a fit made before that uses the
    // default 900; the next LateUpdate corrects it.
    go->AddComponent<CanvasFit>()->fitWidth = fitWidth;
    return c;
}

void Backdrop() {
    RenderSettings::skyTopColor = {0.02f, 0.02f, 0.08f, 1};
    RenderSettings::skyHorizonColor = {0.3f, 0.08f, 0.32f, 1};
    GameObject::Create("Main Camera")->AddComponent<Camera>();
}




Button* MakeButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                   const std::string& caption, const Color& colour, std::function<void()> onClick) {
    GameObject* go = Node(name, parent, anchor, pos, size);
    Panel(go, colour, 16);
    auto* b = go->AddComponent<Button>();
    b->onClick.AddListener(std::move(onClick));
    b->colors.disabledColor = {0.5f, 0.5f, 0.55f, 0.6f};
    // The caption takes 42% of the button height, cut to a whole number and capped at 30: a height
    // of 54 gives 22, and 72 reaches the cap.
    Label("Caption", go->transform(), {0.5f, 0.5f}, {}, size, caption, int(std::min(size.y * 0.42f, 30.0f)));
    return b;
}

GameObject* Page(const std::string& name, Transform* parent, const Color& backdrop) {
    GameObject* go = GameObject::Create(name, parent);
    RectTransform::Of(go)->Stretch();
    go->AddComponent<Image>()->color = backdrop;
    go->SetActive(false);
    return go;
}

Transform* Card(Transform* page, const std::string& title, const Color& accent, Vector2 size) {
    GameObject* card = Node("Card", page, {0.5f, 0.5f}, {0, 0}, size);
    Panel(card, kPanel, 24);
    Label("Title", card->transform(), {0.5f, 1}, {0, -48}, {size.x - 20, 64}, title, 42,
          TextAnchor::MiddleCenter, accent);
    return card->transform();
}

Slider* MakeSlider(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                   int lo, int hi, int value, std::function<void(int)> onChange) {
    GameObject* track = Node(name, parent, anchor, pos, size);
    Panel(track, Color{0, 0, 0, 0.6f}, 10);
    GameObject* fillArea = Node("FillArea", track->transform(), {0.5f, 0.5f}, {}, size);
    RectTransform::Of(fillArea)->Stretch(4);
    fillArea->GetComponent<RectTransform>();
    GameObject* fill = Node("Fill", fillArea->transform(), {0, 0.5f}, {}, {});
    RectTransform::Of(fill)->Stretch();
    // The fill must not catch the pointer, or presses on the filled part would miss the track that
    // carries the Slider.
    Panel(fill, kCyan, 8)->raycastTarget = false;
    auto* s = track->AddComponent<Slider>();
    s->fillRect = RectTransform::Of(fill);
    s->minValue = float(lo);
    s->maxValue = float(hi);
    s->wholeNumbers = true;
    // The range is set before the value, and the listener is added after it, so building the
    // slider does not call onChange.
    s->SetValueWithoutNotify(float(value));
    s->onValueChanged.AddListener([onChange = std::move(onChange)](float v) { onChange(int(v)); });
    return s;
}

GameObject* LoadingPanel(Image** barOut, bool follow) {
    // Order 100 puts the panel above the menu canvas at 0 and the settings canvas at 10.
    Canvas* canvas = MakeCanvas("LoadingCanvas", 100);
    GameObject* page = Page("LoadingPanel", canvas->transform(), Color{0.02f, 0.01f, 0.05f, 1});
    Label("Title", page->transform(), {0.5f, 0.5f}, {0, 60}, {900, 90}, "NEON HARBOR", 64,
          TextAnchor::MiddleCenter, kNeon);
    Label("Loading", page->transform(), {0.5f, 0.5f}, {0, -20}, {600, 50}, "LOADING...", 30,
          TextAnchor::MiddleCenter, kCyan);
    GameObject* track = Node("Bar", page->transform(), {0.5f, 0.5f}, {0, -80}, {640, 26});
    Panel(track, Color{1, 1, 1, 0.12f}, 10);
    GameObject* fillGo = Node("Fill", track->transform(), {0.5f, 0.5f}, {}, {640, 26});
    RectTransform::Of(fillGo)->Stretch(4);
    auto* fill = fillGo->AddComponent<Image>();
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    fill->color = kNeon;
    fill->SetFillAmount(0);
    if (follow)
        page->AddComponent<LoadingBar>()->fill = fill;
    if (barOut)
        *barOut = fill;
    return page;
}

}  // namespace MenuKit

}  // namespace nh
