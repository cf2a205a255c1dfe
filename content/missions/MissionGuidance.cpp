/*
 * Works out each frame what the player should do next and where, then shows it as objective text,
 * a minimap route and an on-screen marker. LateUpdate asks Step for an instruction index and a
 * target, then hands the target's position to UpdateRoute and PlaceMarker. On foot the route comes
 * from the navmesh; when driving, or when the navmesh yields nothing usable, RoadGraph runs a
 * shortest-path search over the junctions. Routes are cached and rebuilt only after enough
 * movement, enough time or a change between walking and driving. Whenever there is no instruction,
 * Clear takes all of it off the screen.
 */
#include "content/missions/MissionGuidance.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <queue>

#include "engine/core/Engine.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/nav/NavMeshHit.hpp"
#include "engine/nav/NavSystem.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/combat/Blast2.hpp"
#include "game/combat/EnemyFireGrounded1.hpp"
#include "game/combat/EnemyFireGroundedRobot.hpp"
#include "game/combat/SpookyRunner.hpp"
#include "game/missions/GameManager.hpp"
#include "game/player/PlayerController.hpp"
#include "packages/minimap/MapIconGraphic.hpp"
#include "packages/minimap/MapMarker.hpp"
#include "packages/minimap/MiniMapCanvas.hpp"

namespace nh {

namespace {

// Height is ignored, so a target on a roof directly above counts as 0 away.
float Flat(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

bool Shown(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }

// Still to be dealt with: there, switched on, not dead, and still marked on the map.
bool Live(GameObject* go) {
    // Each later test applies only if the object has that component, so an object with none of
    // them is live as long as it is active.
    if (!go || !go->activeInHierarchy())
        return false;
    if (auto* e = go->GetComponent<EnemyFireGroundedRobot>(); e && e->dead)
        return false;
    if (auto* e = go->GetComponent<EnemyFireGrounded1>(); e && e->dead())
        return false;
    if (auto* r = go->GetComponent<SpookyRunner>(); r && r->dead)
        return false;
    if (auto* b = go->GetComponent<Blast2>(); b && b->health <= 0)
        return false;
    if (auto* m = go->GetComponent<MapMarker>(); m && !m->isActiveAndEnabled())
        return false;
    return true;
}

// Nearest in a straight line, not along the route. Gives null when nothing is live, and on equal
// distances the earlier entry wins.
GameObject* Nearest(const std::vector<Ref<GameObject>>& all, const Vector3& from) {
    GameObject* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (const Ref<GameObject>& r : all) {
        GameObject* go = r.get();
        if (!Live(go))
            continue;
        const float d = Flat(go->transform()->position(), from);
        if (d < bestD)
            bestD = d, best = go;
    }
    return best;
}

// Searches direct children only and does not check whether they are active. When a tag is given
// the name is ignored, which is why a caller can pass an empty one.
GameObject* ChildNamed(const Ref<GameObject>& parent, const std::string& name, const char* tag = nullptr) {
    if (!parent)
        return nullptr;
    for (Transform* c : parent->transform()->children())
        if (tag ? c->gameObject()->CompareTag(tag) : c->gameObject()->name == name)
            return c->gameObject();
    return nullptr;
}

bool Driving(const GameManager& gm) {
    // The active player is a vehicle whenever it carries no PlayerController.
    return gm.activePlayer && !gm.activePlayer->GetComponent<PlayerController>();
}

// The point of segment a..b nearest p, and how far along it lies (0..1).
Vector2 OnSegment(Vector2 a, Vector2 b, Vector2 p, float* along) {
    const Vector2 d{b.x - a.x, b.y - a.y};
    const float l2 = d.x * d.x + d.y * d.y;
    // Projects p onto the segment: with a = (0,0), b = (10,0), p = (4,3), t = 40/100 = 0.4, giving
    // (4,0). For p = (14,3), t = 1.4 is clamped to 1, which is end b. A segment of no length uses
    // t = 0 rather than dividing by zero.
    float t = l2 > 1e-6f ? ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / l2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    if (along)
        *along = t;
    return {a.x + d.x * t, a.y + d.y * t};
}

}  // namespace

// Returns from, the point where it meets the nearest road, the junctions in travel order, the
// point on the goal's road, then to. If no road is usable or the two roads are not connected, the
// result is the direct line from `from` to `to`.
std::vector<Vector3> RoadGraph::Route(const Vector3& from, const Vector3& to) const {
    const int n = int(junctions.size());
    auto dist = [](Vector2 a, Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); };
    // The road nearest a point, where it meets it and how far along.
    auto nearest = [&](const Vector3& p, Vector2* at, float* along) {
        int best = -1;
        float bestD = std::numeric_limits<float>::max();
        for (size_t i = 0; i < roads.size(); ++i) {
            const Road& r = roads[i];
            // A road that names a junction out of range is skipped here and again when links are
            // built, so later indexing with startRoad and goalRoad stays within bounds.
            if (r.from < 0 || r.to < 0 || r.from >= n || r.to >= n)
                continue;
            float t = 0;
            const Vector2 q = OnSegment(junctions[size_t(r.from)], junctions[size_t(r.to)], {p.x, p.z}, &t);
            const float d = dist(q, {p.x, p.z});
            if (d < bestD)
                bestD = d, best = int(i), *at = q, *along = t;
        }
        return best;
    };
    Vector2 startAt, goalAt;
    float startT = 0, goalT = 0;
    const int startRoad = nearest(from, &startAt, &startT);
    const int goalRoad = nearest(to, &goalAt, &goalT);
    if (startRoad < 0 || goalRoad < 0)
        return {from, to};
    // Roads are flat 2D data, so points on them take the start's height; only `to` keeps its own.
    const float y = from.y;
    auto point = [&](Vector2 v) { return Vector3{v.x, y, v.y}; };
    // Both ends on one road need no junction; going through the search would send the line to a
    // road end and back.
    if (startRoad == goalRoad)
        return {from, point(startAt), point(goalAt), to};

