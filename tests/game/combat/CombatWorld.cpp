/*
 * Builds the scene that enemy tests fight in and makes the enemies on request. SetUp lays out the
 * yard, game manager and player and keeps pointers to them in the fixture; RunMission and
 * MakeSoldier read those pointers, so they work only after it. MakeRobot and MakeSoldier assemble
 * enemies part by part, with small animator graphs and, for robots, a shared bullet template.
 * TearDown then takes the scene down before the folders behind it.
 */
#include "tests/game/combat/CombatWorld.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/nav/NavMeshSource.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "game/GameLayers.hpp"
#include "game/combat/EnemyBulletMover.hpp"
#include "game/combat/EnemyHitReport.hpp"
#include "game/missions/LevelStats.hpp"
#include "game/player/PlayerController.hpp"
#include "tests/engine/nav/NavTestDir.hpp"
#include "tests/engine/prefs/TempFolder.hpp"

namespace nh::testing {

namespace {

// The static is filled by the lambda on the first call, and later robots share that one const
// graph. It has parameters but a single state and no transitions, so setting a parameter cannot
// move it to another state.
std::shared_ptr<const AnimatorController> RobotGraph() {
    static auto graph = [] {
        auto c = std::make_shared<AnimatorController>("TestRobot");
        c->AddBool("StartWalk").AddBool("Shoot").AddBool("Reload").AddBool("Electricuted");
        c->AddFloat("Move").AddFloat("Idle").AddTrigger("Dead");
        c->AddLayer("Base Layer").stateMachine.AddState("Idle");
        return c;
    }();
    return graph;
}

std::shared_ptr<const AnimatorController> SoldierGraph() {
    static auto graph = [] {
        auto c = std::make_shared<AnimatorController>("TestSoldier");
        c->AddBool("Shoot").AddBool("Reload").AddBool("Hide").AddBool("Walk").AddBool("Look").AddTrigger("Dead");
        c->AddLayer("Base Layer").stateMachine.AddState("Idle");
        return c;
    }();
    return graph;
}

}  // namespace

// The template is a function static, so its address, which MakeRobot stores in bulletParticle,
// stays valid for every later test.
const Template& CombatWorld::Round() {
    static const Template round("TestRound", [](GameObject& root) {
        auto* rb = root.AddComponent<Rigidbody>();
        rb->mass = 1;
        rb->useGravity = false;
        auto* col = root.AddComponent<CapsuleCollider>();
        col->direction = 2;
        col->radius = 0.05f;
        col->height = 0.6f;
        root.AddComponent<EnemyBulletMover>()->Lifetime = 3;
    });
    return round;
}

void CombatWorld::SetUp() {
    EngineFixture::SetUp();
    nav_ = std::make_unique<NavTestDir>();
    prefs_ = std::make_unique<TempFolder>();
    // The store is opened on the temporary folder before any game component is added, so those
    // added below find it already open.
    PlayerPrefs::Open(prefs_->path());
    EnemyHitReport::Reset();

    GameObject* ground = Make("Ground");
    ground->tag = "Ground";
    // The box is 1 high and centred at y = -0.5, so its top is at -0.5 + 0.5 = 0, level with the
    // walkable quad.
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {300, 1, 300};
    GameObject* walk = Make("Walkable");
    walk->AddComponent<NavMeshSource>()->SetQuad({0, 0, 0}, 200, 200);

    GameObject* managers = Make("GameManager");
    gm = managers->AddComponent<GameManager>();
    gm->enemyWayPointsLevel1 = Make("EnemyWayPoints")->transform();
    GameObject* levels = Make("Levels");
    gm->mainLevels = levels->transform();
    GameObject* mission = Make("Mission0", levels->transform());
    mission->AddComponent<LevelStats>();
    // Stays inactive after SetUp; RunMission asks for level 0, the only child of Levels.
    mission->SetActive(false);

    player = Make("Player");
    player->tag = "Player";
    player->layer = GameLayers::Player;
    player->transform()->SetPosition({0, 0, 0});
    auto* rb = player->AddComponent<Rigidbody>();
    // Kinematic, so gravity and collisions do not shift the player from where a test puts it.
    rb->isKinematic = true;
    auto* capsule = player->AddComponent<CapsuleCollider>();
    // Centre 0.9 with height 1.8 spans 0 to 1.8, so the object's position is at its feet. The
    // enemies use the same numbers.
    capsule->center = {0, 0.9f, 0};
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    auto* pc = player->AddComponent<PlayerController>();
    // A child of the player, so the aim point follows when a test moves the player.
    aim = Make("TargetHitPoint", player->transform())->transform();
    aim->SetLocalPosition({0, 1.3f, 0});
    pc->targetHitPoint = aim;
    gm->activePlayer = player;
}

// The base fixture goes first, while the store and both folders still exist; the store is closed
// before its folder is released.
void CombatWorld::TearDown() {
    EngineFixture::TearDown();
    PlayerPrefs::Close();
    prefs_.reset();
    nav_.reset();
}

void CombatWorld::RunMission() {
    gm->SetLevelData(0);
    gm->StartLevel();
}

// The position is the box's centre, not its base: a box 2 high needs y = 1 to stand on the yard.
GameObject* CombatWorld::Box(const Vector3& centre, const Vector3& size, const char* tag) {
    GameObject* go = Make(std::string("Box ") + tag);
    go->tag = tag;
    go->transform()->SetPosition(centre);
    go->AddComponent<BoxCollider>()->size = size;
    return go;
}

// An airborne robot has the same components as a walking one, with the animator and agent disabled
// rather than left out, so every pointer in the returned Robot is set either way. It also gets
// drag and an active parachute.
CombatWorld::Robot CombatWorld::MakeRobot(const Vector3& at, bool airborne) {
    Robot r;
    r.go = Make("Robot");
    r.go->layer = GameLayers::Enemies;
    r.go->transform()->SetPosition(at);
    r.anim = r.go->AddComponent<Animator>(RobotGraph());
    if (airborne) r.anim->SetEnabled(false);
    auto* rb = r.go->AddComponent<Rigidbody>();
    rb->mass = 90;
    rb->SetFreezeRotation(true);
    if (airborne) rb->drag = 6;
    auto* capsule = r.go->AddComponent<CapsuleCollider>();
    capsule->center = {0, 0.9f, 0};
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    r.sense = r.go->AddComponent<SphereCollider>();
    // A trigger reports overlaps without blocking, so this wide sphere does not push bodies away
    // as the capsule does.
    r.sense->isTrigger = true;
    r.sense->center = {0, 1, 0};
    r.sense->radius = 18;
    r.agent = r.go->AddComponent<NavMeshAgent>();
    r.agent->speed = 3;
    r.agent->stoppingDistance = 8;
    if (airborne) r.agent->SetEnabled(false);
    r.go->AddComponent<AudioSource>()->playOnAwake = false;
    GameObject* chute = Make("Parachute", r.go->transform());
    chute->SetActive(airborne);
    GameObject* muzzle = Make("BulletSpawnPoint", r.go->transform());
    // The capsule's radius is 0.3, so 0.6 forward puts the muzzle 0.3 beyond its surface. Its
    // height matches the player's aim point, which makes a shot across the flat yard level.
    muzzle->transform()->SetLocalPosition({0, 1.3f, 0.6f});

    r.mover = r.go->AddComponent<EnemyRobotMover>();
    r.mover->maxIdleAnim = 3;
    r.brain = r.go->AddComponent<EnemyRobotShooter>();
    r.brain->bulletParticle = &Round();
    r.brain->bulletSpawnPoint = muzzle->transform();
    r.brain->bulletRate = 0.5f;
    r.health = r.go->AddComponent<EnemyFireGroundedRobot>();
    r.health->enemyHealth = 60;
    r.health->parachute = chute;
    return r;
}

// Unlike the robot, the soldier gets no Rigidbody or NavMeshAgent. Its target is the aim point
// made in SetUp.
EnemyFireGrounded1* CombatWorld::MakeSoldier(const Vector3& at) {
    GameObject* go = Make("Soldier");
    go->layer = GameLayers::Enemies;
    go->transform()->SetPosition(at);
    Make("Body", go->transform());
    go->AddComponent<Animator>(SoldierGraph());
    go->AddComponent<AudioSource>()->playOnAwake = false;
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->center = {0, 0.9f, 0};
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    GameObject* muzzle = Make("BulletSpawnLocation", go->transform());
    muzzle->transform()->SetLocalPosition({0, 1.3f, 0.6f});
    GameObject* probe = Make("DetectionPt", go->transform());
    // Just outside the capsule: 0.35 forward against a radius of 0.3.
    probe->transform()->SetLocalPosition({0, 1.5f, 0.35f});
    auto* s = go->AddComponent<EnemyFireGrounded1>();
    s->bulletSpawnLocation = muzzle->transform();
    s->detectionPt = probe->transform();
    s->target = aim;
    s->maxRange = 400;
    s->fireRate = 1;
    s->fireRateSound = 1;
    s->damageValue = 7;
    s->enemyHealth = 50;
    s->animLength = 5;
    return s;
}

}  // namespace nh::testing
