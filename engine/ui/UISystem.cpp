/*
 * Runs the UI for each frame: OnFrameStart passes pointer input to the controls and then updates
 * navigation, and OnGUIEnd refreshes the selectables and draws. Drawing and hit testing share one
 * walk, CollectNodes, which flattens a canvas's object tree into nodes in paint order. Draw reads
 * them forwards and Raycast backwards, so what is painted last is hit first. Canvases, selectables
 * and on-screen controls are held as raw pointers between Register and Unregister. UI scale and
 * safe inset are kept in PlayerPrefs as whole percentages.
 */
#include "engine/ui/UISystem.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Window.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/ImGuiBridge.hpp"
#include "engine/ui/OnScreenControl.hpp"
#include "engine/ui/PointerDispatcher.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/Shadow.hpp"
#include "engine/ui/Text.hpp"

namespace nh {

namespace {
constexpr std::string_view kScaleKey = "nh.ui.scale";
constexpr std::string_view kSafeInsetKey = "nh.ui.safeInset";
constexpr int kMaxSafeInset = 10;
constexpr int64_t kBotFinger = 1000;

// True if the object's own control asks for fingers, or an enabled CanvasGroup on it or any
// ancestor does.
bool FingersOnly(const GameObject* go) {
    const auto* c = go->GetComponent<OnScreenControl>();
    if (c && c->fingersOnly) return true;
    for (const Transform* t = go->transform(); t; t = t->parent())
        for (const CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>())
            if (g->enabled() && g->fingersOnly) return true;
    return false;
}
}  // namespace

UISystem::UISystem() : pointers_(std::make_unique<PointerDispatcher>()), imgui_(std::make_unique<ImGuiBridge>()) {
    // Mouse presses on on-screen controls stay out of the mouse bindings.
    Engine::Get().System<InputSystem>().pointerOverUI = [this](Vector2 p, bool mouse) {
        return RaycastTopmost(p, mouse) != nullptr;
    };
    RenderSystem& rs = Engine::Get().System<RenderSystem>();
    overlayCallback_ = rs.AddOverlayCallback([this] { imgui_->RenderDrawData(); });
}

UISystem::~UISystem() {
    // The hook set in the constructor captures `this`, so it must be cleared if the input system
    // outlives this object. Either the engine or that system may already be gone.
    if (Engine* e = Engine::TryGet())
        if (auto* in = e->FindSystem<InputSystem>()) in->pointerOverUI = nullptr;
    // The engine drops systems by order, so the renderer (1000) and its callback list are gone already.
    imgui_->Shutdown(nullptr);
}

Vector2 UISystem::screenSize() const {
    auto* rs = Engine::Get().FindSystem<RenderSystem>();
    if (!rs) return {1280, 720};
    // At least 1 by 1, even when the renderer reports a zero size.
    return {float(std::max(1, rs->screenWidth())), float(std::max(1, rs->screenHeight()))};
}

void UISystem::SetScreenSize(int width, int height) { Engine::Get().System<RenderSystem>().SetScreenSize(width, height); }

void UISystem::SetUIScale(float scale, bool store) {
    // clamp would let NaN through, so a scale that is not finite becomes 1 first.
    uiScale_ = std::clamp(std::isfinite(scale) ? scale : 1.0f, 0.5f, 2.0f);
    // Stored as a whole percentage: 1.25 is saved as 125.
    if (store) PlayerPrefs::SetInt(kScaleKey, int(std::lround(uiScale_ * 100)));
}

void UISystem::SetDisplayDpi(float dpi) {
    if (!std::isfinite(dpi) || dpi < 50 || dpi > 1000) {
        Log::WarningOnce("ui:dpi", "display density ", dpi, " dpi is out of range (50 to 1000): keeping ", displayDpi_);
        return;
    }
    displayDpi_ = dpi;
}

void UISystem::SetSafeInsetPercent(int percent, bool store) {
    safeInset_ = std::clamp(percent, 0, kMaxSafeInset);
    if (store) PlayerPrefs::SetInt(kSafeInsetKey, safeInset_);
}

Rect UISystem::SafeArea() const {
    const Vector2 s = screenSize();
    // The inset is a share of the longer side and comes off both of its ends. A 2000 by 1000
    // screen at 5 percent loses 100 pixels left and right, leaving a width of 1800; a portrait
    // screen loses them at top and bottom.
    const float inset = std::round(std::max(s.x, s.y) * float(safeInset_) / 100);
    if (s.x >= s.y) return {inset, 0, std::max(1.0f, s.x - 2 * inset), s.y};
    return {0, inset, s.x, std::max(1.0f, s.y - 2 * inset)};
}

void UISystem::LoadSettings() {
    // Set even when the preferences are not open, so OnFrameStart tries just once.
    settingsLoaded_ = true;
    if (!PlayerPrefs::IsOpen()) return;
    // Passing false avoids writing back the values just read.
    SetUIScale(float(PlayerPrefs::GetInt(kScaleKey, 100)) / 100, false);
    SetSafeInsetPercent(PlayerPrefs::GetInt(kSafeInsetKey, 0), false);
    // Controls without a layout yet are passed over; OnFrameStart calls InitialiseLayout on them
    // after this.
    for (OnScreenControl* c : controls_)
        if (c->layoutInitialised()) c->LoadLayout();
}

void UISystem::SaveSettings() {
    PlayerPrefs::SetInt(kScaleKey, int(std::lround(uiScale_ * 100)));
    PlayerPrefs::SetInt(kSafeInsetKey, safeInset_);
    for (OnScreenControl* c : controls_) c->SaveLayout();
    PlayerPrefs::Save();
}

// ---- registry ----------------------------------------------------------------------

void UISystem::Register(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) != canvases_.end()) return;
    canvases_.push_back(c);
    // canvasSeq_ runs parallel to canvases_: both must grow and shrink at the same index. Numbers
    // are not reused, so a canvas that registers again counts as the newest.
    canvasSeq_.push_back(nextCanvasSeq_++);
}
void UISystem::Unregister(Canvas* c) {
    auto it = std::find(canvases_.begin(), canvases_.end(), c);
    if (it == canvases_.end()) return;
    // Goes first, because erasing from canvases_ would invalidate `it`, which gives the index.
    canvasSeq_.erase(canvasSeq_.begin() + (it - canvases_.begin()));
    canvases_.erase(it);
}
void UISystem::Register(Selectable* s) {
    if (std::find(selectables_.begin(), selectables_.end(), s) == selectables_.end()) selectables_.push_back(s);
}
void UISystem::Unregister(Selectable* s) { std::erase(selectables_, s); }
void UISystem::Register(OnScreenControl* c) {
    if (std::find(controls_.begin(), controls_.end(), c) == controls_.end()) controls_.push_back(c);
}
void UISystem::Unregister(OnScreenControl* c) { std::erase(controls_, c); }

