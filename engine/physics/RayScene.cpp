/*
 * Keeps a world-space copy of mesh colliders that have no body in an Embree scene, and answers
 * rays against it. Update compares each collider with the state recorded on its handle, drops and
 * re-attaches what changed, then commits once. Closest and All turn Embree's geometry ids back
 * into handles through geoms. Embree reports trouble through a callback into error; Fail then
 * tears the scene down and stops further attempts.
 */
#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/physics/CollisionMesh.hpp"
#include "engine/physics/PhysicsInternal.hpp"

namespace nh {

namespace {

// Keeps the first message only. Start and Update test the string afterwards, since calls such as
// rtcCommitScene return no status.
void OnEmbreeError(void* user, RTCError code, const char* message) {
    auto* rays = static_cast<RayScene*>(user);
    if (rays->error.empty()) rays->error = "error " + std::to_string(int(code)) + ": " + (message ? message : "");
}

// Distances are measured in lengths of dir, so they are metres only when dir is a unit vector. The
// hit ids start invalid because Embree leaves them untouched on a miss.
RTCRayHit MakeRay(const Vector3& origin, const Vector3& dir, float length, uint32_t mask) {
    RTCRayHit rh;
    rh.ray.org_x = origin.x;
    rh.ray.org_y = origin.y;
    rh.ray.org_z = origin.z;
    rh.ray.tnear = 0;
    rh.ray.dir_x = dir.x;
    rh.ray.dir_y = dir.y;
    rh.ray.dir_z = dir.z;
    rh.ray.time = 0;
    rh.ray.tfar = length;
    rh.ray.mask = mask;
    rh.ray.id = 0;
    rh.ray.flags = 0;
    rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    rh.hit.primID = RTC_INVALID_GEOMETRY_ID;
    rh.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
    return rh;
}

// Context of a ray that wants every hit: the filter records each candidate and rejects it, so
// Embree walks on to the end of the ray.
struct CollectContext {
    RTCIntersectContext base;  // first, so Embree's pointer is ours
    const RayScene* rays;
    std::vector<RayScene::Hit>* out;
};

void CollectEvery(const RTCFilterFunctionNArguments* a) {
    auto* c = reinterpret_cast<CollectContext*>(a->context);
    for (unsigned i = 0; i < a->N; ++i) {
        // Embree marks live entries with -1; the others hold no hit.
        if (a->valid[i] != -1) continue;
        // Rejecting the hit leaves the ray at its full length, so surfaces farther on are still
        // visited.
        a->valid[i] = 0;
        const unsigned geom = RTCHitN_geomID(a->hit, a->N, i);
        if (geom >= c->rays->geoms.size() || !c->rays->geoms[geom]) continue;
        RayScene::Hit h;
        h.collider = c->rays->geoms[geom];
        // While a filter runs, the ray's tfar holds the distance of the candidate.
        h.distance = RTCRayN_tfar(a->ray, a->N, i);
        h.normal = {RTCHitN_Ng_x(a->hit, a->N, i), RTCHitN_Ng_y(a->hit, a->N, i), RTCHitN_Ng_z(a->hit, a->N, i)};
        h.triangle = int(RTCHitN_primID(a->hit, a->N, i));
        // High-quality builds split triangles across leaves, so one may be reported twice.
        auto same = std::find_if(c->out->begin(), c->out->end(),
                                 [&](const RayScene::Hit& x) { return x.collider == h.collider; });
        // One hit is kept per collider: the nearest, then the lowest triangle, whatever the order
        // of the walk. Hits at 7 and 4 leave 4; triangles 9 and 3 both at 4 leave 3.
        if (same == c->out->end())
            c->out->push_back(h);
        else if (h.distance < same->distance || (h.distance == same->distance && h.triangle < same->triangle))
            *same = h;
    }
}

}  // namespace

RayScene::~RayScene() {
    if (scene) rtcReleaseScene(scene);
    if (device) rtcReleaseDevice(device);
}

// The vertices are baked at one pose, so colliders with a body are left to other queries. The
// layer must not be negative because Attach shifts by it.
bool RayScene::Eligible(const ColliderHandle* h) {
    return h->inWorld && h->object && !h->body && !h->trigger && h->shape && h->layer >= 0 &&
           h->desc.kind == Collider::Shape::Kind::Mesh && !h->desc.convex && h->desc.mesh;
}

bool RayScene::Start() {
    if (scene) return true;
    if (!device) {
        device = rtcNewDevice(deviceConfig.c_str());
        if (!device) {
            // With no device, Embree keeps the error per thread, and a null argument reads it.
            Fail(("the device did not start (" + std::to_string(int(rtcGetDeviceError(nullptr))) + ")").c_str());
            return false;
        }
        // Embree holds on to this pointer, so the RayScene must stay at its address while the
        // device lives.
        rtcSetDeviceErrorFunction(device, OnEmbreeError, this);
        // Layer masks ride on Embree's ray masks; a build without them cannot filter layers.
        if (!rtcGetDeviceProperty(device, RTC_DEVICE_PROPERTY_RAY_MASK_SUPPORTED) ||
            !rtcGetDeviceProperty(device, RTC_DEVICE_PROPERTY_FILTER_FUNCTION_SUPPORTED)) {
            Fail("this build has no ray masks or filter functions");
            return false;
        }
    }
    scene = rtcNewScene(device);
    if (!scene) {
        Fail("no scene");
        return false;
    }
    // Robust: no shortcuts that let rays slip through the shared edges of a street's triangles.
    rtcSetSceneFlags(scene, RTCSceneFlags(RTC_SCENE_FLAG_ROBUST | RTC_SCENE_FLAG_CONTEXT_FILTER_FUNCTION));
    rtcSetSceneBuildQuality(scene, RTC_BUILD_QUALITY_HIGH);
    if (!error.empty()) {
        Fail("the scene could not be set up");
        return false;
    }
    return true;
}

void RayScene::Fail(const char* what) {
    // The world tries Embree no more after this, so this is said once.
    if (!failed)
        Log::Warning("Embree ray queries are off, rays go through Bullet: ", what, error.empty() ? "" : " (", error,
                     error.empty() ? "" : ")");
    failed = true;
    // Clears the ids on the handles before the scene goes, so no handle refers to a geometry that
    // is gone. The device stays until the destructor.
    for (ColliderHandle* h : geoms)
        if (h) {
            h->rayGeom = RTC_INVALID_GEOMETRY_ID;
            h->obj.inRayScene = false;
        }
    geoms.clear();
    attached = 0;
    if (scene) rtcReleaseScene(scene);
    scene = nullptr;
}

// Bakes the collider's triangles into a new geometry and records the mesh, pose, scale and layer
// they came from, which Update compares later. Needs a scene from Start; on false the caller has
// to call Fail.
bool RayScene::Attach(ColliderHandle* h) {
    const CollisionMesh* mesh = h->desc.mesh;
    const auto& verts = mesh->vertices();
    const auto& indices = mesh->indices();
    RTCGeometry g = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
    if (!g) return false;
    // Embree pads buffers it allocates itself, as its SIMD loads need.
    auto* v = static_cast<float*>(
        rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), verts.size()));
    auto* idx = static_cast<unsigned*>(rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                                              3 * sizeof(unsigned), indices.size() / 3));
    if (!v || !idx) {
        rtcReleaseGeometry(g);
        return false;
    }
    // The pose and scale Bullet uses for its copy, so both answer the same.
    const btTransform pose = h->object->getWorldTransform();
    const btVector3 scale = ToBt(h->scale);
    for (size_t i = 0; i < verts.size(); ++i) {
        // Scale comes first, axis by axis, then the pose: vertex (1, 2, 0) at scale 2, moved by
        // (10, 0, 0) without rotation, lands on (12, 4, 0).
        const btVector3 w = pose * (ToBt(verts[i]) * scale);
        v[3 * i] = w.x();
        v[3 * i + 1] = w.y();
        v[3 * i + 2] = w.z();
    }
    std::copy(indices.begin(), indices.end(), idx);
    // One bit per layer: layer 3 gives mask 8, and rays whose mask lacks that bit pass through.
    rtcSetGeometryMask(g, 1u << h->layer);
    rtcSetGeometryBuildQuality(g, RTC_BUILD_QUALITY_HIGH);
    rtcCommitGeometry(g);
    const unsigned id = rtcAttachGeometry(scene, g);
    rtcReleaseGeometry(g);  // the scene holds it
    if (id == RTC_INVALID_GEOMETRY_ID) return false;
    // Embree picks the id, so the table grows to fit it: id 5 needs six slots, with null in the
    // gaps.
    if (geoms.size() <= id) geoms.resize(id + 1, nullptr);
    geoms[id] = h;
    h->rayGeom = id;
    h->rayMesh = mesh;
    h->rayPose = pose;
    h->rayScale = h->scale;
    h->rayLayer = h->layer;
    ++attached;
    return true;
}

