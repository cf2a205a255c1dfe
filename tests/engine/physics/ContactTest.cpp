#include "tests/engine/physics/PhysicsFixture.hpp"

namespace nh {
namespace {

using testing::ContactLog;
using testing::PhysicsFixture;
using V = std::vector<std::string>;

class ContactTest : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2});
        zone->GetComponent<BoxCollider>()->isTrigger = true;
        zoneLog = zone->AddComponent<ContactLog>();
        visitor = Body("visitor", {10, 0, 0});
        visitor->useGravity = false;
        visitorLog = visitor->gameObject()->AddComponent<ContactLog>();
        StepFrames(1);
    }
    void MoveVisitor(const Vector3& p) {
        visitor->transform()->SetPosition(p);
        StepFrames(1);
    }
    ContactLog* zoneLog = nullptr;
    ContactLog* visitorLog = nullptr;

    // A thin bullet-like trigger at 80 m/s along +z that hears layer 16 only; its log.
    ContactLog* FastMaskedBullet(const Vector3& at) {
        Rigidbody* bullet = Body("bullet", at, 0.1f, {0.2f, 0.2f, 1.6f});
        auto* box = bullet->GetComponent<BoxCollider>();
        box->isTrigger = true;
        box->triggerLayers = 1 << 16;
        bullet->useGravity = false;
        auto* log = bullet->gameObject()->AddComponent<ContactLog>();
        bullet->SetVelocity({0, 0, 80});
        return log;
    }
    Rigidbody* visitor = nullptr;
};

TEST_F(ContactTest, TriggerEntersOnceWhileInsideAndExitsOnLeaving) {
    MoveVisitor({0.5f, 0, 0});
    EXPECT_EQ(zoneLog->events, (V{"enter:visitor"}));
    EXPECT_EQ(visitorLog->events, (V{"enter:zone"}));
    MoveVisitor({-0.5f, 0, 0});
    MoveVisitor({0, 0.2f, 0});
    StepFrames(5);
    EXPECT_EQ(zoneLog->events.size(), 1u) << "staying inside is one enter";
    MoveVisitor({10, 0, 0});
    MoveVisitor({0, 0, 0});
    MoveVisitor({10, 0, 0});
    EXPECT_EQ(zoneLog->events, (V{"enter:visitor", "exit:visitor", "enter:visitor", "exit:visitor"}));
    EXPECT_EQ(visitorLog->events, (V{"enter:zone", "exit:zone", "enter:zone", "exit:zone"}));
}

TEST_F(ContactTest, DestroyedWhileInsideGetsItsExit) {
    MoveVisitor({0, 0, 0});
    Destroy(visitor->gameObject());
    StepFrames(1);
    EXPECT_EQ(zoneLog->events, (V{"enter:visitor", "exit:visitor"}));
    StepFrames(3);
    EXPECT_EQ(zoneLog->events.size(), 2u);
}

TEST_F(ContactTest, SwitchedOffWhileInsideGetsItsExitAndEntersAgainWhenBack) {
    MoveVisitor({0, 0, 0});
    visitor->gameObject()->SetActive(false);
    EXPECT_EQ(zoneLog->events, (V{"enter:visitor", "exit:visitor"}));
    StepFrames(2);
    visitor->gameObject()->SetActive(true);
    StepFrames(1);
    EXPECT_EQ(zoneLog->events, (V{"enter:visitor", "exit:visitor", "enter:visitor"}));
    // Disabling only the collider: both sides hear the exit.
    visitor->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(zoneLog->events.back(), "exit:visitor");
    EXPECT_EQ(visitorLog->events.back(), "exit:zone");
}

class Deactivator : public Behaviour {
public:
    void OnTriggerEnter(Collider* other) override { other->gameObject()->SetActive(false); }
};