// Returns visible root canvases from bottom to top; nested ones are reached by walking their root.
std::vector<Canvas*> UISystem::SortedCanvases() const {
    std::vector<std::pair<Canvas*, uint64_t>> list;
    for (size_t i = 0; i < canvases_.size(); ++i)
        if (canvases_[i]->isRootCanvas() && canvases_[i]->isVisible()) list.push_back({canvases_[i], canvasSeq_[i]});
    // Camera canvases under overlays; then sort order; then the order they came.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        int la = a.first->renderMode == RenderMode::ScreenSpaceOverlay, lb = b.first->renderMode == RenderMode::ScreenSpaceOverlay;
        if (la != lb) return la < lb;
        if (a.first->sortingOrder != b.first->sortingOrder) return a.first->sortingOrder < b.first->sortingOrder;
        return a.second < b.second;
    });
    std::vector<Canvas*> out;
    for (auto& [c, seq] : list) out.push_back(c);
    return out;
}

// ---- layout walk ---------------------------------------------------------------------

void UISystem::Collect(Transform* t, const Rect& parentRect, float scale, float alpha, bool blocks, bool root,
                       std::vector<Node>& out) const {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    // The root keeps the rectangle passed in, which is the canvas's own pixel rectangle.
    Rect rect = parentRect;
    if (!root) {
        auto* nested = go->GetComponent<Canvas>();
        // A disabled nested canvas hides its whole branch.
        if (nested && !nested->enabled()) return;
        if (auto* rt = go->GetComponent<RectTransform>()) rect = rt->RectIn(parentRect, scale);
        // Changed after RectIn, so a nested canvas is placed at the outer scale, while its
        // graphics and children use its own.
        if (nested) scale = nested->scaleFactor();
    }
    for (CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        // Drops what the ancestors passed down before this group's own values apply. Otherwise
        // alphas multiply: 0.5 inside 0.5 gives 0.25.
        if (g->ignoreParentGroups) {
            alpha = 1;
            blocks = true;
        }
        alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        blocks &= g->blocksRaycasts;
    }
    // An object's graphics go in before its children's, so children paint over their parent and
    // later siblings over earlier ones.
    for (Graphic* g : go->GetComponents<Graphic>())
        if (g->enabled()) out.push_back({go, g, rect, alpha, blocks, scale});
    for (Transform* c : t->children()) Collect(c, rect, scale, alpha, blocks, false, out);
}

