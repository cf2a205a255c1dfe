/*
 * Runs the mini-map panel: builds its objects once, then each frame feeds them the player's
 * position, heading, route and markers. Build creates the rim, map view, route line and player
 * arrow as siblings, in drawing order from back to front. LateUpdate centres the view on the
 * player and places one pooled icon per visible marker. MapOffset turns world points into panel
 * positions for both the markers and the route line, so they agree with each other. SetMap may
 * come before or after Build, since the texture and its bounds are also kept here.
 */
#include "packages/minimap/MiniMapCanvas.hpp"

#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventTrigger.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Sprite.hpp"
#include "packages/minimap/MapIconGraphic.hpp"
#include "packages/minimap/MapMarker.hpp"
#include "packages/minimap/MiniMapRoute.hpp"
#include "packages/minimap/MiniMapView.hpp"

namespace nh {

namespace {
// Heading of a transform about y, degrees (0 = +z).
float Heading(const Transform* t) {
    // Facing +x gives atan2(1, 0), which is 90, so headings grow clockwise seen from above.
    Vector3 f = t->forward();
    return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
}
}  // namespace

void MiniMapCanvas::Awake() {
    instance = this;
    // With the store closed the map keeps its default, north up.
    if (PlayerPrefs::IsOpen()) rotate_ = PlayerPrefs::GetInt(kRotateKey, 0) != 0;
}

void MiniMapCanvas::OnDestroy() {
    // Another canvas may have taken over as the instance since; its claim must survive this one's
    // end.
    if (instance == this) instance = nullptr;
}

void MiniMapCanvas::SetRotateWithPlayer(bool on, bool store) {
    rotate_ = on;
    // Passing store as false changes the map for now and leaves the saved choice alone.
    if (store && PlayerPrefs::IsOpen()) PlayerPrefs::SetInt(kRotateKey, on ? 1 : 0);
}

void MiniMapCanvas::SetMap(const MiniMapData& data) {
    texture_ = data.Render(metresPerPixel);
    worldMin_ = data.min;
    worldMax_ = data.max;
    // Before Build there is no view yet; Build then copies the same three fields from here.
    if (MiniMapView* v = view_.get()) {
        v->texture = texture_;
        v->worldMin = worldMin_;
        v->worldMax = worldMax_;
    }
}

RectTransform* MiniMapCanvas::panel() const {
    GameObject* p = panel_.get();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

MiniMapRoute* MiniMapCanvas::routeGraphic() const { return route_.get(); }

void MiniMapCanvas::Start() { Build(); }

void MiniMapCanvas::Build() {
    // Start and LateUpdate both call this, so the flag keeps a second panel from being made.
    if (built_) return;
    built_ = true;
    // Under the canvas it sits in, or a canvas of its own over the HUD.
    Transform* parent = transform();
    if (!gameObject()->GetComponentInParent<Canvas>()) {
        auto* c = gameObject()->AddComponent<Canvas>();
        c->sortingOrder = 20;
        RectTransform::Of(gameObject())->Stretch();
    }
    GameObject* p = GameObject::Create("MiniMap", parent);
    panel_ = p;
    auto* rt = RectTransform::Of(p);
    // The margin must point inwards from whichever corner is used: (1, 1) with margin 24 gives an
    // offset of (-24, -24), and (0, 1) gives (24, -24).
    Vector2 off{corner.x > 0.5f ? -margin.x : margin.x, corner.y > 0.5f ? -margin.y : margin.y};
    rt->SetAnchor(corner, off, {size, size}, corner);

    // A dark rim, the map, then the arrow over it.
    GameObject* rim = GameObject::Create("Rim", p->transform());
    RectTransform::Of(rim)->Stretch(-4);
    auto* rimImage = rim->AddComponent<Image>();
    rimImage->sprite = Sprite::Circle(128);
    rimImage->color = {0.03f, 0.04f, 0.07f, 0.85f};
    // A tap on the map switches between north up and turning with the player.
    rimImage->raycastTarget = true;
    // The handler holds a Ref and checks it, so a tap arriving after the canvas is gone does
    // nothing. The map, route and arrow above the rim switch off their raycast targets so that the
    // tap gets through to it.
    rim->AddComponent<EventTrigger>()->AddListener(EventTriggerType::PointerClick, [self = Ref<MiniMapCanvas>(this)](PointerEventData&) {
        if (MiniMapCanvas* m = self.get()) m->SetRotateWithPlayer(!m->rotateWithPlayer());
    });

    GameObject* mapGo = GameObject::Create("Map", p->transform());
    RectTransform::Of(mapGo)->Stretch();
    auto* view = mapGo->AddComponent<MiniMapView>();
    view->raycastTarget = false;
    view->texture = texture_;
    view->worldMin = worldMin_;
    view->worldMax = worldMax_;
    view->radius = viewRadius;
    view_ = view;

    GameObject* routeGo = GameObject::Create("Route", p->transform());
    RectTransform::Of(routeGo)->Stretch();
    auto* line = routeGo->AddComponent<MiniMapRoute>();
    line->raycastTarget = false;
    // The line needs the canvas for MapOffset and the panel size, and draws nothing without it.
    line->map = this;
    route_ = line;

    GameObject* arrowGo = GameObject::Create("PlayerArrow", p->transform());
    RectTransform::Of(arrowGo)->SetAnchor({0.5f, 0.5f}, {0, 0}, {18, 18});
    auto* arrow = arrowGo->AddComponent<MapIconGraphic>();
    arrow->icon = MapIcon::Player;
    arrow->color = Color::white();
    arrow->raycastTarget = false;
    arrow_ = arrow;
}

// Slots are made on demand and kept for later frames, so the pool grows to the largest number of
// markers shown at once. A new slot is added after the arrow among the siblings, which is why
// LateUpdate moves the arrow back to the end.
MapIconGraphic* MiniMapCanvas::IconSlot(size_t i) {
    while (icons_.size() <= i) {
        GameObject* go = GameObject::Create("Marker", panel_.get() ? panel_->transform() : transform());
        RectTransform::Of(go)->SetAnchor({0.5f, 0.5f}, {0, 0}, {20, 20});
        auto* g = go->AddComponent<MapIconGraphic>();
        g->raycastTarget = false;
        icons_.push_back(g);
    }
    return icons_[i].get();
}

Vector2 MiniMapCanvas::MapOffset(const Vector3& world) const {
    Transform* p = player.get();
    // Without a player or a usable radius every point falls on the middle, which also avoids
    // dividing by zero below.
    if (!p || viewRadius <= 0) return {0, 0};
    Vector3 d = world - p->position();
    float sx = d.x, sy = d.z;
    if (rotate_) {
        // Turns the offset so that the player's forward points up. For a player heading 90, a
        // point 10 m east has d = (10, 0) and comes out as (0, 10), straight ahead.
        float h = Heading(p) * Mathf::Deg2Rad, cs = std::cos(h), sn = std::sin(h);
        sx = d.x * cs - d.z * sn;
        sy = d.x * sn + d.z * cs;
    }
    // Canvas units per metre: size 230 and radius 120 give about 0.96, so a point 120 m away lands
    // 115 units out, on the rim.
    const float k = size * 0.5f / viewRadius;
    return {sx * k, sy * k};
}

void MiniMapCanvas::LateUpdate() {
    Build();
    Transform* p = player.get();
    GameObject* panelGo = panel_.get();
    if (panelGo && panelGo->activeSelf() != (p != nullptr)) panelGo->SetActive(p != nullptr);
    // Reset before the early return, so both counts read zero while there is no player.
    shown_ = onEdge_ = 0;
    if (!p) return;
    const float heading = Heading(p);
    if (MiniMapView* v = view_.get()) {
        v->centre = {p->position().x, p->position().z};
        v->radius = viewRadius;
        v->heading = rotate_ ? heading : 0;
    }
    // Either the map turns and the arrow stays upright, or the map stays north up and the arrow
    // turns; doing both would count the heading twice.
    if (MapIconGraphic* a = arrow_.get()) a->rotation = rotate_ ? 0 : heading;
    if (MiniMapRoute* r = route_.get()) {
        r->points = route;
        r->color = routeColor;
    }

    const float rim = size * 0.5f;
    size_t used = 0;
    // This walks the live registry, so nothing in the loop may enable or disable a marker: that
    // would change the vector under the iteration.
    for (MapMarker* m : MapMarker::All()) {
        if (!m || !m->isActiveAndEnabled()) continue;
        Vector2 off = MapOffset(m->transform()->position());
        const float half = m->size * 0.5f;
        // Clamping to the rim less half the icon keeps the whole icon on the disc: 115 - 10 = 105
        // units for a marker of size 20.
        const float inner = rim - half;
        const float len = std::sqrt(off.x * off.x + off.y * off.y);
        bool edge = len > inner;
        // Skipped before a slot is taken, so the used slots stay contiguous.
        if (edge && !m->clampToEdge) continue;
        if (edge && len > 1e-4f) off = off * (inner / len);
        // Slots go to markers by position in this frame's pass, so one slot can serve a different
        // marker next frame. Every property has to be set again here.
        MapIconGraphic* g = IconSlot(used++);
        g->icon = m->icon;
        g->color = m->color;
        g->onEdge = edge;
        g->pointing = len > 1e-4f ? Vector2{off.x / len, off.y / len} : Vector2{0, 1};
        g->rotation = 0;
        // A vehicle's heading is taken relative to the player's when the map turns: both at 90
        // gives 0, pointing up. The police shield stays upright.
        if (m->icon == MapIcon::Vehicle || m->icon == MapIcon::PoliceCar)
            g->rotation = m->icon == MapIcon::Vehicle ? Heading(m->transform()) - (rotate_ ? heading : 0) : 0;
        auto* rt = g->rectTransform();
        rt->anchoredPosition = off;
        rt->sizeDelta = {m->size, m->size};
        if (!g->gameObject()->activeSelf()) g->gameObject()->SetActive(true);
        ++shown_;
        if (edge) ++onEdge_;
    }
    // Slots left over from a busier frame are hidden, not destroyed, ready for reuse.
    for (size_t i = used; i < icons_.size(); ++i)
        if (MapIconGraphic* g = icons_[i].get(); g && g->gameObject()->activeSelf()) g->gameObject()->SetActive(false);
    // The arrow stays on top of the markers.
    if (MapIconGraphic* a = arrow_.get())
        if (Transform* t = a->transform(); t->GetSiblingIndex() != t->parent()->childCount() - 1) t->SetAsLastSibling();
}

}  // namespace nh
