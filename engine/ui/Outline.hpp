#pragma once
#include "engine/ui/Shadow.hpp"

namespace nh {

// A Shadow on all sides: eight offset copies around the graphic.
class Outline : public Shadow {
public:
    Outline() { effectDistance = {1, 1}; }
    void ModifyMesh(UIMesh& mesh, float scale) override;
};

}  // namespace nh
