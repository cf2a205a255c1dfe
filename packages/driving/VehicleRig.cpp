/*
 * Assembles a drivable car or bike on a bare object, all in the root's local space with y = 0 as
 * the ground. Both builders add the body collider, rigid body and controller first, then hang the
 * wheels and other children below the root and store them in the controller's fields. The car
 * takes its sizes from the tuning, while the bike uses fixed ones and takes only its mass from its
 * controller.
 */
#include "packages/driving/VehicleRig.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "packages/driving/BikeController.hpp"
#include "packages/driving/CarController.hpp"

namespace nh {

namespace {

// Children take the root's layer; the entry trigger replaces it afterwards. Without a `parent`
// they go directly under the root.
GameObject* Child(GameObject& root, const char* name, const Vector3& local, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent ? parent : root.transform());
    go->layer = root.layer;
    go->transform()->SetLocalPosition(local);
    return go;
}

// A trigger box round the vehicle that a character walks into to get the prompt. It floats a
// hand's width above the road: touching the street would make it test the road mesh every step.
// It sits on the layer rays skip by default, so a shot at the car reaches the body inside it.
void EntryTriggerBox(GameObject& root, const Vector3& centre, const Vector3& size) {
    GameObject* t = Child(root, VehicleRig::EntryTrigger, centre);
    t->layer = Physics::IgnoreRaycast;
    auto* box = t->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = size;
}

}  // namespace

CarController* VehicleRig::BuildCar(GameObject& root, const CarTuning& tuning) {
    auto* body = root.AddComponent<BoxCollider>();
    body->center = tuning.bodyCenter;
    body->size = tuning.bodySize;
    auto* rb = root.AddComponent<Rigidbody>();
    rb->mass = tuning.mass;
    rb->angularDrag = 0.5f;
    auto* car = root.AddComponent<CarController>();
    car->tuning = tuning;

    // Mounted so the wheel hangs at mid travel with its bottom on the ground.
    const float mountY = tuning.wheelRadius + tuning.suspensionDistance * 0.5f;
    const float hx = tuning.trackWidth * 0.5f, hz = tuning.wheelBase * 0.5f;
    const char* names[2][2] = {{"WheelRL", "WheelRR"}, {"WheelFL", "WheelFR"}};
    // The wheels are added front left, front right, rear left, rear right. The two flags in each
    // entry mark a front wheel and a left wheel.
    for (int front = 1; front >= 0; --front)
        for (int right = 0; right < 2; ++right) {
            GameObject* w = Child(root, names[front][right], {right ? hx : -hx, mountY, front ? hz : -hz});
            auto* wc = w->AddComponent<WheelCollider>();
            wc->radius = tuning.wheelRadius;
            wc->suspensionDistance = tuning.suspensionDistance;
            car->wheels.push_back({wc, nullptr, front == 1, right == 0});
        }

    car->seat = Child(root, Seat, tuning.seatPosition)->transform();
    car->door = Child(root, Door, tuning.doorPosition)->transform();
    // The exits lie clear of the body: one 1.8 m wide puts the side exits 0.9 + 0.7 = 1.6 m from
    // the middle. They are listed left, right, behind, ahead, which is the order VehicleDriver
    // tries them in.
    const float sideX = tuning.bodySize.x * 0.5f + 0.7f;
    const float endZ = tuning.bodySize.z * 0.5f + 0.8f;
    car->exitPoints = {{-sideX, 0, tuning.doorPosition.z}, {sideX, 0, tuning.doorPosition.z}, {0, 0, -endZ}, {0, 0, endZ}};
    // The box reaches from 0.1 to 2.3 m above the ground, and 1.2 m beyond the body at each side
    // and 0.6 m at each end.
    EntryTriggerBox(root, {0, 1.2f, 0}, {tuning.bodySize.x + 2.4f, 2.2f, tuning.bodySize.z + 1.2f});
    // Called last, when the wheels are already in the controller's list.
    car->ApplyTuning();
    return car;
}

BikeController* VehicleRig::BuildBike(GameObject& root) {
    auto* body = root.AddComponent<BoxCollider>();
    body->center = {0, 0.7f, 0};
    body->size = {0.45f, 0.6f, 1.7f};
    auto* rb = root.AddComponent<Rigidbody>();
    auto* bike = root.AddComponent<BikeController>();
    // The mass is the controller's own value, so the controller has to be added before this line.
    rb->mass = bike->mass;
    rb->angularDrag = 0.8f;

    // 0.32 + 0.08 puts the mount at 0.40 m; at half travel the wheel centre hangs 0.08 lower, at
    // 0.32, and the tyre just meets the ground.
    const float radius = 0.32f, travel = 0.16f, mountY = radius + travel * 0.5f;
    for (int front = 0; front < 2; ++front) {
        GameObject* w = Child(root, front ? "WheelF" : "WheelR", {0, mountY, front ? 0.72f : -0.72f});
        auto* wc = w->AddComponent<WheelCollider>();
        wc->radius = radius;
        wc->suspensionDistance = travel;
        wc->suspensionSpring.spring = 22000;
        wc->suspensionSpring.damper = 2400;
        wc->forwardFriction.stiffness = 1.2f;
        wc->sidewaysFriction.stiffness = 1.8f;
        (front ? bike->frontWheel : bike->rearWheel) = wc;
    }
    // The pivot sits at the root's origin, so the bike leans about the ground line and the seat's
    // position reads the same as if it were under the root.
    GameObject* pivot = Child(root, "LeanPivot", {});
    bike->leanPivot = pivot->transform();
    bike->seat = Child(root, Seat, {0, 0.35f, -0.25f}, pivot->transform())->transform();
    // The door hangs on the root, not the pivot, so leaning does not shift the point the prompt
    // distance is measured from.
    bike->door = Child(root, Door, {-0.6f, 0, -0.1f})->transform();
    bike->exitPoints = {{-1.0f, 0, -0.1f}, {1.0f, 0, -0.1f}, {0, 0, -1.8f}, {0, 0, 1.8f}};
    EntryTriggerBox(root, {0, 1.2f, 0}, {2.6f, 2.2f, 2.8f});
    return bike;
}

}  // namespace nh
