#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/render/Color.hpp"
#include "engine/ui/UIMesh.hpp"

namespace nh {

// Draws a copy of the object's graphic beneath it, offset, in one colour, so text and icons
// stay readable over a busy city.
class Shadow : public Behaviour {
public:
    Color effectColor{0, 0, 0, 0.5f};
    // Canvas units; y up (the default throws the shadow down and right).
    Vector2 effectDistance{1, -1};
    // Multiply the copy's alpha by the graphic's own vertex alpha.
    bool useGraphicAlpha = true;

    // Adds the copies in front of the graphic's own quads; `scale` is pixels per canvas unit.
    virtual void ModifyMesh(UIMesh& mesh, float scale);

protected:
    void AppendCopy(UIMesh& mesh, size_t count, Vector2 offsetPixels) const;
};

}  // namespace nh
