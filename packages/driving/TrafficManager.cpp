/*
 * Keeps two lists of live objects, cars and walkers, near their target sizes while the focus point
 * moves. CollectSpots caches waypoints and walk points with their positions, RefreshCandidates
 * narrows them to index lists for the spawn rings, and the TrySpawn methods draw from those at
 * random and hand over to SpawnVehicleAt or SpawnPedestrianAt, which build, configure and list the
 * object. Update runs this on three countdown clocks, after Reconcile has dropped dead references;
 * Populate does the same spawning in one burst. Objects leave the lists through Reconcile,
 * Despawn, a removal report or OnTakenByPlayer, and the public counts are brought back to the list
 * sizes.
 */
#include "packages/driving/TrafficManager.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Bounds.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/nav/NavSystem.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Frustum.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "packages/driving/CarController.hpp"
#include "packages/driving/CarParts.hpp"
#include "packages/driving/TrafficDriver.hpp"
#include "packages/driving/TrafficPedestrian.hpp"
#include "packages/driving/TrafficWaypoint.hpp"
#include "packages/driving/VehicleRig.hpp"

namespace nh {

namespace {

// A plain saloon in one of a few paints, for scenes that give no car models.
void BuildPlainCar(GameObject& root) {
    static const Color paints[] = {Color::FromBytes(200, 40, 60), Color::FromBytes(40, 90, 190), Color::FromBytes(230, 230, 235),
                                   Color::FromBytes(30, 30, 34),  Color::FromBytes(240, 190, 40), Color::FromBytes(60, 150, 90)};
    static RandomSource pick(99);
    CarTuning t = CarTuning::Saloon();
    CarController* cc = VehicleRig::BuildCar(root, t);
    auto paint = Material::Create(paints[pick.Range(0, 6)]);
    // Glass, rubber and the meshes are function statics, so all plain cars share them; the paint
    // is created per car because its colour varies.
    static auto glass = Material::Create(Color::FromBytes(40, 56, 74));
    static auto rubber = Material::Create(Color::FromBytes(22, 22, 24));
    static auto body = Mesh::Box({1.8f, 0.62f, 4.4f});
    static auto cabin = Mesh::Box({1.6f, 0.55f, 2.3f});
    static auto tyre = Mesh::Cylinder(t.wheelRadius, 0.24f, 14);
    auto part = [&](const char* name, const Vector3& at, std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat) {
        GameObject* p = GameObject::Create(name, root.transform());
        p->layer = root.layer;
        p->transform()->SetLocalPosition(at);
        p->AddComponent<MeshRenderer>(std::move(m), std::move(mat));
        return p;
    };
    part("Body", {0, 0.72f, 0}, body, paint);
    part("Cabin", {0, 1.3f, -0.25f}, cabin, glass);
    for (auto& w : cc->wheels) {
        // The tyre's quarter turn about z sits on the child, while the rig gets the untilted pivot
        // as its visual, so posing the pivot does not overwrite the tilt.
        GameObject* pivot = GameObject::Create("WheelVisual", root.transform());
        GameObject* m = part("Tyre", {}, tyre, rubber);
        m->transform()->SetParent(pivot->transform(), false);
        m->transform()->SetLocalEulerAngles({0, 0, 90});
        w.visual = pivot->transform();
    }
}

// A plain walker: a capsule body on the navigation crowd.
void BuildPlainWalker(GameObject& root) {
    static const Color shirts[] = {Color::FromBytes(220, 80, 60), Color::FromBytes(70, 120, 200), Color::FromBytes(90, 170, 110),
                                   Color::FromBytes(230, 200, 80)};
    static RandomSource pick(7);
    static auto mesh = Mesh::Capsule(0.28f, 1.75f, 10);
    GameObject* body = GameObject::Create("Body", root.transform());
    body->layer = root.layer;
    // Half of the 1.75 m height, so the capsule stands on the root's origin; the collider's center
    // below must match it.
    body->transform()->SetLocalPosition({0, 0.875f, 0});
    body->AddComponent<MeshRenderer>(mesh, Material::Create(shirts[pick.Range(0, 4)]));
    auto* cap = root.AddComponent<CapsuleCollider>();
    cap->radius = 0.28f;
    cap->height = 1.75f;
    cap->center = {0, 0.875f, 0};
    // As a trigger the capsule reports overlaps but does not push cars or other bodies.
    cap->isTrigger = true;
    auto* agent = root.AddComponent<NavMeshAgent>();
    agent->speed = 1.3f;
    agent->radius = 0.3f;
    agent->height = 1.8f;
}

void SetLayerDeep(Transform* t, int layer) {
    t->gameObject()->layer = layer;
    for (Transform* c : t->children()) SetLayerDeep(c, layer);
}

// The template is a function static, so the pointer SpawnVehicleAt takes to it stays valid and the
// same between calls.
const Template& PlainCar() {
    static const Template t("TrafficCar", &BuildPlainCar);
    return t;
}
const Template& PlainWalker() {
    static const Template t("TrafficWalker", &BuildPlainWalker);
    return t;
}

}  // namespace

void TrafficManager::Awake() {
    instance = this;
    // The stored value is a percentage: 150 gives 1.5, and 500 is held to 2. When the store is not
    // open, density_ keeps its initial 1.
    if (PlayerPrefs::IsOpen()) density_ = std::clamp(float(PlayerPrefs::GetInt(kDensityKey, 100)) / 100.0f, 0.0f, 2.0f);
}

void TrafficManager::OnDestroy() {
    // A newer manager may have taken over the pointer, and destroying an older one must not clear
    // it.
    if (instance == this) instance = nullptr;
}

void TrafficManager::SetDensity(float fraction, bool store) {
    // NaN would pass through clamp unchanged and reach lround, so a non-finite input becomes 1
    // first. The live value keeps its fraction while the stored one is rounded to a whole percent:
    // 0.756 stays 0.756 here but is saved as 76.
    density_ = std::clamp(std::isfinite(fraction) ? fraction : 1.0f, 0.0f, 2.0f);
    if (store && PlayerPrefs::IsOpen()) PlayerPrefs::SetInt(kDensityKey, int(std::lround(density_ * 100)));
}

// With a maximum of 40, a density of 1.5 gives 60 and 0.12 gives 4.8, rounded to 5. A negative
// maximum counts as zero.
int TrafficManager::targetVehicles() const { return int(std::lround(float(std::max(0, maxVehicles)) * density_)); }
int TrafficManager::targetPedestrians() const { return int(std::lround(float(std::max(0, maxPedestrians)) * density_)); }

void TrafficManager::OnPedestrianDestroyed() { pedestrianCount = std::max(0, pedestrianCount - 1); }

void TrafficManager::OnVehicleDestroyed() { vehicleCount = std::max(0, vehicleCount - 1); }

namespace {
bool Forget(std::vector<Ref<GameObject>>& list, const GameObject* go) {
    auto it = std::find_if(list.begin(), list.end(), [go](const Ref<GameObject>& r) { return r.get() == go; });
    // The null test matters because a dead reference also yields null: without it, a null argument
    // would match such an entry and lower the count for it.
    if (!go || it == list.end()) return false;
    list.erase(it);
    return true;
}
}  // namespace

void TrafficManager::OnPedestrianDestroyed(GameObject* pedestrian) {
    if (Forget(pedestrians_, pedestrian)) OnPedestrianDestroyed();
}
void TrafficManager::OnVehicleDestroyed(GameObject* vehicle) {
    if (Forget(vehicles_, vehicle)) OnVehicleDestroyed();
}

void TrafficManager::UsePaths(Transform* sortPaths) {
    paths.clear();
    if (!sortPaths) return;
    for (Transform* c : sortPaths->children()) paths.push_back(c);
}

bool TrafficManager::Focus(Vector3& out) const {
    // A false return leaves `out` untouched, so callers must check the result before using the
    // point.
    if (GameObject* p = player.get()) {
        out = p->transform()->position();
        return true;
    }
    if (Camera* c = Camera::main()) {
        out = c->transform()->position();
        return true;
    }
    return false;
}

bool TrafficManager::InView(const Vector3& p, float radius) const {
    Camera* cams[3] = {drivingCamera.get(), playerCamera.get(), Camera::main()};
    for (int i = 0; i < 3; ++i) {
        Camera* c = cams[i];
        // The main camera is often one of the two named ones; the last condition keeps it from
        // being tested twice.
        if (!c || !c->isActiveAndEnabled() || (i == 2 && (c == cams[0] || c == cams[1]))) continue;
        if ((p - c->transform()->position()).magnitude() > c->farClipPlane + radius) continue;
        Frustum f = Frustum::FromMatrix(c->viewProjectionMatrix());
        // The box has edges of twice the radius and so encloses the sphere, which errs towards
        // "seen" near the frustum's edge. Only the frustum counts: a point hidden behind a
        // building is still in view.
        if (f.Intersects(Bounds(p, Vector3{radius, radius, radius} * 2.0f))) return true;
    }
    return false;
}

void TrafficManager::Start() {
    // A scene that populated the traffic while it was built has the spots already.
    if (spotPathsSeen_ != paths.size() || spotWalksSeen_ != walkPaths.size()) CollectSpots();
    Vector3 focus;
    if (Focus(focus)) RefreshCandidates(focus);
}

void TrafficManager::CollectSpots() {
    // Positions are copied here so that the ring test can run over all spots without touching a
    // transform. A walk spot keeps its path and index instead of the point itself, because
    // SpawnPedestrianAt needs both.
    laneSpots_.clear();
    for (const auto& p : paths)
        if (Transform* path = p.get())
            for (Transform* n : path->children())
                if (n->gameObject()->GetComponent<TrafficWaypoint>()) laneSpots_.push_back({n, n->position()});
    walkSpots_.clear();
    for (const auto& w : walkPaths)
        if (Transform* path = w.get())
            for (int i = 0; i < path->childCount(); ++i)
                walkSpots_.push_back({path, i, path->GetChild(i)->position()});
    spotPathsSeen_ = paths.size();
    spotWalksSeen_ = walkPaths.size();
}

void TrafficManager::RefreshCandidates(const Vector3& focus) {
    auto ring = [&](const Vector3& p, float lo, float hi) {
        // Flat distance, compared squared to avoid a root; both limits are inclusive. With the
        // default 60 to 220 ring, a spot 100 m along x and 50 m along z gives 12500, between 3600
        // and 48400, and is kept.
        float dx = p.x - focus.x, dz = p.z - focus.z, d2 = dx * dx + dz * dz;
        return d2 >= lo * lo && d2 <= hi * hi;
    };
    laneCandidates_.clear();
    for (int i = 0; i < int(laneSpots_.size()); ++i)
        if (ring(laneSpots_[size_t(i)].position, vehicleSpawnMin, vehicleSpawnMax)) laneCandidates_.push_back(i);
    walkCandidates_.clear();
    for (int i = 0; i < int(walkSpots_.size()); ++i)
        if (ring(walkSpots_[size_t(i)].position, pedestrianSpawnMin, pedestrianSpawnMax)) walkCandidates_.push_back(i);
}

bool TrafficManager::ClearOfVehicles(const Vector3& p, float radius) const {
    // Two tests with different reach: the first keeps `radius` metres from the cars in the traffic
    // list, the second looks for colliders on the vehicle and police layers close to the spot,
    // which also finds cars the list does not hold, such as one the player took. With both layers
    // at the default the mask is 0 and the second test counts as passed.
    const float r2 = radius * radius;
    for (const auto& v : vehicles_)
        if (GameObject* go = v.get())
            if ((go->transform()->position() - p).sqrMagnitude() < r2) return false;
    const int mask = LayerBit(vehicleLayer) | LayerBit(policeLayer);
    return mask == 0 || !Physics::CheckSphere(p + Vector3{0, 1, 0}, 3.5f, mask, QueryTriggerInteraction::Ignore);
}

GameObject* TrafficManager::SpawnVehicleAt(Transform* waypoint, bool police) {
    auto* wp = waypoint ? waypoint->gameObject()->GetComponent<TrafficWaypoint>() : nullptr;
    if (!wp) return nullptr;
    // On a two-way lane half of the cars start against the waypoint order; one-way lanes keep the
    // order.
    bool backward = !wp->IsOneWay() && rng_.Value() < 0.5f;
    Transform* ahead = backward ? wp->PreviousWaypoint() : wp->NextWaypoint();
    Vector3 dir = ahead ? ahead->position() - waypoint->position() : waypoint->forward();
    dir.y = 0;
    // Neighbours less than a centimetre apart on the ground give no usable heading, so the
    // waypoint's own forward is used.
    if (dir.sqrMagnitude() < 1e-4f) dir = waypoint->forward();
    // Police without templates of their own fall back to the ordinary list, and to the plain car
    // when that is empty too; the driver and the hooks are still told it is police.
    const auto& list = police && !policeCarTemplates.empty() ? policeCarTemplates : carTemplates;
    const Template* t = list.empty() ? &PlainCar() : list[size_t(rng_.Range(0, int(list.size())))];
    if (!t) return nullptr;
    Vector3 at = waypoint->position() + Vector3{0, 0.05f, 0};
    // dir already points the way this car will travel, so the offset is to the side of that
    // travel. With dir (0, 0, 1) and a lane 4 m wide, the car moves 2 m along +x.
    if (backward) at += Vector3{dir.z, 0, -dir.x}.normalized() * (wp->LaneWidth() * 0.5f);
    GameObject* go = Instantiate(*t, at, Quaternion::LookRotation(dir.normalized()), spawnParent.get());
    if (!go) return nullptr;
    // Only the built-in car gets its layer here; one made from a supplied template keeps the
    // layers it came with.
    if (list.empty()) SetLayerDeep(go->transform(), police ? policeLayer : vehicleLayer);
    // Checked before the car is listed or counted, so a template without a vehicle controller
    // leaves no trace in the traffic.
    if (!go->GetComponent<VehicleController>()) {
        Engine::Get().Destroy(go);
        return nullptr;
    }
    auto* driver = go->GetComponent<TrafficDriver>();
    if (!driver) driver = go->AddComponent<TrafficDriver>();
    // The serial is raised before use, so the seed changes from car to car, yet the same serial
    // gives the same seed in another run.
    driver->SetSeed(0x5bd1e995u ^ (++carSerial_ * 40503u));
    driver->police = police;
    // The masks are copied at spawn: changing the layer fields later does not reach cars already
    // on the road.
    driver->obstacleMask = LayerBit(vehicleLayer) | LayerBit(policeLayer) | LayerBit(pedestrianLayer);
    driver->pedestrianMask = LayerBit(pedestrianLayer);
    driver->cruiseSpeed = police ? 48 : rng_.Range(34.0f, 46.0f);
    driver->SetRoute(waypoint, backward);
    auto* parts = go->GetComponent<CarParts>();
    if (!parts) parts = go->AddComponent<CarParts>();
    parts->headLightsOn = headLights;
    vehicles_.push_back(go);
    ++vehicleCount;
    // The car is listed and counted before the hooks run, so a hook may already report it as
    // destroyed or taken. A hook must not add to onVehicleSpawned, since that could invalidate
    // this loop's iterators.
    for (const auto& dress : onVehicleSpawned)
        if (dress) dress(*go, police);
    return go;
}

GameObject* TrafficManager::SpawnPedestrianAt(Transform* walkPath, int index) {
    if (!walkPath || index < 0 || index >= walkPath->childCount()) return nullptr;
    const Template* t = pedestrianTemplates.empty() ? &PlainWalker()
                                                    : pedestrianTemplates[size_t(rng_.Range(0, int(pedestrianTemplates.size())))];
    if (!t) return nullptr;
    Vector3 at = walkPath->GetChild(index)->position();
    // The height comes from the path's root, not from the point, so points placed above or below
    // it do not lift or sink the walker.
    at.y = walkPath->position().y;
    GameObject* go = Instantiate(*t, at, Quaternion::Euler(0, rng_.Range(0.0f, 360.0f), 0), spawnParent.get());
    if (!go) return nullptr;
    if (pedestrianTemplates.empty()) SetLayerDeep(go->transform(), pedestrianLayer);
    auto* walker = go->GetComponent<TrafficPedestrian>();
    if (!walker) walker = go->AddComponent<TrafficPedestrian>();
    // SetPath steps on from `index` at once, so the walker heads for a neighbouring point, not the
    // one it stands on.
    walker->SetPath(walkPath, index, rng_.Value() < 0.5f);
    pedestrians_.push_back(go);
    ++pedestrianCount;
    for (const auto& dress : onPedestrianSpawned)
        if (dress) dress(*go);
    return go;
}

bool TrafficManager::TrySpawnVehicle() {
    // Up to eight random draws, and the same spot may come up again. A rejected spot costs one
    // draw, but once a spot passes, the result of SpawnVehicleAt is final and ends the attempt.
    for (int tries = 0; tries < 8 && !laneCandidates_.empty(); ++tries) {
        const Spot& s = laneSpots_[size_t(laneCandidates_[size_t(rng_.Range(0, int(laneCandidates_.size())))])];
        Transform* t = s.t.get();
        if (!t) continue;
        auto* wp = t->gameObject()->GetComponent<TrafficWaypoint>();
        // Not on a line where cars queue for a light.
        if (!wp || wp->TrafficModeValue() != 1 || wp->IsLastWaypoint()) continue;
        // The 4 m radius stands for the size of a car and matches the one Despawn uses.
        if (spawnOutOfView && InView(s.position, 4)) continue;
        if (!ClearOfVehicles(s.position, spawnClearance)) continue;
        return SpawnVehicleAt(t, rng_.Value() < policeShare) != nullptr;
    }
    return false;
}

bool TrafficManager::TrySpawnPedestrian() {
    for (int tries = 0; tries < 6 && !walkCandidates_.empty(); ++tries) {
        const WalkSpot& s = walkSpots_[size_t(walkCandidates_[size_t(rng_.Range(0, int(walkCandidates_.size())))])];
        if (!s.path) continue;
        // Walkers are tested against the cameras only; there is no spacing check as there is for
        // cars.
        if (spawnOutOfView && InView(s.position, 1.5f)) continue;
        return SpawnPedestrianAt(s.path.get(), s.index) != nullptr;
    }
    return false;
}

void TrafficManager::Reconcile() {
    auto prune = [](std::vector<Ref<GameObject>>& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<GameObject>& r) { return !r.get(); }), list.end());
    };
    // Runs first in Update, so the comparisons with the targets see living objects. It also
    // replaces whatever the overloads without an argument did to the counts since the last frame.
    prune(vehicles_);
    prune(pedestrians_);
    prune(leftBehind_);
    // Whoever removed them (wrecks, the game's clean-up, us), the counts are what is alive.
    vehicleCount = int(vehicles_.size());
    pedestrianCount = int(pedestrians_.size());
}

