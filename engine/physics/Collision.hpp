#pragma once
#include <vector>

#include "engine/physics/ContactPoint.hpp"

namespace nh {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// What OnCollisionEnter reports: the other side of a new contact.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    GameObject* gameObject = nullptr;  // its object
    Rigidbody* rigidbody = nullptr;  // the body it belongs to, if any
    Transform* transform = nullptr;
    // Velocity of the other body minus this one's, just before the step that made the contact (m/s).
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts;

    int contactCount() const { return int(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts.at(size_t(i)); }
};

}  // namespace nh