TEST_F(ContactTest, HandlerSwitchingTheOtherOffMidDispatchIsSafe) {
    zoneLog->gameObject()->AddComponent<Deactivator>();
    MoveVisitor({0, 0, 0});
    EXPECT_FALSE(visitor->gameObject()->activeSelf());
    EXPECT_EQ(zoneLog->events, (V{"enter:visitor", "exit:visitor"}));
    EXPECT_EQ(visitorLog->events, (V{})) << "a switched-off object hears nothing more";
}

TEST_F(ContactTest, CollisionEnterReportsContactPointsOnceForBothSides) {
    GameObject* ground = Ground(-5);
    auto* groundLog = ground->AddComponent<ContactLog>();
    Rigidbody* crate = Body("crate", {3, -2, 0});
    auto* crateLog = crate->gameObject()->AddComponent<ContactLog>();
    ASSERT_TRUE(StepUntil([&] { return !crateLog->events.empty(); }, 200));
    StepFrames(60);  // resting
    EXPECT_EQ(crateLog->events, (V{"hit:ground"}));
    EXPECT_EQ(groundLog->events, (V{"hit:crate"}));
    const Collision& c = crateLog->collisions[0];
    EXPECT_EQ(c.collider, ground->GetComponent<BoxCollider>());
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_GT(c.relativeVelocity.y, 2) << "the ground rushes up at the falling crate";
    ASSERT_GE(c.contactCount(), 1);
    for (const ContactPoint& p : c.contacts) {
        EXPECT_NEAR(p.point.y, -5, 0.15f);
        EXPECT_NEAR(p.point.x, 3, 0.51f);
        EXPECT_GT(p.normal.y, 0.99f) << "points from the ground toward the crate";
        EXPECT_EQ(p.thisCollider, crate->GetComponent<BoxCollider>());
    }
    const Collision& g = groundLog->collisions[0];
    EXPECT_EQ(g.rigidbody, crate);
    EXPECT_LT(g.contacts[0].normal.y, -0.99f);
    EXPECT_LT(g.relativeVelocity.y, -2);
}

TEST_F(ContactTest, ChildColliderReportsToItsObjectAndToTheBodysObject) {
    Ground(-5);
    GameObject* car = Make("car");
    car->transform()->SetPosition({-3, -3, 0});
    auto* carLog = car->AddComponent<ContactLog>();
    car->AddComponent<Rigidbody>();
    GameObject* bumper = Make("bumper", car->transform());
    bumper->transform()->SetLocalPosition({0, -0.5f, 0});
    bumper->AddComponent<BoxCollider>()->size = {2, 0.5f, 1};
    auto* bumperLog = bumper->AddComponent<ContactLog>();
    ASSERT_TRUE(StepUntil([&] { return !carLog->events.empty(); }, 200));
    EXPECT_EQ(carLog->events, (V{"hit:ground"}));
    EXPECT_EQ(bumperLog->events, (V{"hit:ground"}));
    EXPECT_EQ(bumper->GetComponent<BoxCollider>()->attachedRigidbody(), car->GetComponent<Rigidbody>());
}

TEST_F(ContactTest, IgnoredLayersPassThroughWithoutEvents) {
    Physics::IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    GameObject* floor = Box("floor", {0, -5, 0}, {20, 1, 20}, 9);
    auto* floorLog = floor->AddComponent<ContactLog>();
    Rigidbody* ghost = Body("ghost", {0, -3, 0});
    ghost->gameObject()->layer = 8;
    Rigidbody* solid = Body("solid", {4, -3, 0});
    StepFrames(60);
    EXPECT_LT(ghost->transform()->position().y, -7);
    EXPECT_NEAR(solid->transform()->position().y, -4, 0.05f);
    EXPECT_EQ(floorLog->events, (V{"hit:solid"}));
}