void TrafficManager::OnTakenByPlayer(GameObject* car) {
    auto it = std::find_if(vehicles_.begin(), vehicles_.end(), [car](const Ref<GameObject>& r) { return r.get() == car; });
    if (it == vehicles_.end()) return;
    // Copied before the erase, which invalidates the iterator. The shorter list then falls below
    // its target, so a replacement car can spawn.
    leftBehind_.push_back(*it);
    vehicles_.erase(it);
    vehicleCount = int(vehicles_.size());
}

void TrafficManager::Despawn(const Vector3& focus) {
    // Takes away what `drop` picks among those nobody sees; returns how many went.
    auto sweep = [&](std::vector<Ref<GameObject>>& list, float viewRadius, auto drop) {
        const size_t before = list.size();
        std::erase_if(list, [&](const Ref<GameObject>& r) {
            GameObject* go = r.get();
            // Removed this frame by someone who did not report it: it is gone all the same.
            if (go && go->destroyed()) return true;
            // The view test comes last because it is the costly one. A dead reference is left in
            // the list here, as Reconcile removes it without it counting towards this sweep.
            if (!go || !drop(go) || InView(go->transform()->position(), viewRadius)) return false;
            Engine::Get().Destroy(go);
            return true;
        });
        return int(before - list.size());
    };
    auto far = [&](GameObject* go, float limit) {
        Vector3 d = go->transform()->position() - focus;
        d.y = 0;
        // Limits lie well beyond the spawn rings: a car that appears at 220 m must fall another 60
        // m behind to pass 280, so new cars are not removed straight away.
        return d.sqrMagnitude() > limit * limit;
    };
    vehicleCount = std::max(0, vehicleCount - sweep(vehicles_, 4, [&](GameObject* go) {
        auto* d = go->GetComponent<TrafficDriver>();
        // An up.y below 0.3 means a lean of more than about 73 degrees, on its side or roof. A
        // broken car goes at any distance, but still only when no camera sees it.
        bool broken = !d || d->lost() || d->stuckSeconds() > 25 || go->transform()->up().y < 0.3f;
        return far(go, vehicleDespawn) || broken;
    }));
    // The result is dropped because these cars left vehicleCount when they were taken. One the
    // player is driving stays, however far it is.
    sweep(leftBehind_, 4, [&](GameObject* go) {
        auto* car = go->GetComponent<VehicleController>();
        return (!car || !car->playerControlled()) && far(go, vehicleDespawn);
    });
    pedestrianCount = std::max(0, pedestrianCount - sweep(pedestrians_, 1.5f, [&](GameObject* go) {
        return far(go, pedestrianDespawn);
    }));
}