void UISystem::CollectNodes(Canvas* canvas, std::vector<Node>& out) const {
    Collect(canvas->transform(), canvas->pixelRect(), canvas->scaleFactor(), 1, true, true, out);
}

void UISystem::Raycast(Vector2 p, std::vector<GameObject*>& hits, bool firstOnly, bool mouse) {
    std::vector<Canvas*> canvases = SortedCanvases();
    std::vector<Node> nodes;
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        nodes.clear();
        CollectNodes(*it, nodes);
        // Alpha plays no part here, so a fully transparent graphic still takes hits. An object
        // with several graphics is listed once. For a mouse, finger-only objects are skipped and
        // the search goes on to what lies beneath them.
        for (auto n = nodes.rbegin(); n != nodes.rend(); ++n)
            if (n->graphic->raycastTarget && n->blocksRaycasts && n->rect.Contains(p) &&
                std::find(hits.begin(), hits.end(), n->object) == hits.end() &&
                !(mouse && FingersOnly(n->object))) {
                hits.push_back(n->object);
                if (firstOnly) return;
            }
    }
}

std::vector<GameObject*> UISystem::RaycastAll(Vector2 p) {
    std::vector<GameObject*> hits;
    Raycast(p, hits, false);
    return hits;
}

GameObject* UISystem::RaycastTopmost(Vector2 p, bool mouse) {
    std::vector<GameObject*> hits;
    Raycast(p, hits, true, mouse);
    return hits.empty() ? nullptr : hits[0];
}

// ---- bot input -------------------------------------------------------------------------

void UISystem::ClickAt(Vector2 p) {
    auto& in = Engine::Get().System<InputSystem>();
    // Each tap its own finger number, so taps queued in one frame do not merge.
    static int64_t next = 0;
    // Taps use 1500 to 1899 and then start over, which keeps them apart from PointerDown fingers 0
    // to 499, numbered 1000 to 1499.
    int64_t finger = kBotFinger + 500 + (next++ % 400);
    in.Inject(InputEvent::TouchBegan(finger, p));
    in.Inject(InputEvent::TouchEnded(finger, p));
}
void UISystem::PointerDown(int finger, Vector2 p) {
    Engine::Get().System<InputSystem>().Inject(InputEvent::TouchBegan(kBotFinger + finger, p));
}
void UISystem::PointerMove(int finger, Vector2 p) {
    Engine::Get().System<InputSystem>().Inject(InputEvent::TouchMoved(kBotFinger + finger, p));
}
void UISystem::PointerUp(int finger, Vector2 p) {
    Engine::Get().System<InputSystem>().Inject(InputEvent::TouchEnded(kBotFinger + finger, p));
}

Vector2 UISystem::CentreOf(const GameObject* go) {
    // Null, or an object without a RectTransform, gives a default Vector2 rather than an error.
    if (!go) return {};
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt) return {};
    Rect r = rt->screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// ---- frame -----------------------------------------------------------------------------

void UISystem::OnFrameStart() {
    if (!settingsLoaded_) LoadSettings();
    // A copy, so that controls registering or unregistering during the loop do not upset the
    // iteration.
    std::vector<OnScreenControl*> controls = controls_;
    for (OnScreenControl* c : controls) {
        c->InitialiseLayout();
        c->BeginPointerFrame();
    }
    pointers_->Process(*this, Engine::Get().System<InputSystem>());
    // Comes after Process, so motion gathered from this frame's drags reaches the axes in the same
    // frame.
    for (OnScreenControl* c : controls_) c->EndPointerFrame();
    // Runs after the pointers, so Reachable sees whatever a click has just opened or closed.
    navigation_.Update(*this);
}

