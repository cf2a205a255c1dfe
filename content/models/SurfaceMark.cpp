#include "content/models/SurfaceMark.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include "content/models/ModelKit.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/RaycastHit.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace nh {

namespace {

// A unit square in x/y facing -z (toward whoever looks along +z at it).
std::shared_ptr<Mesh> MarkQuad() {
    static const std::shared_ptr<Mesh> quad = [] {
        auto m = std::make_shared<Mesh>();
        m->name = "SurfaceMark";
        m->vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
        m->normals.assign(4, {0, 0, -1});
        m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        m->indices = {0, 1, 2, 0, 2, 3};
        m->MarkModified();
        return m;
    }();
    return quad;
}

}  // namespace

void SurfaceMark::Start() { Place(); }

void SurfaceMark::OnReuse() {
    // Start ran in the copy's first life only.
    pending_ = true;
    Invoke(&SurfaceMark::PlaceIfPending, 0);
}

void SurfaceMark::PlaceIfPending() {
    // Taken back into the pool before its time came, or reused twice over: one mark, where it is.
    if (!pending_ || !isActiveAndEnabled()) return;
    pending_ = false;
    Place();
}

void SurfaceMark::Place() {
    const Vector3 at = transform()->position();
    RaycastHit hit;
    bool found = false;
    const auto mask = Physics::DefaultRaycastLayers;
    if (alongView)
        if (Camera* cam = Camera::main()) {
            Vector3 from = cam->transform()->position();
            Vector3 d = at - from;
            float dist = d.magnitude();
            found = dist > 0.05f &&
                    Physics::Raycast(from, d / dist, hit, dist + 0.3f, mask, QueryTriggerInteraction::Ignore) &&
                    (hit.point - at).sqrMagnitude() < 0.3f * 0.3f;
        }
    if (!found)
        found = Physics::Raycast(at + Vector3{0, 0.5f, 0}, Vector3::down(), hit, reach + 0.5f, mask,
                                 QueryTriggerInteraction::Ignore);
    // Bodies move (cars, crates, people): a mark would be left floating.
    if (!found || hit.rigidbody) return;

    Transform* holder = nullptr;
    if (alongView) {
        // Kept between marks: finding it by name walks every object, once per shot that lands.
        static Ref<GameObject> kept;
        GameObject* h = kept.get();
        if (!h || h->destroyed() || !h->activeInHierarchy() || h->name != kHolderName) {
            h = GameObject::Find(kHolderName);
            if (!h) h = GameObject::Create(kHolderName);
            kept = h;
        }
        holder = h->transform();
        // The oldest goes once there are enough (removal waits for the frame's end, so skip those going).
        std::vector<MarkFade*> live;
        for (int i = 0; i < holder->childCount(); ++i)
            if (auto* f = holder->GetChild(i)->gameObject()->GetComponent<MarkFade>(); f && f->age >= 0) live.push_back(f);
        for (size_t i = 0; live.size() - i >= size_t(kMaxMarks); ++i) {
            live[i]->age = -1;
            Engine::Get().Destroy(live[i]->gameObject());
        }
    }
    GameObject* mark = GameObject::Create(alongView ? "BulletMark" : "Scorch", holder);
    Vector3 n = hit.normal;
    Transform* t = mark->transform();
    // A little off the surface against depth fighting; turned at random so marks do not repeat.
    t->SetPosition(hit.point + n * (alongView ? 0.012f : 0.03f));
    Vector3 up = std::abs(n.y) > 0.9f ? Vector3::forward() : Vector3::up();
    float roll = float(uint32_t(int32_t(at.x * 97.0f + at.z * 61.0f + at.y * 13.0f)) % 360u);
    t->SetRotation(Quaternion::LookRotation(-n, up) * Quaternion::Euler(0, 0, roll));
    t->SetLocalScale({size, size, 1});
    auto mat = Material::Create(color, ModelKit::PuffTexture());
    mat->name = "SurfaceMark";
    mat->transparent = true;
    mat->doubleSided = true;
    auto* r = mark->AddComponent<MeshRenderer>(MarkQuad(), mat);
    r->castShadows = false;
    auto* fade = mark->AddComponent<MarkFade>();
    fade->lifetime = lifetime;
    fade->fadeTime = fadeTime;
    fade->color = color;
}

void MarkFade::Update() {
    if (age < 0) return;  // on its way out
    age += Time::deltaTime;
    if (age >= lifetime) {
        age = -1;
        Engine::Get().Destroy(gameObject());
        return;
    }
    float k = fadeTime > 0 ? Mathf::Clamp01((lifetime - age) / fadeTime) : 1.0f;
    if (auto* r = GetComponent<MeshRenderer>())
        if (Material* m = r->sharedMaterial()) m->color = {color.r, color.g, color.b, color.a * k};
}

}  // namespace nh