// Layers ignored in play drop the pairs already made between them (a body resting on the floor
// falls through) and leave the other pairs as they were.
TEST_F(ContactTest, LayersIgnoredInPlayDropOnlyTheirPairs) {
    Box("floor", {0, -5, 0}, {20, 1, 20}, 9);
    Rigidbody* ghost = Body("ghost", {0, -3, 0});
    ghost->gameObject()->layer = 8;
    Rigidbody* solid = Body("solid", {4, -3, 0});
    StepFrames(60);
    ASSERT_NEAR(ghost->transform()->position().y, -4, 0.05f);
    Physics::IgnoreLayerCollision(8, 9);
    StepFrames(60);
    EXPECT_LT(ghost->transform()->position().y, -7);
    EXPECT_NEAR(solid->transform()->position().y, -4, 0.05f);
}

// A pair told to ignore each other passes through without events, also when the pair already
// touched (a resting body falls through once its floor is ignored); the other
// colliders are unaffected, and undoing it makes them meet again.
TEST_F(ContactTest, IgnoredColliderPairsPassThroughWithoutEvents) {
    GameObject* floor = Box("floor", {0, -5, 0}, {20, 1, 20});
    auto* floorLog = floor->AddComponent<ContactLog>();
    auto* floorBox = floor->GetComponent<Collider>();
    Rigidbody* ghost = Body("ghost", {0, -3, 0});
    Rigidbody* solid = Body("solid", {4, -3, 0});
    Rigidbody* late = Body("late", {-4, -3, 0});
    Physics::IgnoreCollision(ghost->GetComponent<Collider>(), floorBox);
    EXPECT_TRUE(Physics::GetIgnoreCollision(floorBox, ghost->GetComponent<Collider>()));
    StepFrames(60);
    EXPECT_LT(ghost->transform()->position().y, -7);
    EXPECT_NEAR(solid->transform()->position().y, -4, 0.05f);
    EXPECT_NEAR(late->transform()->position().y, -4, 0.05f);
    EXPECT_EQ(floorLog->events, (V{"hit:solid", "hit:late"}));

    Physics::IgnoreCollision(late->GetComponent<Collider>(), floorBox);
    StepFrames(60);
    EXPECT_LT(late->transform()->position().y, -7) << "a resting pair let go";

    Physics::IgnoreCollision(solid->GetComponent<Collider>(), floorBox);
    Physics::IgnoreCollision(solid->GetComponent<Collider>(), floorBox, false);
    StepFrames(20);
    EXPECT_NEAR(solid->transform()->position().y, -4, 0.05f) << "undone, it still rests";
    EXPECT_FALSE(Physics::GetIgnoreCollision(floorBox, solid->GetComponent<Collider>()));
}

TEST_F(ContactTest, TriggerAttachedToABodyTravelsWithIt) {
    // A bullet: a body whose only collider is a trigger, flying through two targets.
    GameObject* a = Box("civilian", {0, 5, 4});
    GameObject* b = Box("enemy", {0, 5, 8});
    Rigidbody* bullet = Body("bullet", {0, 5, 0}, 0.1f, {0.2f, 0.2f, 0.2f});
    bullet->GetComponent<BoxCollider>()->isTrigger = true;
    bullet->useGravity = false;
    auto* bulletLog = bullet->gameObject()->AddComponent<ContactLog>();
    bullet->SetVelocity({0, 0, 20});
    StepFrames(40);
    EXPECT_GT(bullet->transform()->position().z, 12) << "a trigger does not stop the body";
    EXPECT_EQ(bulletLog->events, (V{"enter:civilian", "exit:civilian", "enter:enemy", "exit:enemy"}));
    (void)a;
    (void)b;
}

// A sensor that ignores static geometry flies past walls unheard but still notices bodies.
TEST_F(ContactTest, ASensorIgnoringStaticGeometryHearsOnlyBodies) {
    Box("wall", {0, 5, 4});
    Rigidbody* walker = Body("walker", {0, 5, 8});
    walker->isKinematic = true;
    Rigidbody* sensor = Body("sensor", {0, 5, 0}, 0.1f, {0.2f, 0.2f, 0.2f});
    auto* box = sensor->GetComponent<BoxCollider>();
    box->isTrigger = true;
    box->triggerIgnoresStatic = true;
    sensor->useGravity = false;
    auto* log = sensor->gameObject()->AddComponent<ContactLog>();
    sensor->SetVelocity({0, 0, 20});
    StepFrames(40);
    EXPECT_EQ(log->events, (V{"enter:walker", "exit:walker"}));
}