void RayScene::Drop(ColliderHandle* h) {
    h->obj.inRayScene = false;
    if (h->rayGeom == RTC_INVALID_GEOMETRY_ID) return;
    if (scene) rtcDetachGeometry(scene, h->rayGeom);
    if (h->rayGeom < geoms.size()) geoms[h->rayGeom] = nullptr;
    h->rayGeom = RTC_INVALID_GEOMETRY_ID;
    --attached;
    // Makes the next Update walk the colliders even if no settle frame is due.
    dirty = true;
}

void RayScene::Update(const std::vector<ColliderHandle*>& colliders, int frame) {
    if (!dirty && frame < settleFrame) return;
    dirty = false;
    settleFrame = INT_MAX;
    bool changed = false;
    for (ColliderHandle* h : colliders) {
        bool want = enabled && !failed && Eligible(h);
        // A collider stays out until its settle frame, and the earliest such frame decides the
        // next pass: at frame 100, colliders settling at 130 and 110 set settleFrame to 110.
        if (want && frame < h->raySettleFrame) {
            want = false;
            settleFrame = std::min(settleFrame, h->raySettleFrame);
        }
        // The baked vertices cannot follow a change, so a different mesh, layer, scale or pose
        // means drop and attach again. The object is read only when want holds, as Eligible has
        // then checked it.
        if (h->rayGeom != RTC_INVALID_GEOMETRY_ID &&
            (!want || h->rayMesh != h->desc.mesh || h->rayLayer != h->layer || !(h->rayScale == h->scale) ||
             !(h->rayPose == h->object->getWorldTransform()))) {
            Drop(h);
            changed = true;
        }
        if (want && h->rayGeom == RTC_INVALID_GEOMETRY_ID) {
            if (!Start()) return;
            if (!Attach(h)) {
                Fail("a mesh could not be added");
                return;
            }
            changed = true;
        }
        h->obj.inRayScene = h->rayGeom != RTC_INVALID_GEOMETRY_ID;
    }
    // Drop set this again during the loop, but those changes are committed just below.
    dirty = false;
    if (changed && scene) {
        rtcCommitScene(scene);
        if (!error.empty()) Fail("the scene did not build");
    }
}