    // Dijkstra over the junctions, entering at both ends of the start road.
    std::vector<std::vector<std::pair<int, float>>> links(static_cast<size_t>(n));
    for (const Road& r : roads) {
        if (r.from < 0 || r.to < 0 || r.from >= n || r.to >= n)
            continue;
        const float l = dist(junctions[size_t(r.from)], junctions[size_t(r.to)]);
        links[size_t(r.from)].push_back({r.to, l});
        links[size_t(r.to)].push_back({r.from, l});
    }
    std::vector<float> cost(size_t(n), std::numeric_limits<float>::max());
    std::vector<int> prev(size_t(n), -1);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    const Road& s = roads[size_t(startRoad)];
    // Both ends are seeded with their distance from the entry point, and their prev stays -1,
    // which is what ends the walk back later.
    for (int j : {s.from, s.to}) {
        const float c = dist(startAt, junctions[size_t(j)]);
        if (c < cost[size_t(j)])
            cost[size_t(j)] = c, open.push({c, j});
    }
    while (!open.empty()) {
        auto [c, j] = open.top();
        open.pop();
        // The queue cannot lower an entry's cost, so a better one is pushed beside it. The
        // outdated entry surfaces later and is dropped here.
        if (c > cost[size_t(j)])
            continue;
        for (auto [k, l] : links[size_t(j)])
            if (c + l < cost[size_t(k)]) {
                cost[size_t(k)] = c + l;
                prev[size_t(k)] = j;
                open.push({c + l, k});
            }
    }
    const Road& g = roads[size_t(goalRoad)];
    int end = -1;
    float bestTotal = std::numeric_limits<float>::max();
    for (int j : {g.from, g.to}) {
        // The last stretch decides as well: an end reached at 120 with 40 to go (160) beats one
        // reached at 100 with 70 to go (170). A cost still at the maximum means the end was not
        // reached.
        const float total = cost[size_t(j)] + dist(goalAt, junctions[size_t(j)]);
        if (cost[size_t(j)] < std::numeric_limits<float>::max() && total < bestTotal)
            bestTotal = total, end = j;
    }
    if (end < 0)
        return {from, to};
    std::vector<Vector3> path;
    // The prev chain runs from goal to start, so the start points are appended last and the whole
    // list is reversed before the goal points are added.
    for (int j = end; j >= 0; j = prev[size_t(j)]) path.push_back(point(junctions[size_t(j)]));
    path.push_back(point(startAt));
    path.push_back(from);
    std::reverse(path.begin(), path.end());
    path.push_back(point(goalAt));
    path.push_back(to);
    return path;
}

void MissionGuidance::Awake() { instance = this; }

void MissionGuidance::OnDestroy() {
    // Only the current holder clears the pointer, so destroying an older instance does not wipe
    // out a newer one.
    if (instance == this)
        instance = nullptr;
}

// Picks the instruction line and target from the state of the level's objects. The target may be
// null, for example when no enemy is live; the text is then shown without route or marker.
GuidanceStep MissionGuidance::Step(const GameManager& gm) {
    GuidanceStep step;
    if (!gm.missionRunning() || !gm.activePlayer)
        return step;
    // The two reached flags belong to one level object and start afresh when activeLevel changes.
    if (run_.get() != gm.activeLevel.get()) {
        run_ = gm.activeLevel;
        reachedTeo_ = reachedBase_ = false;
    }
    const Vector3 at = gm.activePlayer->transform()->position();
    GameObject* enemy = Nearest(gm.levelEnemies, at);
    auto target = [&](int line, GameObject* go) {
        step.instruction = line;
        step.target = go;
        return step;
    };
    switch (gm.levelNum) {
        case 0: {
            if (Shown(gm.Objective(Objectives::Gang)))
                return target(2, enemy);
            GameObject* teo = ChildNamed(gm.Objective(Objectives::Rescue), "Teo");
            // Latched: once the player has been within 4 m the guidance moves on and does not
            // return to this target, however far the player walks away.
            if (teo && Flat(teo->transform()->position(), at) < 4)
                reachedTeo_ = true;
            if (!reachedTeo_ && teo)
                return target(0, teo);
            return target(1, ChildNamed(gm.Objective(Objectives::Rescue), "", "SafeCivilianIn"));
        }
        case 1:
        case 6:
            // The case shows once its guards are down.
            if (Shown(gm.Objective(Objectives::Briefcase)))
                return target(1, gm.Objective(Objectives::Briefcase));
            return target(0, enemy);
        case 4: {
            if (!Shown(gm.Objective(Objectives::DropOff)))
                return target(0, enemy);
            GameObject* van = gm.Objective(Objectives::Van);
            // Leads to the van first, and to the drop-off once the player is in it or if there is
            // no van.
            const bool inVan = van && gm.activePlayer.get() == van;
            return target(1, inVan || !van ? gm.Objective(Objectives::DropOff) : van);
        }
        case 8:
            // Latched too, so the second instruction stays when the nearest enemy is later further
            // than 45 m away.
            if (enemy && Flat(enemy->transform()->position(), at) < 45)
                reachedBase_ = true;
            return target(reachedBase_ ? 1 : 0, enemy);
        default:
            return target(0, enemy);
    }
}

void MissionGuidance::Clear() {
    objective_.clear();
    route_.clear();
    hasTarget_ = false;
    distance_ = -1;
    // A huge age makes the next UpdateRoute rebuild at once.
    sinceRepath_ = 1e9f;
    ShowObjective(false);
    if (RectTransform* m = worldMarker.get(); m && m->gameObject()->activeSelf())
        m->gameObject()->SetActive(false);
    if (MiniMapCanvas* map = miniMap.get())
        map->route.clear();
}

// Uses the text's own object when no box is set, and calls SetActive only on a real change because
// LateUpdate comes through here every frame.
void MissionGuidance::ShowObjective(bool on) {
    GameObject* box = objectiveBox.get();
    if (!box && objectiveText)
        box = objectiveText->gameObject();
    if (box && box->activeSelf() != on)
        box->SetActive(on);
}

void MissionGuidance::LateUpdate() {
    GameManager* gm = GameManager::instance;
    if (!gm) {
        Clear();
        return;
    }
    const GuidanceStep step = Step(*gm);
    // A negative index means there is nothing to do; one past the end means the mission has fewer
    // instruction lines than Step expects. Both clear the display.
    if (step.instruction < 0 || step.instruction >= int(gm->objInstructions.size())) {
        Clear();
        return;
    }
    objective_ = gm->objInstructions[size_t(step.instruction)];
    if (Text* t = objectiveText.get(); t && t->text != objective_)
        t->text = objective_;
    ShowObjective(true);
    hasTarget_ = step.target != nullptr;
    // The text stays while route, distance and marker go. The emptied route_ forces a rebuild as
    // soon as a target returns.
    if (!hasTarget_) {
        route_.clear();
        distance_ = -1;
        if (MiniMapCanvas* map = miniMap.get())
            map->route.clear();
        if (RectTransform* m = worldMarker.get(); m && m->gameObject()->activeSelf())
            m->gameObject()->SetActive(false);
        return;
    }
    targetPos_ = step.target->transform()->position();
    // No null check on activePlayer, because Step sets an instruction only when there is one.
    const Vector3 from = gm->activePlayer->transform()->position();
    distance_ = Flat(from, targetPos_);
    UpdateRoute(from, Driving(*gm));
    PlaceMarker(from);
}

void MissionGuidance::UpdateRoute(const Vector3& from, bool driving) {
    sinceRepath_ += Time::deltaTime;
    // Measured from where the last route was built, not from the last frame, so slow movement adds
    // up to a rebuild too.
    const bool moved = Flat(from, lastFrom_) > repathMetres || Flat(targetPos_, lastTarget_) > repathMetres;
    if (route_.empty() || moved || sinceRepath_ >= repathSeconds || driving != lastDriving_) {
        sinceRepath_ = 0;
        lastFrom_ = from;
        lastTarget_ = targetPos_;
        lastDriving_ = driving;
        route_.clear();
        if (!driving) {
            // On foot the navmesh knows the pavements, crossings and parks.
            NavSystem* nav = Engine::Get().FindSystem<NavSystem>();
            NavMesh* mesh = nav ? nav->navMesh() : nullptr;
            NavMeshHit a, b;
            // Both ends must first be snapped onto the mesh, with a wider reach for the target
            // (12) than for the player (6). If either fails, route_ stays empty and the roads take
            // over below.
            if (mesh && mesh->SamplePosition(from, 6, &a) && mesh->SamplePosition(targetPos_, 12, &b))
                mesh->CalculatePath(a.position, b.position, &route_);
            // The path ends at the snapped point, so the real target is added when it lies more
            // than 1 m beyond.
            if (!route_.empty() && Flat(route_.back(), targetPos_) > 1)
                route_.push_back(targetPos_);
        }
        if (route_.size() < 2)
            route_ = roads.Route(from, targetPos_);
    }
    // The line starts under the player: the corner it has just passed goes.
    if (route_.size() >= 2) {
        // Done every frame, so the line follows the player between rebuilds. A corner within 1.5 m
        // is removed, but the final point is kept even when the player stands on it.
        route_.front() = from;
        if (route_.size() > 2 && Flat(route_[1], from) < 1.5f)
            route_.erase(route_.begin() + 1);
    }
    if (MiniMapCanvas* map = miniMap.get())
        map->route = route_;
}

void MissionGuidance::PlaceMarker(const Vector3& from) {
    RectTransform* m = worldMarker.get();
    Camera* cam = Camera::main();
    if (!m)
        return;
    if (!cam) {
        if (m->gameObject()->activeSelf())
            m->gameObject()->SetActive(false);
        return;
    }
    if (!m->gameObject()->activeSelf())
        m->gameObject()->SetActive(true);
    Canvas* canvas = m->gameObject()->GetComponentInParent<Canvas>();
    // Pixels per canvas unit. Everything below is worked out in pixels and divided by k at the
    // end: at k = 2, pixel 960 becomes 480. The floor keeps a zero scale from causing a division
    // by zero.
    const float k = canvas ? std::max(1e-3f, canvas->scaleFactor()) : 1.0f;
    const Rect screen = Canvas::ScreenPixelRect();
    const Vector3 aim = targetPos_ + Vector3{0, markerHeight, 0};
    const Vector3 p = cam->WorldToScreenPoint(aim);
    const Vector2 mid{screen.width * 0.5f, screen.height * 0.5f};
    Vector2 s{p.x, p.y};
    const float margin = edgeMargin * k;
    const bool inside = p.z > 0.1f && s.x >= margin && s.x <= screen.width - margin && s.y >= margin &&
                        s.y <= screen.height - margin;
    Vector2 dir{s.x - mid.x, s.y - mid.y};
    if (p.z <= 0.1f) {
        // Behind the camera the projection mirrors; the camera's own axes say which side it is.
        const Vector3 v = cam->worldToCameraMatrix().MultiplyPoint3x4(aim);
        // The direction leans to the target's side and slightly down: v.x = 5 gives (5, -1.5). A
        // target straight behind has no side, so the marker goes to the bottom.
        dir = std::abs(v.x) > 1e-3f ? Vector2{v.x, -std::abs(v.x) * 0.3f} : Vector2{0, -1};
    }
    if (!inside) {
        // Onto the screen's edge along the line from its middle.
        const float len = std::max(1e-3f, std::hypot(dir.x, dir.y));
        dir = {dir.x / len, dir.y / len};
        const float hx = mid.x - margin, hy = mid.y - margin;
        // The smaller value is the border met first. On 1920x1080 with a margin of 60, hx = 900
        // and hy = 480; for dir (0.8, 0.6) the candidates are 1125 and 800, so t = 800 and the
        // marker lands at (1600, 1020), on the top border. A nearly zero component gets 1e9 so
        // that it cannot win.
        const float t = std::min(std::abs(dir.x) > 1e-4f ? hx / std::abs(dir.x) : 1e9f,
                                 std::abs(dir.y) > 1e-4f ? hy / std::abs(dir.y) : 1e9f);
        s = {mid.x + dir.x * t, mid.y + dir.y * t};
    }
    // Anchored to the bottom-left corner, which is also the origin of the screen point, so s needs
    // only scaling.
    m->anchorMin = m->anchorMax = {0, 0};
    m->anchoredPosition = {s.x / k, s.y / k};
    if (MapIconGraphic* icon = markerIcon.get()) {
        icon->onEdge = !inside;
        icon->pointing = dir;
    }
    if (Text* t = distanceText.get()) {
        char buf[32];
        // Below 1000 it prints whole metres, above that kilometres with one decimal: 1500 becomes
        // "1.5 km". The text is assigned only when the string differs.
        const float d = Flat(from, targetPos_);
        std::snprintf(buf, sizeof buf, d < 1000 ? "%.0f m" : "%.1f km", d < 1000 ? d : d / 1000);
        if (t->text != buf)
            t->text = buf;
    }
}

}  // namespace nh