// A bullet that reports some layers: what lies on the others it flies through unheard, static or
// not; a body of several layers is heard through its child on a reported one only.
TEST_F(ContactTest, ATriggerReportsOnlyTheLayersItListens) {
    Box("wall", {0, 5, 4}, {1, 1, 1}, 15);
    Box("target", {0, 5, 8}, {1, 1, 1}, 16);
    Body("car", {0, 5, 12})->isKinematic = true;  // on layer 0
    Rigidbody* truck = Body("truck", {0, 5, 16});
    truck->isKinematic = true;
    GameObject* cab = Box("cab", {0, 5, 17}, {1, 1, 1}, 16);
    cab->transform()->SetParent(truck->transform());
    auto* cargoLog = truck->gameObject()->AddComponent<ContactLog>();
    auto* log = FastMaskedBullet({0, 5, 0});
    StepFrames(20);
    EXPECT_EQ(log->events, (V{"enter:target", "exit:target", "enter:cab", "exit:cab"}));
    EXPECT_EQ(cargoLog->events, (V{"enter:bullet", "exit:bullet"})) << "told through the cab alone";
}

// Such a bullet's broadphase box reaches several steps ahead, so it is seldom re-filed; what that
// box finds early is not heard until the bullet itself reaches it, however far along its path.
TEST_F(ContactTest, AFastMaskedTriggerEntersOnTheStepItReachesTheBody) {
    // Contacts come from the pose a step starts at: the bullet's front passes 1.3 m short of each
    // target's centre in step k + 1, so the enter is told in step k + 2.
    for (int k : {0, 1, 3, 5, 8}) {
        SCOPED_TRACE(k);
        const float x = 30.0f + 5.0f * float(k);
        const float d = 2.1f + 1.6f * float(k);
        Rigidbody* target = Body("target", {x, 5, d});
        target->isKinematic = true;
        target->gameObject()->layer = 16;
        auto* log = FastMaskedBullet({x, 5, 0});
        int entered = -1;
        for (int step = 1; step <= 12 && entered < 0; ++step) {
            StepFrames(1);
            if (!log->events.empty()) entered = step;
        }
        EXPECT_EQ(entered, k + 2);
        EXPECT_EQ(log->events, (V{"enter:target"}));
        Destroy(log->gameObject());
        Destroy(target->gameObject());
        StepFrames(1);
    }
}

// A static trigger placed or moved onto a body asleep on the ground hears it.
TEST_F(ContactTest, StaticTriggersPlacedOrMovedOntoARestingBodyReportIt) {
    Box("floor", {20, -0.5f, 0}, {6, 1, 6});
    Rigidbody* crate = Body("crate", {20, 0.5f, 0});
    StepFrames(150);
    ASSERT_TRUE(crate->IsSleeping());
    GameObject* zone = Box("dropped", {20, 0.5f, 0}, {3, 3, 3});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* log = zone->AddComponent<ContactLog>();
    StepFrames(2);
    EXPECT_EQ(log->events, (V{"enter:crate"})) << "placed round it";
    zone->transform()->SetPosition({40, 0.5f, 0});
    StepFrames(2);
    EXPECT_EQ(log->events, (V{"enter:crate", "exit:crate"}));
    zone->transform()->SetPosition({20, 0.5f, 0});
    StepFrames(2);
    EXPECT_EQ(log->events, (V{"enter:crate", "exit:crate", "enter:crate"})) << "moved back onto it";
    StepFrames(20);
    EXPECT_EQ(log->events.size(), 3u) << "and no more while both rest";
}

}  // namespace
}  // namespace nh

