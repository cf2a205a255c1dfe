#pragma once
#include <memory>

#include "engine/math/Vector2.hpp"
#include "engine/ui/Graphic.hpp"

namespace nh {

class Texture;

// The round window of the mini-map: the part of the map texture round `centre` (world x, z)
// `radius` metres out, turned so that `heading` (degrees, 0 = north) points up.
class MiniMapView : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    // World rectangle the texture covers.
    Vector2 worldMin{-500, -500}, worldMax{500, 500};
    Vector2 centre{0, 0};
    float radius = 120;
    float heading = 0;
    int segments = 48;

    void PopulateMesh(UIMesh& mesh, const Rect& pixels, float scale) override;
    const Texture* mainTexture() const override { return texture.get(); }
};

}  // namespace nh
