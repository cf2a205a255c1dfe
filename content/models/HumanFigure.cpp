/*
 * Builds the human figure as a tree of joints with sockets hanging from them, then binds one
 * skinned mesh to those joints. Build creates the whole tree before it looks the bones up by name
 * through Find, and hands the same list to the renderer and to the SkinnedBody on the root. Merge
 * later relies on that SkinnedBody to take worn parts into the body, choosing the bone by walking
 * up the part's parents. The name lists are made on first use and shared by reference afterwards.
 */
#include "content/models/HumanFigure.hpp"

#include <memory>

#include "engine/anim/Skeleton.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "content/models/SkinnedBody.hpp"

namespace nh {

namespace {

Transform* Joint(const char* name, Transform* parent, const Vector3& localPosition) {
    Transform* t = GameObject::Create(name, parent)->transform();
    t->SetLocalPosition(localPosition);
    return t;
}

void Socket(const char* name, Transform* bone, const Vector3& offset, const Vector3& euler = {}) {
    Transform* t = Joint(name, bone, offset);
    t->SetLocalEulerAngles(euler);
}

}  // namespace

// Offsets are metres from the parent joint, so heights add up along a chain: 0.98 + 0.1 + 0.22 +
// 0.24 + 0.07 + 0.215 puts the head top at 1.825. Changing one offset moves everything below it in
// the tree.
Transform* HumanFigure::Build(GameObject& root, const HumanLook& look) {
    // The body comes first among the children, so a search for the figure's renderer finds it.
    GameObject* skinObject = GameObject::Create("BodySkin", root.transform());
    skinObject->layer = root.layer;

    Transform* hips = Joint(Hips, root.transform(), {0, kHipsHeight, 0});
    Socket(HipsSocket, hips, {0, 0, 0});
    Transform* spine = Joint(Spine, hips, {0, 0.1f, 0});
    Transform* chest = Joint(Chest, spine, {0, 0.22f, 0});
    Socket(TorsoSocket, chest, {0, 0.1f, 0});
    Socket(BackSocket, chest, {0, 0.12f, -0.12f});
    Transform* neck = Joint(Neck, chest, {0, 0.24f, 0});
    Transform* head = Joint(Head, neck, {0, 0.07f, 0});
    Socket(HeadTopSocket, head, {0, 0.215f, 0});
    Socket(FaceSocket, head, {0, 0.1f, 0.105f});

    // Arms hang straight down at rest; +x is the figure's right.
    for (int side = -1; side <= 1; side += 2) {
        bool right = side > 0;
        Transform* upper = Joint(right ? RightUpperArm : LeftUpperArm, chest, {0.215f * side, 0.17f, 0});
        Transform* lower = Joint(right ? RightLowerArm : LeftLowerArm, upper, {0, -0.29f, 0});
        Transform* hand = Joint(right ? RightHand : LeftHand, lower, {0, -0.27f, 0});
        // Held items point their +z along the fingers' line when the forearm is raised forward.
        Socket(right ? RightHandGrip : LeftHandSocket, hand, {0, -0.07f, 0.015f}, {90, 0, 0});
        // Down the leg, 0.98 - 0.05 - 0.44 - 0.43 leaves the foot joint 0.06 above the ground, so
        // the hips height and leg lengths must change together.
        Transform* thigh = Joint(right ? RightUpperLeg : LeftUpperLeg, hips, {0.1f * side, -0.05f, 0});
        Transform* shin = Joint(right ? RightLowerLeg : LeftLowerLeg, thigh, {0, -0.44f, 0});
        Joint(right ? RightFoot : LeftFoot, shin, {0, -0.43f, 0});
    }

    auto* skin = skinObject->AddComponent<SkinnedMeshRenderer>();
    auto* body = root.AddComponent<SkinnedBody>();
    body->kind = look.kind;
    body->hair = look.hairStyle;
    body->paint = BodyMesh::PaintOf(look);
    body->body = skin;
    // Both lists follow BoneNames order, so an index means the same bone in either. The joints
    // must already exist here, or Find would put null in the lists.
    for (const std::string& n : BoneNames()) {
        Transform* b = Find(root, n);
        skin->bones.push_back(b);
        body->bones.push_back(b);
    }
    skin->materials.push_back(Material::Create(Color::white()));
    // Far figures draw the light mesh; shadows are left to the near ones.
    skin->lodDistance = 18;
    skin->shadowDistance = 30;
    // Runs last, once the kind, hair, paint, renderer and bones it may draw on are all set.
    body->Rebuild();
    return hips;
}

bool HumanFigure::Merge(GameObject& root, MeshRenderer* part, BodyPaint* owner) {
    auto* body = root.GetComponent<SkinnedBody>();
    if (!body || !part) return false;
    // The nearest bone above the part wins, starting with the part's own object; names without a
    // bone index, such as plain holders, are stepped over. The root itself is not tested.
    for (Transform* t = part->transform(); t && t != root.transform(); t = t->parent()) {
        int bone = BodyMesh::BoneIndex(t->gameObject()->name.c_str());
        if (bone < 0) continue;
        body->Attach(part, bone, owner);
        return true;
    }
    return false;
}

// Each parent stands before its children.
const std::vector<std::string>& HumanFigure::BoneNames() {
    static const std::vector<std::string> names = {
        Hips,         Spine,    Chest,         Neck,          Head,      LeftUpperArm,
        LeftLowerArm, LeftHand, RightUpperArm, RightLowerArm, RightHand, LeftUpperLeg,
        LeftLowerLeg, LeftFoot, RightUpperLeg, RightLowerLeg, RightFoot};
    return names;
}

const std::vector<std::string>& HumanFigure::SocketNames() {
    static const std::vector<std::string> names = {HeadTopSocket, FaceSocket,     TorsoSocket,  HipsSocket,
                                                   BackSocket,    LeftHandSocket, RightHandGrip};
    return names;
}

const std::vector<std::string>& HumanFigure::UpperBodyBones() {
    static const std::vector<std::string> names = {Spine,         Chest,        Neck,     Head,
                                                   LeftUpperArm,  LeftLowerArm, LeftHand, RightUpperArm,
                                                   RightLowerArm, RightHand};
    return names;
}

// Unlike UpperBodyBones this leaves out Spine and Chest, so the torso stays with whatever else
// moves it.
const std::vector<std::string>& HumanFigure::PhoneCallBones() {
    static const std::vector<std::string> names = {Neck,     Head,          LeftUpperArm,  LeftLowerArm,
                                                   LeftHand, RightUpperArm, RightLowerArm, RightHand};
    return names;
}

Transform* HumanFigure::Find(const GameObject& root, const std::string& name) {
    return Skeleton::FindBone(root.transform(), name);
}

}  // namespace nh