namespace nh {
namespace {

using testing::ContactLog;
using testing::PhysicsFixture;

class SphereCapsuleTest : public PhysicsFixture {
protected:
    // A capsule of radius 0.5 and length 2 (its core runs 0.5 either side of its centre).
    GameObject* Capsule(const std::string& name, const Vector3& at, int direction) {
        GameObject* go = Make(name);
        go->transform()->SetPosition(at);
        auto* c = go->AddComponent<CapsuleCollider>();
        c->radius = 0.5f;
        c->height = 2;
        c->direction = direction;
        return go;
    }
    GameObject* Sphere(const std::string& name, const Vector3& at, float radius) {
        GameObject* go = Make(name);
        go->transform()->SetPosition(at);
        go->AddComponent<SphereCollider>()->radius = radius;
        return go;
    }
};

// A sensor sphere meets a character's capsule where their shapes meet, not their boxes; either
// way round, whichever was made first.
TEST_F(SphereCapsuleTest, TriggerSphereMeetsACapsuleWhereTheShapesOverlap) {
    struct Case {
        Vector3 offset;
        int direction;
        bool meets;
    } cases[] = {
        {{0.9f, 0, 0}, 1, true},      // beside the shaft
        {{1.1f, 0, 0}, 1, false},
        {{0, 1.4f, 0}, 1, true},      // over the cap
        {{0, 1.6f, 0}, 1, false},
        {{0.6f, 1.1f, 0}, 1, true},   // off the rim of the cap
        {{0.75f, 1.25f, 0}, 1, false},  // inside both boxes, clear of the cap
        {{1.4f, 0, 0}, 0, true},      // a capsule lying along x
        {{0, 1.4f, 0}, 0, false},
        {{0, 0, 1.4f}, 2, true},      // and along z
    };
    int n = 0;
    for (const Case& c : cases)
        for (bool sphereFirst : {true, false})
            for (bool sphereIsSensor : {true, false}) {
                SCOPED_TRACE(::testing::Message() << "case " << n << " sphere first " << sphereFirst
                                                  << " sensor sphere " << sphereIsSensor);
                const Vector3 at{0, 0, 100.0f * float(n++)};
                GameObject *sphere = nullptr, *capsule = nullptr;
                if (sphereFirst) sphere = Sphere("sphere", at + c.offset, 0.5f);
                capsule = Capsule("capsule", at, c.direction);
                if (!sphereFirst) sphere = Sphere("sphere", at + c.offset, 0.5f);
                GameObject* sensor = sphereIsSensor ? sphere : capsule;
                GameObject* visitor = sphereIsSensor ? capsule : sphere;
                sensor->GetComponent<Collider>()->isTrigger = true;
                visitor->AddComponent<Rigidbody>()->useGravity = false;
                auto* log = sensor->AddComponent<ContactLog>();
                StepFrames(2);
                EXPECT_EQ(!log->events.empty(), c.meets);
            }
}

// A ball dropped on a capsule lying across its path comes to rest on top of it, either way round.
TEST_F(SphereCapsuleTest, BallDroppedOnALyingCapsuleRestsOnTop) {
    for (bool ballFirst : {true, false}) {
        SCOPED_TRACE(ballFirst ? "ball made first" : "capsule made first");
        const Vector3 at{ballFirst ? 0.0f : 50.0f, 0, 0};
        GameObject* ball = ballFirst ? Sphere("ball", at + Vector3{0.1f, 2, 0}, 0.3f) : nullptr;
        Capsule("bar", at, 2);
        if (!ballFirst) ball = Sphere("ball", at + Vector3{0.1f, 2, 0}, 0.3f);
        auto* rb = ball->AddComponent<Rigidbody>();
        rb->constraints = RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ;
        StepFrames(120);
        EXPECT_NEAR(ball->transform()->position().y, 0.8f, 0.05f) << "radius of the bar and of the ball";
    }
}

}  // namespace
}  // namespace nh