void UISystem::OnSceneLoaded() {
    // Texts of panels still hidden wait: rasterising every size the scene holds costs more than it saves.
    // Texts under the canvases only: searching every object of a city costs milliseconds.
    std::vector<Canvas*> canvases = canvases_;
    // Texts under nested canvases are found through their root.
    for (Canvas* canvas : canvases)
        if (canvas->isRootCanvas() && canvas->gameObject()->activeInHierarchy())
            for (Text* text : canvas->gameObject()->GetComponentsInChildren<Text>()) text->PrepareFont();
}

void UISystem::OnGUIBegin() {
    RenderSystem& rs = Engine::Get().System<RenderSystem>();
    imgui_->BeginFrame(Time::unscaledDeltaTime, screenSize(), Engine::Get().System<InputSystem>().state(),
                       rs.hasGpu() ? rs.window() : nullptr);
}

void UISystem::OnGUIEnd() {
    // The overlay callback registered in the constructor renders ImGui's draw data later.
    imgui_->EndFrame();
    std::vector<Selectable*> selectables = selectables_;
    // Before Draw, so changes to the visuals show in this frame.
    for (Selectable* s : selectables) s->UpdateVisuals(Time::unscaledDeltaTime);
    Draw();
}

void UISystem::SubmitMesh(const UIMesh& mesh, const Graphic* graphic) {
    Renderer2D& overlay = Engine::Get().System<RenderSystem>().overlay();
    const float h = screenSize().y;
    const Texture* tex = graphic->mainTexture();
    // Four vertices make a quad; an incomplete group at the end is dropped.
    for (size_t q = 0; q + 3 < mesh.vertices.size(); q += 4) {
        Vertex2D v[4];
        for (int k = 0; k < 4; ++k) {
            v[k] = mesh.vertices[q + size_t(k)];
            // On a screen 720 high, a y of 700 from the bottom becomes 20 from the top.
            v[k].position.y = h - v[k].position.y;  // the overlay counts from the top
        }
        overlay.DrawQuad(v, tex);
    }
}

void UISystem::Draw() {
    drawnGraphics_ = 0;
    std::vector<Node> nodes;
    for (Canvas* canvas : SortedCanvases()) {
        nodes.clear();
        CollectNodes(canvas, nodes);
        for (const Node& n : nodes) {
            // One mesh is reused for all graphics, so its storage is not allocated afresh each
            // time.
            mesh_.Clear();
            n.graphic->PopulateMesh(mesh_, n.rect, n.scale);
            if (mesh_.vertices.empty()) continue;
            // Effects run before the alpha step, so the vertices they add fade with the graphic.
            for (Shadow* fx : n.object->GetComponents<Shadow>())
                if (fx->enabled()) fx->ModifyMesh(mesh_, n.scale);
            if (n.alpha < 1)
                for (Vertex2D& v : mesh_.vertices) v.color.a *= n.alpha;
            SubmitMesh(mesh_, n.graphic);
            // Counts graphics that produced vertices, not quads.
            ++drawnGraphics_;
        }
    }
    // Last, so the frame lies over the graphics of every canvas.
    DrawFocusFrame();
}

void UISystem::DrawFocusFrame() {
    if (!navigation_.showFocus()) return;
    // showFocus is true only while a control is focused, so focused() is not null here.
    auto* rt = navigation_.focused()->gameObject()->GetComponent<RectTransform>();
    if (!rt) return;
    Rect r = rt->screenRect();
    const float h = screenSize().y;
    // One 240th of the screen height but at least 3 pixels: 1440 gives 6, and 480 gives 2, raised
    // to 3.
    const float w = std::max(3.0f, std::round(h / 240));
    // Leaves a gap of two pixels between the control and the frame.
    const float pad = w + 2;
    // Overlay pixels count from the top.
    Rect outer{r.x - pad, h - (r.y + r.height) - pad, r.width + 2 * pad, r.height + 2 * pad};
    const Color c{1.0f, 0.92f, 0.3f, 1};
    Renderer2D& overlay = Engine::Get().System<RenderSystem>().overlay();
    overlay.DrawQuad(Rect{outer.x, outer.y, outer.width, w}, c);
    overlay.DrawQuad(Rect{outer.x, outer.y + outer.height - w, outer.width, w}, c);
    overlay.DrawQuad(Rect{outer.x, outer.y, w, outer.height}, c);
    overlay.DrawQuad(Rect{outer.x + outer.width - w, outer.y, w, outer.height}, c);
    ++drawnGraphics_;
}

bool UISystem::ProcessSdlEvent(const void* sdlEvent) { return imgui_->ProcessSdlEvent(sdlEvent); }

}  // namespace nh
