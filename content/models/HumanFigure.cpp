#include "content/models/HumanFigure.hpp"

#include <memory>

#include "engine/anim/Skeleton.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace nh {

namespace {

// Body-part shapes are shared by every figure; only the materials differ.
struct Shapes {
    // Torso, hands and feet are rounded (a unit sphere scaled to the old box's size, so
    // outfit pieces made for the box still cover them).
    std::shared_ptr<Mesh> round = Mesh::Sphere(0.5f, 16, 12);
    std::shared_ptr<Mesh> shoulders = Mesh::Capsule(0.09f, 0.46f, 12);
    std::shared_ptr<Mesh> neck = Mesh::Cylinder(0.048f, 0.12f, 10);
    std::shared_ptr<Mesh> head = Mesh::Sphere(0.105f, 16, 12);
    std::shared_ptr<Mesh> hair = Mesh::Sphere(0.11f, 14, 10);
    std::shared_ptr<Mesh> nose = Mesh::Box({0.03f, 0.04f, 0.04f});
    std::shared_ptr<Mesh> eye = Mesh::Box({0.025f, 0.015f, 0.01f}, Color::FromBytes(20, 20, 25));
    std::shared_ptr<Mesh> upperArm = Mesh::Capsule(0.052f, 0.32f, 10);
    std::shared_ptr<Mesh> lowerArm = Mesh::Capsule(0.042f, 0.29f, 10);

    std::shared_ptr<Mesh> upperLeg = Mesh::Capsule(0.075f, 0.49f, 12);
    std::shared_ptr<Mesh> lowerLeg = Mesh::Capsule(0.058f, 0.46f, 10);

};

const Shapes& GetShapes() {
    static const Shapes shapes;
    return shapes;
}

Transform* Joint(const char* name, Transform* parent, const Vector3& localPosition) {
    Transform* t = GameObject::Create(name, parent)->transform();
    t->SetLocalPosition(localPosition);
    return t;
}

void Part(Transform* bone, const std::string& name, const std::shared_ptr<Mesh>& mesh,
          const std::shared_ptr<Material>& material, const Vector3& offset, const Vector3& euler = {},
          const Vector3& scale = Vector3::one()) {
    GameObject* go = GameObject::Create(name, bone);
    go->transform()->SetLocalPosition(offset);
    go->transform()->SetLocalEulerAngles(euler);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<MeshRenderer>(mesh, material);
}

void Socket(const char* name, Transform* bone, const Vector3& offset, const Vector3& euler = {}) {
    Transform* t = Joint(name, bone, offset);
    t->SetLocalEulerAngles(euler);
}

}  // namespace

Transform* HumanFigure::Build(GameObject& root, const HumanLook& look) {
    const Shapes& s = GetShapes();
    auto skin = Material::Create(look.skin);
    auto hair = Material::Create(look.hair);
    auto shirt = Material::Create(look.shirt);
    auto pants = Material::Create(look.pants);
    auto shoes = Material::Create(look.shoes);
    auto eyes = Material::Create(Color::white());

    Transform* hips = Joint(Hips, root.transform(), {0, kHipsHeight, 0});
    Part(hips, "PelvisMesh", s.round, pants, {0, 0.01f, 0}, {}, {0.33f, 0.22f, 0.21f});
    Socket(HipsSocket, hips, {0, 0, 0});

    Transform* spine = Joint(Spine, hips, {0, 0.1f, 0});
    Part(spine, "BellyMesh", s.round, shirt, {0, 0.1f, 0}, {}, {0.31f, 0.36f, 0.19f});
    Transform* chest = Joint(Chest, spine, {0, 0.22f, 0});
    Part(chest, "ChestMesh", s.round, shirt, {0, 0.1f, 0}, {}, {0.37f, 0.34f, 0.22f});
    Part(chest, "ShouldersMesh", s.shoulders, shirt, {0, 0.17f, 0}, {0, 0, 90});
    Socket(TorsoSocket, chest, {0, 0.1f, 0});
    Socket(BackSocket, chest, {0, 0.12f, -0.12f});

    Transform* neck = Joint(Neck, chest, {0, 0.24f, 0});
    Part(neck, "NeckMesh", s.neck, skin, {0, 0.04f, 0});
    Transform* head = Joint(Head, neck, {0, 0.07f, 0});
    Part(head, "HeadMesh", s.head, skin, {0, 0.1f, 0.005f}, {}, {0.92f, 1.1f, 1.0f});
    Part(head, "HairMesh", s.hair, hair, {0, 0.135f, -0.02f}, {-10, 0, 0}, {0.96f, 0.82f, 1.02f});
    Part(head, "NoseMesh", s.nose, skin, {0, 0.085f, 0.1f});
    Part(head, "LeftEyeMesh", s.eye, eyes, {-0.035f, 0.115f, 0.093f});
    Part(head, "RightEyeMesh", s.eye, eyes, {0.035f, 0.115f, 0.093f});
    Socket(HeadTopSocket, head, {0, 0.215f, 0});
    Socket(FaceSocket, head, {0, 0.1f, 0.105f});

    // Arms hang straight down at rest; +x is the figure's right.
    for (int side = -1; side <= 1; side += 2) {
        bool right = side > 0;
        Transform* upper = Joint(right ? RightUpperArm : LeftUpperArm, chest, {0.215f * side, 0.17f, 0});
        Part(upper, right ? "RightUpperArmMesh" : "LeftUpperArmMesh", s.upperArm, shirt, {0, -0.14f, 0});
        Transform* lower = Joint(right ? RightLowerArm : LeftLowerArm, upper, {0, -0.29f, 0});
        Part(lower, right ? "RightLowerArmMesh" : "LeftLowerArmMesh", s.lowerArm, skin, {0, -0.13f, 0});
        Transform* hand = Joint(right ? RightHand : LeftHand, lower, {0, -0.27f, 0});
        Part(hand, right ? "RightHandMesh" : "LeftHandMesh", s.round, skin, {0, -0.05f, 0}, {}, {0.075f, 0.11f, 0.05f});
        // Held items point their +z along the fingers' line when the forearm is raised forward.
        Socket(right ? RightHandGrip : LeftHandSocket, hand, {0, -0.07f, 0.015f}, {90, 0, 0});

        Transform* thigh = Joint(right ? RightUpperLeg : LeftUpperLeg, hips, {0.1f * side, -0.05f, 0});
        Part(thigh, right ? "RightUpperLegMesh" : "LeftUpperLegMesh", s.upperLeg, pants, {0, -0.21f, 0});
        Transform* shin = Joint(right ? RightLowerLeg : LeftLowerLeg, thigh, {0, -0.44f, 0});
        Part(shin, right ? "RightLowerLegMesh" : "LeftLowerLegMesh", s.lowerLeg, pants, {0, -0.2f, 0});
        Transform* foot = Joint(right ? RightFoot : LeftFoot, shin, {0, -0.43f, 0});
        Part(foot, right ? "RightFootMesh" : "LeftFootMesh", s.round, shoes, {0, -0.025f, 0.06f}, {}, {0.1f, 0.075f, 0.27f});
    }
    return hips;
}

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

const std::vector<std::string>& HumanFigure::PhoneCallBones() {
    static const std::vector<std::string> names = {Neck,     Head,          LeftUpperArm,  LeftLowerArm,
                                                   LeftHand, RightUpperArm, RightLowerArm, RightHand};
    return names;
}

Transform* HumanFigure::Find(const GameObject& root, const std::string& name) {
    return Skeleton::FindBone(root.transform(), name);
}

}  // namespace nh
