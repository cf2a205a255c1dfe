#include "packages/driving/TrafficDriver.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "packages/driving/CarController.hpp"
#include "packages/driving/TrafficManager.hpp"
#include "packages/driving/TrafficWaypoint.hpp"
#include "packages/driving/WayController.hpp"

namespace nh {

namespace {

constexpr float kKmh = 3.6f;
// Route kept planned ahead of the car, metres.
constexpr float kPlanAhead = 60.0f;
// Metres round a car on rails within which another body takes it back to its wheels, and the
// wider clearance it needs to go on rails; both grow by how far the two close in until the next
// look. Cars queued at a light stand further apart than either.
constexpr float kRailsLeaveMargin = 1.0f, kRailsEnterMargin = 2.0f;
// Metres per second a car on rails closes on the middle of its lane.
constexpr float kRailsLaneGlide = 0.5f;
// Modes of TrafficWaypoint::TrafficModeValue.
constexpr int kWait = 2, kStop = 3;

Vector3 Flat(Vector3 v) {
    v.y = 0;
    return v;
}

TrafficWaypoint* WaypointOf(Transform* t) { return t ? t->gameObject()->GetComponent<TrafficWaypoint>() : nullptr; }

// Degrees between two flat directions.
float TurnAngle(const Vector3& a, const Vector3& b) {
    float la = a.magnitude(), lb = b.magnitude();
    if (la < 1e-3f || lb < 1e-3f) return 0;
    return std::acos(std::clamp(Vector3::Dot(a, b) / (la * lb), -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

}  // namespace

void TrafficDriver::Awake() {
    car_ = GetComponent<VehicleController>();
    // A car placed by a scene is seeded by where it stands (instance ids move with the scenery).
    Vector3 p = transform()->position();
    SetSeed(uint64_t(int64_t(std::lround(p.x * 8))) * 73856093ull ^ uint64_t(int64_t(std::lround(p.z * 8))) * 19349663ull);
    if (auto* box = GetComponent<BoxCollider>()) {
        halfLength_ = box->size.z * 0.5f;
        halfWidth_ = box->size.x * 0.5f;
    }
}

void TrafficDriver::SetSeed(uint64_t seed) {
    rng_.Seed(seed * 2654435761ull + 17);
    // Spread the casts of cars made in the same frame.
    senseClock_ = rng_.Range(0.0f, senseInterval);
    railClock_ = rng_.Range(0.0f, 0.25f);
}

void TrafficDriver::SetRoute(Transform* waypoint, bool backward) {
    route_.clear();
    routeEnded_ = false;
    lost_ = false;
    stuck_ = wedged_ = recover_ = lostClock_ = 0;
    backward_ = backward;
    genNode_ = waypoint;
    from_ = waypoint ? Flat(waypoint->position()) : Flat(transform()->position());
    if (TrafficWaypoint* wp = WaypointOf(waypoint)) {
        laneWidth_ = wp->LaneWidth();
        if (backward && wp->IsOneWay()) backward_ = false;
    }
    Refill();
}

Transform* TrafficDriver::targetWaypoint() const {
    for (const RoutePoint& p : route_)
        if (Transform* t = p.node.get()) return t;
    return nullptr;
}

bool TrafficDriver::HeldBySignal(int depth) const {
    if (state_ == State::Signal) return true;
    if (depth > 64 || state_ != State::Following) return false;
    TrafficDriver* b = blocker_.get();
    return b && b != this && b->HeldBySignal(depth + 1);
}

void TrafficDriver::Push(Transform* node, bool crossing, const Vector3& travel) {
    RoutePoint p;
    p.position = Flat(node->position());
    p.node = node;
    p.waypoint = WaypointOf(node);
    p.width = p.waypoint ? p.waypoint->LaneWidth() : laneWidth_;
    p.crossing = crossing;
    // Both directions share a two-way path: each keeps to the right of its middle.
    if (p.waypoint && !p.waypoint->IsOneWay() && travel.sqrMagnitude() > 1e-4f) {
        Vector3 d = travel.normalized();
        p.position += Vector3{d.z, 0, -d.x} * (p.width * 0.5f);
    }
    route_.push_back(p);
}

// Plans one more waypoint (and the crossing before it when a path ends). False at the end.
bool TrafficDriver::Extend() {
    Transform* cur = genNode_.get();
    TrafficWaypoint* wp = WaypointOf(cur);
    if (!wp) return false;
    // On a two-way path the offset to the right of the travel direction is our lane.
    Transform* nextT = backward_ ? wp->PreviousWaypoint() : wp->NextWaypoint();
    if (!nextT) return false;
    Transform* entry = nullptr;
    if (WaypointOf(nextT)) {
        entry = nextT;
    } else if (auto* way = nextT->gameObject()->GetComponent<WayController>()) {
        Vector3 last = route_.empty() ? from_ : route_.back().position;
        Vector3 prev = route_.size() >= 2 ? route_[route_.size() - 2].position : from_;
        Vector3 heading = last - prev;
        if (heading.sqrMagnitude() < 1e-4f) heading = transform()->forward();
        if (backward_) {
            // Driving a two-way path backwards, a way controller leads back down the path it ends.
            Transform* path = way->path.get();
            entry = path && path->childCount() > 0 ? path->GetChild(path->childCount() - 1) : nullptr;
        } else {
            entry = way->ChooseEntry(rng_.Range(0.0f, 0.9999f), heading);
        }
        if (!entry || !WaypointOf(entry)) return false;
        // A dead end leaves only the way back, which is too tight to turn in: the route ends.
        if (!turnBackAtDeadEnds && !backward_) {
            Vector3 out = Flat(entry->forward());
            if (Vector3::Dot(heading.normalized(), out.normalized()) < -0.5f) return false;
        }
        // Curve across the junction: a quadratic through the meeting point of the two lanes.
        Vector3 a = last, b = Flat(entry->position());
        Vector3 da = heading.normalized();
        Vector3 db = Flat(entry->forward());
        if (TrafficWaypoint* ew = WaypointOf(entry))
            if (Transform* n = backward_ ? ew->PreviousWaypoint() : ew->NextWaypoint(); n && WaypointOf(n))
                db = Flat(n->position()) - b;
        db = db.sqrMagnitude() > 1e-4f ? db.normalized() : da;
        const float cross = da.x * db.z - da.z * db.x;
        const float gap = (b - a).magnitude();
        auto point = [&](const Vector3& at, float radius) {
            RoutePoint p;
            p.position = at;
            p.width = laneWidth_;
            p.crossing = true;
            p.radius = radius;
            route_.push_back(p);
        };
        Vector3 ab = b - a;
        float s = std::fabs(cross) > 0.15f ? (ab.x * db.z - ab.z * db.x) / cross : -1;
        if (s > 0 && s < gap * 1.5f) {
            // A turn: straight to an arc tangent to both lanes round their meeting point, then on.
            // Right turns hug the kerb corner, so their arc is kept small enough to stay off it.
            Vector3 c = a + da * s;
            float theta = TurnAngle(da, db) * Mathf::Deg2Rad;
            float room = std::min(s, (b - c).magnitude());
            float radius = cross < 0 ? std::min(rightTurnRadius, room * 0.9f) : room * 0.85f;
            float tangent = radius * std::tan(theta * 0.5f);
            if (tangent > room) {
                tangent = room;
                radius = tangent / std::max(0.05f, std::tan(theta * 0.5f));
            }
            Vector3 s0 = c - da * tangent;
            Vector3 side = cross < 0 ? Vector3{da.z, 0, -da.x} : Vector3{-da.z, 0, da.x};
            Vector3 centre = s0 + side * radius;
            const int steps = 5;
            for (int k = 0; k <= steps; ++k) {
                float t = float(k) / float(steps);
                // Swing the radius from the arc's start to its end.
                Vector3 r0 = s0 - centre;
                float ang = theta * t * (cross < 0 ? 1.0f : -1.0f);
                float cs = std::cos(ang), sn = std::sin(ang);
                Vector3 r{r0.x * cs + r0.z * sn, 0, -r0.x * sn + r0.z * cs};
                point(centre + r, radius);
            }
        } else if (Vector3::Dot(da, db) < -0.5f) {
            // Turning back: swing out ahead and round.
            Vector3 mid = (a + b) * 0.5f;
            float r = std::max(3.0f, gap * 0.5f);
            point(a + da * 4.0f, 0);
            point(mid + da * (4.0f + r * 0.7f) + (a - mid) * 0.7f, r);
            point(mid + da * (4.0f + r), r);
            point(mid + da * (4.0f + r * 0.7f) + (b - mid) * 0.7f, r);
            point(b - db * 4.0f, 0);
        } else {
            point((a + b) * 0.5f, 0);
        }
    } else {
        return false;
    }
    Push(entry, false, Flat(entry->position() - cur->position()));
    genNode_ = entry;
    return true;
}

void TrafficDriver::Refill() {
    if (routeEnded_) return;
    auto planned = [&] {
        float len = 0;
        Vector3 p = from_;
        for (const RoutePoint& r : route_) {
            len += (r.position - p).magnitude();
            p = r.position;
        }
        return len;
    };
    float len = planned();
    for (int guard = 0; guard < 32 && (len < kPlanAhead || route_.size() < 3); ++guard) {
        size_t before = route_.size();
        if (!Extend()) {
            routeEnded_ = true;
            break;
        }
        Vector3 p = before ? route_[before - 1].position : from_;
        for (size_t i = before; i < route_.size(); ++i) {
            len += (route_[i].position - p).magnitude();
            p = route_[i].position;
        }
    }
}

void TrafficDriver::Advance(const Vector3& pos) {
    while (!route_.empty()) {
        Vector3 to = route_.front().position;
        Vector3 seg = to - from_;
        float l2 = seg.sqrMagnitude();
        float t = l2 > 1e-4f ? Vector3::Dot(pos - from_, seg) / l2 : 1.0f;
        if (t < 1.0f && (to - pos).sqrMagnitude() > 1.0f) break;
        laneWidth_ = route_.front().width;
        from_ = to;
        route_.pop_front();
        Refill();
    }
}

Vector3 TrafficDriver::PointAhead(const Vector3& pos, float metres) const {
    if (route_.empty()) return pos;
    // Start from the car's foot on the current segment.
    Vector3 a = from_, b = route_.front().position;
    Vector3 seg = b - a;
    float l2 = seg.sqrMagnitude();
    float t = l2 > 1e-4f ? std::clamp(Vector3::Dot(pos - a, seg) / l2, 0.0f, 1.0f) : 1.0f;
    Vector3 p = a + seg * t;
    float left = metres;
    for (size_t i = 0; i < route_.size(); ++i) {
        Vector3 q = route_[i].position;
        float d = (q - p).magnitude();
        if (d >= left) return p + (q - p) * (left / std::max(d, 1e-4f));
        left -= d;
        p = q;
    }
    return p;
}

// The highest speed (m/s) that still lets the car take the turns and stop at the waypoints ahead.
float TrafficDriver::SpeedLimit(const Vector3& pos, float speedMs) {
    const float cruise = (cruiseSpeed + (police ? 8.0f : 0.0f)) / kKmh;
    const float turn = turnSpeed / kKmh;
    float limit = cruise;
    bool signal = false;
    float dist = (route_.empty() ? 0.0f : (route_.front().position - pos).magnitude());
    Vector3 prev = from_;
    for (size_t i = 0; i < route_.size() && dist < 70; ++i) {
        const RoutePoint& r = route_[i];
        Vector3 inDir = r.position - prev;
        Vector3 outDir = i + 1 < route_.size() ? route_[i + 1].position - r.position : inDir;
        float angle = TurnAngle(inDir, outDir);
        float allowed = cruise;
        if (angle > 8) allowed = Mathf::Lerp(cruise, turn, (angle - 8) / 35);
        if (r.radius > 0) allowed = std::min(allowed, std::sqrt(lateralGrip * r.radius));
        if (r.crossing) allowed = std::min(allowed, std::max(turn, cruise * 0.75f));
        limit = std::min(limit, std::sqrt(allowed * allowed + 2 * braking * std::max(0.0f, dist)));
        if (r.node && r.waypoint) {
            int mode = r.waypoint->TrafficModeValue();
            // The front bumper stops a little short of the waypoint (the stop line).
            float stopAt = std::max(0.0f, dist - halfLength_ - 0.6f);
            bool stop = mode == kStop;
            // Amber: stop only when it can be done without a hard brake.
            // Once it has chosen to stop for one, it does not change its mind on the way in.
            if (mode == kWait && !police) {
                stop = (amberStop_.get() && amberStop_.get() == r.node.get()) ||
                       speedMs * speedMs / (2 * braking * 1.6f) < stopAt || speedMs < 2;
                if (stop) amberStop_ = r.node;
            }
            if (stop) {
                float v = std::sqrt(2 * braking * stopAt);
                if (v < limit) {
                    limit = v;
                    signal = true;
                }
                break;
            }
        }
        if (i + 1 < route_.size()) dist += (route_[i + 1].position - r.position).magnitude();
        prev = r.position;
    }
    if (routeEnded_ && !route_.empty()) {
        float end = 0;
        Vector3 p = pos;
        for (const RoutePoint& r : route_) {
            end += (r.position - p).magnitude();
            p = r.position;
        }
        limit = std::min(limit, std::sqrt(2 * braking * std::max(0.0f, end - 2)));
        // Standing at the end of a path with nowhere to go: done.
        if (end < 4 && speedMs < 0.5f) {
            route_.clear();
            lost_ = true;
        }
    }
    if (signal && limit < 0.8f) state_ = State::Signal;
    return limit;
}

void TrafficDriver::Sense(const Vector3& pos, const Vector3& fwd) {
    blocker_ = nullptr;
    obstacleGap_ = 1e9f;
    obstacleSpeed_ = 0;
    obstacleIsPlayer_ = false;
    VehicleController* car = car_.get();
    const float speedMs = onRails_ ? railSpeed_ : car ? car->CurrentSpeed() / kKmh : 0.0f;
    const float reach = std::clamp(speedMs * 2.6f + 10.0f, 10.0f, 38.0f);
    // Along the lane a little ahead, so the cast follows bends instead of looking across them.
    Vector3 aim = PointAhead(pos, std::min(reach, 14.0f)) - pos;
    aim = aim.sqrMagnitude() > 1 ? aim.normalized() : fwd;
    if (Vector3::Dot(aim, fwd) < 0.3f) aim = fwd;
    const Vector3 origin = transform()->position() + Vector3{0, 0.95f, 0} + fwd * (halfLength_ + 0.1f) -
                           aim * 0.3f;
    RaycastHit hit;
    if (Physics::SphereCast(origin, std::min(0.75f, halfWidth_ * 0.85f), aim, hit, reach, obstacleMask,
                            QueryTriggerInteraction::Ignore)) {
        Collider* c = hit.collider;
        GameObject* other = c ? c->gameObject() : nullptr;
        if (other && other->transform()->root() != transform()->root()) {
            obstacleGap_ = std::max(0.0f, hit.distance - 0.3f);
            TrafficDriver* d = other->GetComponentInParent<TrafficDriver>();
            blocker_ = d;
            if (d && d->onRails_)
                obstacleSpeed_ = std::max(0.0f, Vector3::Dot(Flat(d->transform()->forward()), aim) * d->railSpeed_);
            else if (Rigidbody* rb = other->GetComponentInParent<Rigidbody>())
                obstacleSpeed_ = std::max(0.0f, Vector3::Dot(rb->velocity(), aim));
            // Two cars that block each other (both nosing into a junction): the older one goes first.
            if (d && d->blocker_.get() == this && d->GetInstanceID() < GetInstanceID()) {
                // keep our block: we yield
            } else if (d && d->blocker_.get() == this) {
                blocker_ = nullptr;
                obstacleGap_ = 1e9f;
            }
        }
    }
    // People walking into the road. Their bodies are often triggers, which the cast above skips;
    // far from everyone (on rails) nobody would see a car wait for them.
    if (!onRails_ && pedestrianMask != 0 &&
        Physics::SphereCast(origin, std::min(0.75f, halfWidth_ * 0.85f), aim, hit, reach, pedestrianMask,
                            QueryTriggerInteraction::Collide)) {
        float gap = std::max(0.0f, hit.distance - 0.8f);
        if (gap < obstacleGap_) {
            obstacleGap_ = gap;
            obstacleSpeed_ = 0;
            blocker_ = nullptr;
        }
    }
    // The player is on a layer casts skip, so it is checked directly.
    if (TrafficManager* tm = TrafficManager::instance)
        if (GameObject* p = tm->player.get()) {
            Vector3 local = transform()->InverseTransformPoint(p->transform()->position());
            float ahead = local.z - halfLength_;
            if (ahead > -0.5f && ahead < reach && std::fabs(local.x) < halfWidth_ + 1.2f && std::fabs(local.y) < 3) {
                float gap = std::max(0.0f, ahead - 0.5f);
                if (gap < obstacleGap_) {
                    obstacleGap_ = gap;
                    obstacleSpeed_ = 0;
                    obstacleIsPlayer_ = true;
                    blocker_ = nullptr;
                }
            }
        }
}

bool TrafficDriver::PlanCrossing(const Vector3& pos, CrossingPlan& out) const {
    out.points.clear();
    out.along.clear();
    out.toExit = 0;
    constexpr float kHorizon = 22, kTail = 6, kStep = 1.0f;
    Vector3 a = from_;
    float dist = -(pos - from_).magnitude();
    if (!route_.empty()) {
        // Start at the car's foot on its segment.
        Vector3 seg = route_.front().position - from_;
        float l2 = seg.sqrMagnitude();
        float t = l2 > 1e-4f ? std::clamp(Vector3::Dot(pos - from_, seg) / l2, 0.0f, 1.0f) : 1.0f;
        a = from_ + seg * t;
        dist = 0;
    }
    bool inCrossing = false, done = false;
    float exitAt = -1;
    for (size_t i = 0; i < route_.size() && !done; ++i) {
        const RoutePoint& r = route_[i];
        const bool onCrossing = r.crossing || (i == 0 ? false : route_[i - 1].crossing);
        Vector3 b = r.position;
        float len = (b - a).magnitude();
        if (r.node && r.waypoint && !inCrossing) {
            // Lights before the junction settle who goes; a Stop or Wait there is not ours to judge.
            int mode = r.waypoint->TrafficModeValue();
            if ((mode == kStop || mode == kWait) && i + 1 < route_.size() && route_[i + 1].crossing) return false;
        }
        if (r.crossing || inCrossing || onCrossing) {
            inCrossing = true;
            int n = std::max(1, int(std::ceil(len / kStep)));
            for (int k = 0; k <= n; ++k) {
                float t = float(k) / float(n);
                out.points.push_back(a + (b - a) * t);
                out.along.push_back(dist + len * t);
            }
            if (!r.crossing) {
                if (exitAt < 0) exitAt = dist + len;
                if (dist + len > exitAt + kTail) done = true;
            }
        } else if (dist > kHorizon) {
            return false;
        }
        dist += len;
        a = b;
    }
    if (out.points.empty() || exitAt < 0) return false;
    out.toExit = exitAt;
    return true;
}

// Two cars whose ways across a junction meet (a left turn into the lane an oncoming car turns
// right into, or crossing paths): the one nearer the end of its crossing goes, the other waits
// short of the meeting point. A single order over all cars, so no circle of cars waits forever.
void TrafficDriver::YieldAtCrossing(const Vector3& pos) {
    TrafficManager* tm = TrafficManager::instance;
    if (!tm) return;
    static thread_local CrossingPlan mine, theirs;
    if (!PlanCrossing(pos, mine)) return;
    constexpr float kClear = 2.8f;
    for (const Ref<GameObject>& o : tm->vehicles()) {
        GameObject* go = o.get();
        if (!go || go == gameObject()) continue;
        Vector3 op = Flat(go->transform()->position());
        if ((op - pos).sqrMagnitude() > 45.0f * 45.0f) continue;
        // A car behind us going our way cannot get through first: it follows us instead.
        Vector3 myFwd = Flat(transform()->forward()).normalized();
        if (Vector3::Dot(op - pos, myFwd) < 0 && Vector3::Dot(Flat(go->transform()->forward()).normalized(), myFwd) > 0.7f)
            continue;
        auto* d = go->GetComponent<TrafficDriver>();
        if (!d || d->route_.empty() || d->HeldBySignal() || d->state_ == State::Arrived) continue;
        if (VehicleController* vc = d->car_.get(); !vc || vc->playerControlled()) continue;
        if (!d->PlanCrossing(op, theirs)) continue;
        const bool first = mine.toExit < theirs.toExit ||
                           (mine.toExit == theirs.toExit && GetInstanceID() < d->GetInstanceID());
        if (first) continue;
        // Where our way first comes near theirs.
        float meet = 1e9f;
        for (size_t i = 0; i < mine.points.size() && meet > 1e8f; ++i)
            for (const Vector3& q : theirs.points)
                if ((mine.points[i] - q).sqrMagnitude() < kClear * kClear) {
                    meet = mine.along[i];
                    break;
                }
        if (meet > 1e8f) continue;
        float gap = std::max(0.0f, meet - halfLength_ - kClear);
        if (gap + stopGap < obstacleGap_) {
            obstacleGap_ = gap + stopGap;
            obstacleSpeed_ = 0;
            obstacleIsPlayer_ = false;
            blocker_ = d;
        }
    }
}

void TrafficDriver::UpdateRails(const Vector3& pos, float speedMs) {
    railClock_ -= Time::fixedDeltaTime;
    if (railClock_ > 0) return;
    railClock_ += 0.25f;
    TrafficManager* tm = TrafficManager::instance;
    Rigidbody* rb = car_->body();
    if (!rb) return;
    bool want = false;
    Vector3 focus;
    if (tm && tm->railDistance > 0 && tm->Focus(focus)) {
        float d = (Flat(focus) - pos).magnitude();
        // A margin either way so a car at the edge does not flip back and forth.
        float edge = onRails_ ? tm->railDistance - 15 : tm->railDistance;
        want = d > edge && !tm->InView(transform()->position(), 6);
    }
    // Only a car going its way in its lane is put on rails, and only with no other body close by
    // (the margin is wider than the one that takes it off, so it does not flicker).
    if (want && !onRails_ && (recover_ > 0 || std::fabs(laneOffset_) > 0.8f || state_ == State::Recovering)) want = false;
    if (want && !onRails_ && BodyNear(kRailsEnterMargin, senseInterval * 2)) want = false;
    if (want == onRails_) return;
    if (!want) {
        LeaveRails();
        return;
    }
    onRails_ = true;
    bodyNear_ = false;
    rb->isKinematic = true;
    railSpeed_ = std::max(0.0f, speedMs);
    // A moving trigger tests the road under it every step; far from everyone it has nothing to meet.
    for (Collider* c : gameObject()->GetComponentsInChildren<Collider>())
        if (c->isTrigger && c->enabled()) {
            c->SetEnabled(false);
            sleepingTriggers_.emplace_back(c);
        }
}

// Whether a body that physics moves (a car on its wheels, a wreck, a person's body) or another car
// on rails could come within `margin` metres of this car's footprint in the next `seconds`, each
// going on as it goes now. A kinematic car would push the first as if it had no mass, and
// passes through the second unseen.
bool TrafficDriver::BodyNear(float margin, float seconds) const {
    const VehicleController* car = car_.get();
    const Rigidbody* own = car ? car->body() : nullptr;
    if (obstacleMask == 0) return false;
    Transform* tr = transform();
    const Vector3 c = tr->position();
    Vector3 ax = Flat(tr->right()), az = Flat(tr->forward());
    ax = ax.sqrMagnitude() > 1e-6f ? ax.normalized() : Vector3{1, 0, 0};
    az = az.sqrMagnitude() > 1e-6f ? az.normalized() : Vector3{0, 0, 1};
    const Vector3 mine = onRails_ ? az * railSpeed_ : (own ? Flat(own->velocity()) : Vector3{});
    // Wide enough for any car's corner that could reach the footprint, closing at up to 40 m/s.
    const float reach = std::hypot(halfWidth_, halfLength_) + margin + 40.0f * seconds + 3.5f;
    for (Collider* col : Physics::OverlapSphere(c, reach, obstacleMask, QueryTriggerInteraction::Ignore)) {
        Rigidbody* rb = col->attachedRigidbody();
        if (!rb || rb == own || rb->transform()->root() == tr->root()) continue;
        const TrafficDriver* other = rb->isKinematic ? rb->GetComponent<TrafficDriver>() : nullptr;
        if (rb->isKinematic && !(other && other->onRails_)) continue;
        const Vector3 theirs = other ? Flat(other->transform()->forward()).normalized() * other->railSpeed_ : Flat(rb->velocity());
        // Its footprint swept along the way it moves against this car over `seconds`: a walker on
        // the pavement that the car passes alongside does not close in, one stepping off it does.
        const Vector3 sweep = (theirs - mine) * seconds;
        const float hx = halfWidth_ + margin, hz = halfLength_ + margin;
        Transform* o = col->transform();
        Vector3 oc = o->position(), bx = Flat(o->right()), bz = Flat(o->forward());
        float ohx = 0.4f, ohz = 0.4f;
        if (auto* box = dynamic_cast<BoxCollider*>(col)) {
            oc = o->TransformPoint(box->center);
            ohx = box->size.x * 0.5f;
            ohz = box->size.z * 0.5f;
        }
        bx = bx.sqrMagnitude() > 1e-6f ? bx.normalized() : Vector3{1, 0, 0};
        bz = bz.sqrMagnitude() > 1e-6f ? bz.normalized() : Vector3{0, 0, 1};
        // Separating axes of the two footprints on the ground.
        const Vector3 d = Flat(oc - c) + sweep * 0.5f;
        bool apart = false;
        for (const Vector3& n : {ax, az, bx, bz}) {
            const float ra = hx * std::fabs(Vector3::Dot(ax, n)) + hz * std::fabs(Vector3::Dot(az, n));
            const float rb2 = ohx * std::fabs(Vector3::Dot(bx, n)) + ohz * std::fabs(Vector3::Dot(bz, n)) +
                              0.5f * std::fabs(Vector3::Dot(sweep, n));
            if (std::fabs(Vector3::Dot(d, n)) > ra + rb2) {
                apart = true;
                break;
            }
        }
        if (!apart) return true;
    }
    return false;
}

// Back on its wheels, rolling at the speed it had on rails.
void TrafficDriver::LeaveRails() {
    if (!onRails_) return;
    onRails_ = false;
    for (auto& t : sleepingTriggers_)
        if (Collider* c = t.get()) c->SetEnabled(true);
    sleepingTriggers_.clear();
    if (Rigidbody* rb = GetComponent<Rigidbody>()) {
        rb->isKinematic = false;
        rb->SetVelocity(Flat(transform()->forward()).normalized() * railSpeed_);
        rb->SetAngularVelocity({});
    }
}

void TrafficDriver::OnDisable() { LeaveRails(); }

// On rails: the same speed plan, the car placed on its lane each step and turned along it.
void TrafficDriver::DriveOnRails(const Vector3& pos, const Vector3& fwd, float want, float dt) {
    Rigidbody* rb = car_->body();
    if (!rb) return;
    const float accel = 2.5f, brake = braking * 2.0f;
    if (want > railSpeed_) railSpeed_ = std::min(want, railSpeed_ + accel * dt);
    else railSpeed_ = std::max(want, railSpeed_ - brake * dt);
    railSpeed_ = std::max(0.0f, railSpeed_);
    Vector3 next = PointAhead(pos, railSpeed_ * dt);
    // Onto the middle of the lane gradually: a kinematic body that jumps sideways hits like a hammer.
    if (!route_.empty()) {
        Vector3 seg = route_.front().position - from_;
        if (const float l = seg.magnitude(); l > 1e-3f)
            next += Vector3{seg.z / l, 0, -seg.x / l} * Mathf::MoveTowards(laneOffset_, 0, kRailsLaneGlide * dt);
    }
    // Never further than its speed takes it: a waypoint is passed up to a metre early, and the
    // lane's next stretch then starts ahead of the car. A jump there would be read as a speed of
    // 50 m/s, which the body pushes with and keeps when it is back on its wheels.
    Vector3 step = next - pos;
    step.y = 0;
    const float most = (railSpeed_ + kRailsLaneGlide) * dt + 1e-3f;
    if (step.magnitude() > most) next = pos + step.normalized() * most;
    Vector3 dir = PointAhead(next, std::max(2.5f, railSpeed_ * 0.4f)) - next;
    dir = dir.sqrMagnitude() > 1e-4f ? dir.normalized() : fwd;
    // Turn no faster than a car could at this speed.
    const float maxTurn = std::max(0.6f, railSpeed_ / 4.0f) * dt;
    float ang = std::atan2(fwd.x * dir.z - fwd.z * dir.x, Vector3::Dot(fwd, dir));
    ang = std::clamp(ang, -maxTurn, maxTurn);
    float c = std::cos(ang), s = std::sin(ang);
    Vector3 heading{fwd.x * c - fwd.z * s, 0, fwd.x * s + fwd.z * c};
    Transform* tr = transform();
    rb->MovePosition({next.x, tr->position().y, next.z});
    rb->MoveRotation(Quaternion::LookRotation(heading));
    if (railSpeed_ < 0.4f && want > 1.5f && !(HeldBySignal() || state_ == State::Player)) stuck_ += dt;
    else if (railSpeed_ > 1.0f || HeldBySignal() || state_ == State::Player) stuck_ = 0;
}

void TrafficDriver::FixedUpdate() {
    VehicleController* car = car_.get();
    if (!car) {
        car_ = GetComponent<VehicleController>();
        return;
    }
    if (taken_) return;
    if (car->playerControlled()) {
        // Once the player has driven it, it is the player's car: when left it stays put.
        taken_ = true;
        LeaveRails();
        if (TrafficManager* tm = TrafficManager::instance) tm->OnTakenByPlayer(gameObject());
        state_ = State::Arrived;
        return;
    }
    const float dt = Time::fixedDeltaTime;
    Transform* tr = transform();
    const Vector3 pos = Flat(tr->position());
    Vector3 fwd = Flat(tr->forward());
    fwd = fwd.sqrMagnitude() > 1e-4f ? fwd.normalized() : Vector3{0, 0, 1};
    UpdateRails(pos, car->CurrentSpeed() / kKmh);
    const float speedMs = onRails_ ? railSpeed_ : car->CurrentSpeed() / kKmh;

    Advance(pos);
    if (route_.empty()) {
        state_ = State::Arrived;
        lost_ = true;
        railSpeed_ = 0;
        car->Move(0, 0, true);
        return;
    }

    // Where we are against the lane.
    {
        Vector3 a = from_, b = route_.front().position;
        Vector3 seg = b - a;
        float l = seg.magnitude();
        if (l > 1e-3f) {
            Vector3 n{seg.z / l, 0, -seg.x / l};
            laneOffset_ = Vector3::Dot(pos - a, n);
        }
        if (std::fabs(laneOffset_) > std::max(laneWidth_, 3.0f) * 1.5f) lostClock_ += dt;
        else lostClock_ = 0;
        if (lostClock_ > 3) lost_ = true;
    }

    senseClock_ -= dt;
    if (senseClock_ <= 0) {
        senseClock_ += senseInterval;
        Sense(pos, fwd);
        YieldAtCrossing(pos);
        // Looked for as often as what is ahead: once a step for every car costs too much.
        if (onRails_) bodyNear_ = BodyNear(kRailsLeaveMargin, senseInterval + dt);
    }

    state_ = State::Driving;
    float want = SpeedLimit(pos, speedMs);
    if (obstacleGap_ < 1e8f) {
        float room = std::max(0.0f, obstacleGap_ - stopGap);
        float v = std::min(std::sqrt(2 * braking * room) + obstacleSpeed_, room / std::max(0.2f, headway) + obstacleSpeed_);
        if (v < want) {
            want = v;
            state_ = obstacleIsPlayer_ ? State::Player : State::Following;
        }
    }

    if (onRails_) {
        // Something has come close: meet it on wheels, as a car of its weight.
        if (!bodyNear_) {
            DriveOnRails(pos, fwd, want, dt);
            return;
        }
        LeaveRails();
        bodyNear_ = false;
    }

    // Steering: pure pursuit of a point on the lane ahead.
    // A short look ahead through junctions, or it cuts the corner.
    const bool turning = route_.front().crossing;
    const float look = turning ? std::clamp(3.0f + speedMs * 0.3f, 3.0f, 6.0f) : std::clamp(4.5f + speedMs * 0.55f, 5.0f, 14.0f);
    Vector3 target = PointAhead(pos, look);
    Vector3 local = tr->InverseTransformPoint(Vector3{target.x, tr->position().y, target.z});
    float dist2 = std::max(1.0f, local.x * local.x + local.z * local.z);
    float wheelBase = 2.6f, lock = 30;
    if (auto* cc = dynamic_cast<CarController*>(car)) {
        wheelBase = cc->tuning.wheelBase;
        lock = cc->SteerLock();
    }
    float wheelAngle = std::atan(wheelBase * 2 * local.x / dist2) * Mathf::Rad2Deg;
    if (local.z < 0) wheelAngle = local.x >= 0 ? lock : -lock;
    float steer = std::clamp(wheelAngle / std::max(1.0f, lock), -1.0f, 1.0f);
    // Tight bends want less speed than the plan for the waypoints says.
    want = std::min(want, Mathf::Lerp(want, turnSpeed / kKmh, std::fabs(steer) * 1.2f));

    // Wedged: it wants to go but does not move; back out a little with the wheels the other way.
    if (recover_ > 0) {
        recover_ -= dt;
        state_ = State::Recovering;
        car->Move(-0.7f, -steer, false);
        return;
    }
    if (want > 1.5f && speedMs < 0.4f) wedged_ += dt;
    else wedged_ = 0;
    const bool held = HeldBySignal() || state_ == State::Player;
    if (speedMs < 0.4f && !held) stuck_ += dt;
    else if (speedMs > 1.0f || held) stuck_ = 0;
    if (wedged_ > 3.0f) {
        wedged_ = 0;
        recover_ = 1.4f;
    }

    float throttle = 0;
    bool hold = false;
    const float err = want - speedMs;
    if (want < 0.3f && speedMs < 1.5f) {
        hold = true;
    } else if (err > 0) {
        throttle = std::clamp(err * 0.6f, 0.12f, 1.0f);
    } else if (err < -0.6f) {
        // A negative pedal below walking pace would reverse: hold on the brake instead.
        if (speedMs > 1.2f) throttle = std::clamp(err * 0.35f, -1.0f, -0.1f);
        else hold = true;
    }
    car->Move(throttle, steer, hold);
}

}  // namespace nh
