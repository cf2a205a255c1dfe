/*
 * Assembles fighting enemies at run time by instantiating a model and attaching movement,
 * shooting, health and a floating bar, then wiring those parts to each other. The health script
 * gets the slider, and the bar watches both that slider and the shooting script, so being noticed
 * or being hurt makes it visible. Patrol points are kept apart from the enemies and move under the
 * game manager's shared holder while their mission object is enabled. Rounds are shared templates
 * that are built once and handed out by address.
 */
#include "content/missions/MissionEnemies.hpp"

#include <algorithm>
#include <string>

#include "content/missions/HitDirectionHud.hpp"
#include "content/models/AnimatorControllers.hpp"
#include "content/models/ModelLibrary.hpp"
#include "content/models/PlayerParts.hpp"
#include "content/sounds/SoundLibrary.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "game/GameLayers.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Slider.hpp"
#include "game/combat/EnemyBulletMover.hpp"
#include "game/combat/EnemyFireGrounded1.hpp"
#include "game/combat/EnemyFireGroundedRobot.hpp"
#include "game/combat/EnemyRobotMover.hpp"
#include "game/combat/EnemyRobotShooter.hpp"
#include "game/missions/GameManager.hpp"
#include "game/player/PlayerController.hpp"

namespace nh {

namespace {

// A small bar over an enemy's head, shown once it has noticed the player or been hurt, with a
// "!" for the moment it first notices.
class FloatingHealthBar : public Behaviour {
public:
    // The slider is only a store for the numbers; OnGUI draws the bar itself. One of brain and
    // soldier is set for each enemy, and the other stays null.
    Ref<Slider> slider;
    Ref<EnemyRobotShooter> brain;
    Ref<EnemyFireGrounded1> soldier;
    float height = 2.25f;

    void OnGUI() override {
        Slider* s = slider.get();
        Transform* owner = transform()->parent();
        Camera* cam = Camera::main();
        auto* rs = Engine::Get().FindSystem<RenderSystem>();
        if (!s || !owner || !cam || !rs) return;
        const bool alerted = (brain && brain->isTarget) || (soldier && soldier->startFire());
        // Kept from the first alert and not reset, so the "!" shows for 1.5 s once in the enemy's
        // life, even if it loses the player and notices again.
        if (alerted && alertedAt_ < 0) alertedAt_ = Time::timeAsDouble;
        const bool hurt = s->value() < s->maxValue;
        if (!alerted && !hurt) return;
        const Vector3 head = owner->position() + Vector3{0, height, 0};
        // Compared as squares to avoid a root: beyond 60 units from the camera nothing is drawn.
        if ((head - cam->transform()->position()).sqrMagnitude() > 60.0f * 60.0f) return;
        const Vector3 p = cam->WorldToScreenPoint(head);
        // A point behind the camera still projects to screen coordinates, so without this test the
        // bar would appear for enemies at the player's back.
        if (p.z <= 0) return;
        const float h = float(cam->pixelHeight());
        // Screen points count up from the bottom while the overlay counts down from the top, hence
        // the flip: with a height of 1080, p.y = 700 gives y = 380.
        const float w = 46, bh = 6, x = p.x - w * 0.5f, y = h - p.y;
        Renderer2D& o = rs->overlay();
        o.DrawQuad({x - 1, y - 1, w + 2, bh + 2}, {0, 0, 0, 0.75f});
        o.DrawQuad({x, y, w * s->normalizedValue(), bh}, {1, 0.22f, 0.18f, 0.95f});
        if (alerted && Time::timeAsDouble - alertedAt_ < 1.5)
            o.DrawText(p.x - Renderer2D::TextWidth("!", 3) * 0.5f, y - 26, "!", {1, 0.85f, 0.1f, 1}, 3);
    }

private:
    double alertedAt_ = -1;
};

// Writes the new slider into `slot`, which is the health script's own field, so damage handled
// there reaches the bar. `canvas` may be null for a script that keeps no reference to the bar
// object.
void HealthBar(GameObject& enemy, float health, Ref<Slider>& slot, Ref<GameObject>* canvas, EnemyRobotShooter* brain,
               EnemyFireGrounded1* soldier) {
    GameObject* bar = GameObject::Create("HealthBar", enemy.transform());
    auto* s = bar->AddComponent<Slider>();
    s->interactable = false;
    s->minValue = 0;
    s->maxValue = health;
    // The bar starts full, which keeps `hurt` false in OnGUI until something lowers the value.
    s->SetValueWithoutNotify(health);
    auto* view = bar->AddComponent<FloatingHealthBar>();
    view->slider = s;
    view->brain = brain;
    view->soldier = soldier;
    slot = s;
    if (canvas) *canvas = bar;
}

// Lends its points to the patrol holder while its mission is on, so robots patrol their own district.
class PatrolPoints : public Behaviour {
public:
    Ref<GameObject> points;

