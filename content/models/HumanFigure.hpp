#pragma once
#include <string>
#include <vector>

#include "content/models/BodyMesh.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/Color.hpp"

namespace nh {

class BodyPaint;
class MeshRenderer;

// Colours of one person's body and clothes.
struct HumanLook {
    Color skin = Color::FromBytes(222, 170, 130);
    Color hair = Color::FromBytes(45, 32, 24);
    Color shirt = Color::FromBytes(60, 110, 190);
    Color pants = Color::FromBytes(45, 48, 60);
    Color shoes = Color::FromBytes(30, 28, 28);
    BodyMesh::Kind kind = BodyMesh::Kind::Male;
    BodyMesh::HairStyle hairStyle = BodyMesh::HairStyle::Short;
};

// The human figure shared by every character: a skeleton of named bones (all
// at rest with no rotation, so clips key plain Euler angles) bending one smooth
// skinned body (child "BodySkin", with a SkinnedBody on the root that merges
// what it wears into it), about 1.8 m tall, feet on y = 0 and facing +z.
// Sockets are empty child transforms that outfit pieces and held weapons are
// parented to.
class HumanFigure {
public:
    // Bone names.
    static constexpr const char* Hips = "Hips";
    static constexpr const char* Spine = "Spine";
    static constexpr const char* Chest = "Chest";
    static constexpr const char* Neck = "Neck";
    static constexpr const char* Head = "Head";
    static constexpr const char* LeftUpperArm = "LeftUpperArm";
    static constexpr const char* LeftLowerArm = "LeftLowerArm";
    static constexpr const char* LeftHand = "LeftHand";
    static constexpr const char* RightUpperArm = "RightUpperArm";
    static constexpr const char* RightLowerArm = "RightLowerArm";
    static constexpr const char* RightHand = "RightHand";
    static constexpr const char* LeftUpperLeg = "LeftUpperLeg";
    static constexpr const char* LeftLowerLeg = "LeftLowerLeg";
    static constexpr const char* LeftFoot = "LeftFoot";
    static constexpr const char* RightUpperLeg = "RightUpperLeg";
    static constexpr const char* RightLowerLeg = "RightLowerLeg";
    static constexpr const char* RightFoot = "RightFoot";

    // Socket names.
    static constexpr const char* HeadTopSocket = "HeadTopSocket";
    static constexpr const char* FaceSocket = "FaceSocket";
    static constexpr const char* TorsoSocket = "TorsoSocket";
    static constexpr const char* HipsSocket = "HipsSocket";
    static constexpr const char* BackSocket = "BackSocket";
    static constexpr const char* LeftHandSocket = "LeftHandSocket";
    static constexpr const char* RightHandGrip = "RightHandGrip";

    // Height of the hips joint above the feet at rest, metres.
    static constexpr float kHipsHeight = 0.98f;

    // Builds the skeleton and body under `root` (the character's object).
    // Returns the hips bone.
    static Transform* Build(GameObject& root, const HumanLook& look = {});
    static const std::vector<std::string>& BoneNames();
    static const std::vector<std::string>& SocketNames();
    // Bones the upper-body shooting layer moves.
    static const std::vector<std::string>& UpperBodyBones();
    // Bones of the arms and head, for the phone-call layer.
    static const std::vector<std::string>& PhoneCallBones();
    // Wears `part` (a mesh renderer under one of the figure's bones) as part of the body's one
    // mesh; false when `root` is no built figure or the part is on no bone.
    // `owner`: the paint of the piece it belongs to (SkinnedBody::Attach).
    static bool Merge(GameObject& root, MeshRenderer* part, BodyPaint* owner = nullptr);
    // A bone or socket of a built figure, or null.
    static Transform* Find(const GameObject& root, const std::string& name);
};

}  // namespace nh
