#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Color.hpp"
#include "engine/render/Mesh.hpp"

namespace nh {

struct HumanLook;

// The smooth skinned body of the human figure, made in code: lofted sections along the torso
// and limbs whose joints blend two bones' weights (so elbows and knees bend smoothly), mitten
// hands with a thumb, a face (nose, brows, eyes, lips, ears) and a few hair shapes. Built in the
// figure root's space at rest, with the bones in HumanFigure::BoneNames order. Every vertex
// belongs to a region (skin, shirt, trousers...) that a paint colours.
class BodyMesh {
public:
    enum Region : uint8_t {
        Skin,
        Nose,
        Lips,
        EyeWhite,
        Pupil,
        Brow,
        Hair,
        Chest,
        Belly,
        Pelvis,
        Shoulder,
        UpperArm,
        LowerArm,
        Hand,
        Thigh,
        Knee,
        Shin,
        Foot,
        kRegionCount
    };
    using Paint = std::array<Color, kRegionCount>;
    enum class Kind { Male, Female, Robot };
    enum class HairStyle { None, Short, Long, Ponytail, Shaved };

    // Geometry with a region per vertex; colours are left to the paint.
    struct Shape {
        std::shared_ptr<Mesh> mesh;
        std::vector<uint8_t> regions;
    };
    // Made once per kind and detail (`low`: a few hundred triangles for far figures).
    static const Shape& Body(Kind kind, bool low);
    // Coarser still, for figures far off on a renderer that pays for every triangle.
    static const Shape& FarBody(Kind kind);
    static const Shape& HairShape(HairStyle style, bool low);

    // The colours of a look: shirt on the torso and upper arms, trousers on the legs, skin on
    // the head, forearms and hands, as the jointed figure wore them.
    static Paint PaintOf(const HumanLook& look);
    // The man's torso at height y above the feet (metres): half width, half depth and how far
    // forward its centre sits, so pieces can fit round it.
    struct Section {
        float rx, rz, z;
    };
    static Section TorsoSection(float y);
    // Bone index (HumanFigure::BoneNames order) by name, -1 if none.
    static int BoneIndex(const char* name);
};

}  // namespace nh