    void OnEnable() override { Lend(true); }
    void OnDisable() override { Lend(false); }

private:
    void Lend(bool on) {
        GameManager* gm = GameManager::instance;
        GameObject* holder = points.get();
        if (!gm || !holder || !gm->enemyWayPointsLevel1) return;
        // A copy, because SetParent changes the child list that would otherwise be walked at the
        // same time.
        std::vector<Transform*> children(holder->transform()->children().begin(), holder->transform()->children().end());
        if (on) {
            lent_.clear();
            for (Transform* c : children) {
                c->SetParent(gm->enemyWayPointsLevel1.get(), true);
                lent_.push_back(c);
            }
        } else {
            // Only the points recorded in lent_ go back, so points another mission has put under
            // the same holder stay there. A point destroyed in the meantime is skipped.
            for (auto& c : lent_)
                if (c) c->SetParent(holder->transform(), true);
            lent_.clear();
        }
    }
    std::vector<Ref<Transform>> lent_;
};

// The soldier's visible round: flies off the muzzle through everything and is gone in a second
// (its ray has already decided the hit).
class Tracer : public Behaviour {
public:
    float speed = 70;
    void Start() override {
        if (auto* rb = GetComponent<Rigidbody>()) rb->AddForce(transform()->forward() * speed, ForceMode::Impulse);
        Destroy(gameObject(), 1.0f);
    }
};

// The first object of that name anywhere under `t` (muzzles sit deep in the hand's gun).
Transform* Deep(Transform* t, std::string_view name) {
    // Depth first: a child is tested before its own descendants, and `t` itself is not tested.
    // Returns null when the name is nowhere below.
    for (Transform* c : t->children()) {
        if (c->gameObject()->name == name) return c;
        if (Transform* found = Deep(c, name)) return found;
    }
    return nullptr;
}

}  // namespace

const Template& MissionEnemies::EnemyRound() {
    // A function static, built on the first call and alive until the program ends, so callers can
    // keep its address, as Robot does in bulletParticle.
    static const Template round("EnemyRound", [](GameObject& root) {
        ModelLibrary::EnemyBullet().Build(root);
        auto* mover = root.AddComponent<EnemyBulletMover>();
        mover->Lifetime = 2;
        mover->damage = 4;
    });
    return round;
}

const Template& MissionEnemies::SoldierTracer() {
    static const Template tracer("SoldierTracer", [](GameObject& root) {
        ModelLibrary::EnemyBullet().Build(root);
        root.layer = GameLayers::EnemyBullets;
        // As a trigger it raises no collision response, so the tracer flies through bodies instead
        // of bouncing off them.
        if (auto* col = root.GetComponent<Collider>()) col->isTrigger = true;
        root.AddComponent<Tracer>();
    });
    return tracer;
}

// Builds one robot from the model up. The bar comes last because it needs both the shooter and the
// health script, and it takes the same spec.health as enemyHealth so that a full bar matches full
// health.
GameObject* MissionEnemies::Robot(const Vector3& at, const Quaternion& facing, Transform* parent, RobotSpec spec) {
    GameObject* go = Instantiate(spec.airborne ? ModelLibrary::RobotParatrooper() : ModelLibrary::RobotShooter(), at, facing, parent);
    if (auto* sense = go->GetComponent<SphereCollider>()) {
        sense->radius = 26;
        sense->triggerIgnoresStatic = true;  // it looks for the player, not the city
    }
    if (auto* agent = go->GetComponent<NavMeshAgent>()) {
        agent->stoppingDistance = 9;
        agent->speed = 2.8f;
    }
    auto* mover = go->AddComponent<EnemyRobotMover>();
    // Tied to the controller's own count so the mover's idle choice follows the clips that exist
    // there.
    mover->maxIdleAnim = AnimatorControllers::kShooterIdleCount;
    auto* brain = go->AddComponent<EnemyRobotShooter>();
    brain->bulletParticle = &EnemyRound();
    brain->bulletSpawnPoint = Deep(go->transform(), "BulletSpawnPoint");
    brain->bulletRate = 0.7f;
    brain->gunSound = SoundLibrary::Get("shot_rifle");
    brain->isWalker = spec.walker;
    brain->muzzleFlash = &ModelLibrary::MuzzleFlash();
    auto* health = go->AddComponent<EnemyFireGroundedRobot>();
    health->enemyHealth = spec.health;
    // Looked up by name, so a model without a parachute leaves the field unset.
    if (Transform* chute = Deep(go->transform(), "Parachute")) health->parachute = chute->gameObject();
    health->hitEffect = &ModelLibrary::HitFlash();
    health->deathSound = SoundLibrary::Get("death");
    HealthBar(*go, spec.health, health->healthSlider, &health->mainCanvas, brain, nullptr);
    return go;
}

GameObject* MissionEnemies::Soldier(const Vector3& at, const Quaternion& facing, Transform* parent, Transform* target) {
    GameObject* go = Instantiate(ModelLibrary::Soldier(), at, facing, parent);
    auto* s = go->AddComponent<EnemyFireGrounded1>();
    s->bullet = &SoldierTracer();
    s->bulletSpawnLocation = Deep(go->transform(), "BulletSpawnLocation");
    s->detectionPt = Deep(go->transform(), "DetectionPt");
    s->target = target;
    // Given as a square: a reach of 22 units is stored as 484. A plain distance here would shrink
    // the range to its root.
    s->maxRange = 22 * 22;
    s->fireRate = 0.9f;
    s->fireRateSound = 0.9f;
    s->gunSound = SoundLibrary::Get("shot_rifle");
    s->damageValue = 2;
    s->enemyHealth = 60;
    s->animLength = 6;
    s->reLoad = s->hide = s->walk = true;
    s->muzzleFlash = &ModelLibrary::MuzzleFlash();
    HealthBar(*go, s->enemyHealth, s->Slider, nullptr, nullptr, s);
    return go;
}

void MissionEnemies::PatrolArea(GameObject& missionRoot, const std::vector<Vector3>& points) {
    // The holder has no parent, so switching the mission object off does not switch the points off
    // with it.
    GameObject* holder = GameObject::Create(missionRoot.name + " patrol");
    for (size_t i = 0; i < points.size(); ++i)
        GameObject::Create("PatrolPoint" + std::to_string(i), holder->transform())->transform()->SetPosition(points[i]);
    // `points` is assigned after AddComponent returns, so an OnEnable raised inside that call
    // would find no holder and lend nothing. Lending happens when the mission object is enabled
    // afterwards.
    missionRoot.AddComponent<PatrolPoints>()->points = holder;
}

void MissionEnemies::AddHud() { GameObject::Create("HitDirectionHud")->AddComponent<HitDirectionHud>(); }

// Looks only at the first child of mainPlayers and returns null if there is none. As a side effect
// it fills an unset targetHitPoint on the controller from the model's parts. Without a controller
// or an aim point it falls back to the player's root transform.
Transform* MissionEnemies::PlayerAimPoint(GameManager& gm) {
    if (!gm.mainPlayers || gm.mainPlayers->childCount() == 0) return nullptr;
    GameObject* player = gm.mainPlayers->GetChild(0)->gameObject();
    auto* pc = player->GetComponent<PlayerController>();
    if (pc && !pc->targetHitPoint)
        if (auto* parts = player->GetComponent<PlayerParts>()) pc->targetHitPoint = parts->targetHitPoint;
    if (pc && pc->targetHitPoint) return pc->targetHitPoint.get();
    return player->transform();
}

}  // namespace nh
