#pragma once
#include <memory>
#include <vector>

#include "content/models/BodyMesh.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"

namespace nh {

// Colours a worn piece lays on the body (a shirt on the torso and sleeves, trousers on the legs,
// a skin on the face and hands) and the hair it gives, while its object is active.
class BodyPaint : public Component {
public:
    struct Coat {
        BodyMesh::Region region;
        Color color;  // alpha 0: bare, the skin's colour (the knees below shorts)
    };
    std::vector<Coat> coats;
    int hairStyle = -1;  // a BodyMesh::HairStyle, or -1 to keep the figure's
    int layer = 0;       // higher layers are laid over lower ones (a jacket over a shirt)
    // A skin tone: on the trunk and thighs laid only where the figure's own look shows skin,
    // so a civilian's shirt and trousers keep their colour under a face that dresses the
    // player's bare body.
    bool onSkinOnly = false;
};

// Keeps a figure's one skinned mesh in step with what it wears: the body in its look's colours,
// the paints of the pieces worn, and the pieces' rigid parts on bones merged in (so a figure
// draws in one call, a second for glowing parts). Rebuilt when a piece is put on or taken off;
// figures that look alike share the mesh.
class SkinnedBody : public Behaviour {
public:
    BodyMesh::Kind kind = BodyMesh::Kind::Male;
    BodyMesh::HairStyle hair = BodyMesh::HairStyle::Short;
    BodyMesh::Paint paint{};
    Ref<SkinnedMeshRenderer> body;
    std::vector<Ref<Transform>> bones;  // HumanFigure::BoneNames order

    // Merges `part`'s mesh into the body on bone `bone` (its own renderer stops drawing); it is
    // worn while its object is active, and hidden under a piece of a higher layer that covers
    // its bone (a shirt's stripes under a jacket) when `owner` is the paint of its piece.
    void Attach(MeshRenderer* part, int bone, BodyPaint* owner = nullptr);
    void AddPaint(BodyPaint* paint);
    void MarkDirty() { dirty_ = true; }
    bool dirty() const { return dirty_; }
    // Builds the merged mesh now.
    void Rebuild();
    void Awake() override;
    void LateUpdate() override;

private:
    struct Part {
        Ref<MeshRenderer> renderer;
        int bone;
        Ref<BodyPaint> owner;
    };
    std::vector<Part> parts_;
    std::vector<Ref<BodyPaint>> paints_;
    bool dirty_ = true;
};

}  // namespace nh