void TrafficManager::Populate() {
    Vector3 focus;
    if (!Focus(focus)) return;
    if (spotPathsSeen_ != paths.size() || spotWalksSeen_ != walkPaths.size()) CollectSpots();
    RefreshCandidates(focus);
    // Failures add up over the whole loop and a success does not reset them. Each pass either
    // lengthens the list or uses up one of the 60, so the loop ends even when the target cannot be
    // reached.
    for (int fails = 0; int(vehicles_.size()) < targetVehicles() && fails < 60;)
        if (!TrySpawnVehicle()) ++fails;
    for (int fails = 0; int(pedestrians_.size()) < targetPedestrians() && fails < 60;)
        if (!TrySpawnPedestrian()) ++fails;
}

void TrafficManager::PopulateFirst(float vehicleNearest, float pedestrianNearest) {
    // Populate reads the rings and the view flag from the members, so they are swapped for the
    // call and put back afterwards; otherwise Update would go on spawning close by and in plain
    // sight. Spawn hooks that run meanwhile see the temporary values.
    const float v = vehicleSpawnMin, p = pedestrianSpawnMin;
    const bool outOfView = spawnOutOfView;
    vehicleSpawnMin = vehicleNearest;
    pedestrianSpawnMin = pedestrianNearest;
    spawnOutOfView = false;
    Populate();
    vehicleSpawnMin = v;
    pedestrianSpawnMin = p;
    spawnOutOfView = outOfView;
}

