/*
 * Shared base for the physics tests: builders for boxes, bodies and ground, and a recorder for
 * contact callbacks. Body builds on Box and Ground is a Box too, so each has a BoxCollider that a
 * test can fetch and alter. Tests build a world, step frames, then compare a ContactLog with the
 * expected sequence.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh::testing {

// A real engine with one physics step per frame and helpers that build small worlds.
class PhysicsFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Frame counts in the tests rest on this: 60 frames are 1.2 s.
        frameTime = 0.02f;
    }

    GameObject* Box(const std::string& name, const Vector3& pos, const Vector3& size = {1, 1, 1}, int layer = 0) {
        GameObject* go = Make(name);
        go->layer = layer;
        go->transform()->SetPosition(pos);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    // A dynamic box of `mass` kilograms.
    Rigidbody* Body(const std::string& name, const Vector3& pos, float mass = 1, const Vector3& size = {1, 1, 1}) {
        GameObject* go = Box(name, pos, size);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->mass = mass;
        return rb;
    }
    // y is the height of the top face, not the centre: Ground(-5) puts a box 1 thick at -5.5.
    GameObject* Ground(float y = 0, float half = 50) { return Box("ground", {0, y - 0.5f, 0}, {2 * half, 1, 2 * half}); }
};

// Records the physics callbacks an object receives, in order.
class ContactLog : public Behaviour {
public:
    std::vector<std::string> events;
    // Grows only with "hit:" entries, so its indices match those of events only while no trigger
    // entries are mixed in.
    std::vector<Collision> collisions;
    void OnTriggerEnter(Collider* other) override { events.push_back("enter:" + other->gameObject()->name); }
    void OnTriggerExit(Collider* other) override { events.push_back("exit:" + other->gameObject()->name); }
    void OnCollisionEnter(const Collision& c) override {
        events.push_back("hit:" + c.gameObject->name);
        collisions.push_back(c);
    }
};

}  // namespace nh::testing
