/*
 * Stores each pose relative to the parent and derives the world pose on demand. Setters write
 * local values and call MarkDirty, which flags the subtree; world getters call UpdateWorld, which
 * recomputes from the parent down and clears the flag. World setters first convert into the
 * parent's space. The rule that everything below a dirty transform is dirty too holds this
 * together, so code that changes a local value or a parent link must end in MarkDirty.
 */
#include "engine/core/Transform.hpp"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.hpp"

namespace nh {

Transform::~Transform() = default;

void Transform::MarkDirty() {
    // Already dirty: so is everything below it (cleaning a transform cleans its ancestors
    // first), and no one has read its version since the last bump (reading cleans it). A
    // figure posing bone after bone from the hips out marks each subtree once, not per bone.
    if (worldDirty_) return;
    worldDirty_ = true;
    ++version_;
    for (Transform* c : children_) c->MarkDirty();
}

uint32_t Transform::version() const {
    // Cleans first so that the next change counts again: two moves after a read raise the version
    // once, and reading it rearms the counter. Without this, a move following the read would go
    // unnoticed.
    UpdateWorld();
    return version_;
}

void Transform::UpdateWorld() const {
    if (!worldDirty_) return;
    if (parent_) {
        // Fetching the matrix also brings the parent up to date, which is why its worldRotation_
        // can be read directly below.
        const Matrix4x4& pm = parent_->localToWorldMatrix();
        worldPosition_ = pm.MultiplyPoint3x4(localPosition_);
        worldRotation_ = (parent_->worldRotation_ * localRotation_).normalized();
        world_ = pm * Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        world_ = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    }
    worldDirty_ = false;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return world_;
}

Vector3 Transform::position() const {
    UpdateWorld();
    return worldPosition_;
}

Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

// Multiplies scales axis by axis and ignores rotation, so under a rotated parent with uneven scale
// it is an approximation.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
    return s;
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& q) {
    SetLocalRotation(parent_ ? (Quaternion::Inverse(parent_->rotation()) * q).normalized() : q.normalized());
}

// Each conversion depends on the parent alone, so the order of the two calls does not matter.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = q.normalized();
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Refuse cycles: a transform cannot go under its own descendant.
    for (Transform* p = newParent; p; p = p->parent_)
        if (p == this) return;
    // The world pose is read before relinking, while the old parent still defines it. Reading it
    // also cleans this transform, so the MarkDirty at the end does not return early.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(wp);
            localRotation_ = (Quaternion::Inverse(parent_->rotation()) * wr).normalized();
            Vector3 ps = parent_->lossyScale();
            // A world scale of 2 under a parent scale of 4 becomes 0.5. An axis the parent
            // flattens to 0 has no quotient and gets 0.
            localScale_ = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0};
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    MarkDirty();
    if (GameObject* go = gameObject()) go->OnParentChanged();
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= int(children_.size())) return nullptr;
    return children_[size_t(index)];
}

// For "arm/hand" the first pass matches "arm" and strips four characters, and the second matches
// "hand". The first child with a matching name wins at each level, without going back to try a
// namesake. An empty path gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject() && c->gameObject()->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

// A transform without a parent reports 0.
int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return int(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& v = parent_->children_;
    std::erase(v, this);
    // The index counts positions after removal: moving A to 1 in A, B, C leaves B, C and then
    // gives B, A, C. Sibling order does not affect the pose, so nothing is marked dirty.
    index = std::clamp(index, 0, int(v.size()));
    v.insert(v.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // The full count is one past the last slot once this child is removed, and the clamp brings it
    // back to the end.
    if (parent_) SetSiblingIndex(int(parent_->children_.size()));
}

// A transform counts as a child of itself; null gives false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::DetachChildren() {
    // SetParent erases from children_, so the loop needs its own copy.
    auto copy = children_;
    for (Transform* c : copy) c->SetParent(nullptr, true);
}

void Transform::Translate(const Vector3& delta, Space space) {
    SetPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(const Vector3& euler, Space space) {
    Quaternion e = Quaternion::Euler(euler);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the world case multiplies on
        // the left of the world rotation.
        SetLocalRotation(localRotation_ * e);
    } else {
        SetRotation(e * rotation());
    }
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * q);
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    // Turning 180 degrees about Y around (1, 0, 0) takes an object at (3, 0, 0) to (-1, 0, 0): its
    // offset of 2 becomes -2.
    Vector3 p = point + q * (position() - point);
    SetPosition(p);
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 d = worldPoint - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::LookAt(const Transform* target, const Vector3& worldUp) {
    if (target) LookAt(target->position(), worldUp);
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }

// Inverts the matrix on each call; for many points, take worldToLocalMatrix once and reuse it.
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return localToWorldMatrix().Inverse().MultiplyPoint3x4(p);
}

// Applies rotation and scale but no translation, while TransformDirection only rotates.
Vector3 Transform::TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return localToWorldMatrix().Inverse().MultiplyVector(v);
}

}  // namespace nh