void TrafficManager::Update() {
    Reconcile();
    Vector3 focus;
    if (!Focus(focus)) return;
    if (setNavFocus)
        if (auto* nav = Engine::Get().FindSystem<NavSystem>()) nav->SetFocus(focus);
    if (spotPathsSeen_ != paths.size() || spotWalksSeen_ != walkPaths.size()) CollectSpots();
    const float dt = Time::deltaTime;
    candidateClock_ -= dt;
    if (candidateClock_ <= 0) {
        // The clocks are reset, not topped up, so a long frame does not cause a burst: at an
        // interval of 0.15 s, a 0.5 s frame still tries one car and one walker. All three start at
        // zero and therefore fire on the first update that has a focus.
        candidateClock_ = 1.0f;
        RefreshCandidates(focus);
    }
    despawnClock_ -= dt;
    if (despawnClock_ <= 0) {
        despawnClock_ = 0.5f;
        // Ahead of the spawn step, so places freed here can be filled in the same frame.
        Despawn(focus);
    }
    spawnClock_ -= dt;
    if (spawnClock_ <= 0) {
        spawnClock_ = spawnInterval;
        if (int(vehicles_.size()) < targetVehicles()) TrySpawnVehicle();
        if (int(pedestrians_.size()) < targetPedestrians()) TrySpawnPedestrian();
    }
}

}  // namespace nh