// Leaves hit alone when it returns false. The normal is Embree's raw one: not unit length, and its
// side follows the triangle's winding, not the ray.
bool RayScene::Closest(const Vector3& origin, const Vector3& dir, float length, uint32_t mask, Hit& hit) const {
    if (!attached || !mask) return false;
    RTCIntersectContext ctx;
    rtcInitIntersectContext(&ctx);
    RTCRayHit rh = MakeRay(origin, dir, length, mask);
    rtcIntersect1(scene, &ctx, &rh);
    // The invalid id is the largest unsigned value, so the size test also catches a miss.
    if (rh.hit.geomID >= geoms.size() || !geoms[rh.hit.geomID]) return false;
    hit.collider = geoms[rh.hit.geomID];
    hit.distance = rh.ray.tfar;
    hit.normal = {rh.hit.Ng_x, rh.hit.Ng_y, rh.hit.Ng_z};
    hit.triangle = int(rh.hit.primID);
    return true;
}

void RayScene::All(const Vector3& origin, const Vector3& dir, float length, uint32_t mask,
                   std::vector<Hit>& out) const {
    if (!attached || !mask) return;
    CollectContext ctx;
    rtcInitIntersectContext(&ctx.base);
    // Embree calls this filter only because Start set the context filter flag on the scene.
    ctx.base.filter = CollectEvery;
    ctx.rays = this;
    ctx.out = &out;
    RTCRayHit rh = MakeRay(origin, dir, length, mask);
    rtcIntersect1(scene, &ctx.base, &rh);
}

}  // namespace nh
