#pragma once
#include <memory>

#include "engine/ui/Graphic.hpp"
#include "engine/ui/Sprite.hpp"

namespace nh {

enum class ImageType {
    Simple,
    // 9-slice: the sprite's border keeps its size, the middle stretches (rounded panels).
    Sliced,
    // Only `fillAmount` of the picture is drawn (bars, gauges, cooldowns).
    Filled,
};

enum class FillMethod { Horizontal, Vertical, Radial360 };

// Where a fill starts, by method: Horizontal 0 left / 1 right; Vertical 0 bottom / 1 top;
// Radial360 0 bottom, 1 right, 2 top, 3 left.
enum FillOrigin : int {
    kFillOriginLeft = 0, kFillOriginRight = 1,
    kFillOriginBottom = 0, kFillOriginTop = 1,
    kFillOrigin360Bottom = 0, kFillOrigin360Right = 1, kFillOrigin360Top = 2, kFillOrigin360Left = 3,
};

// A sprite (or a plain colour when it has none) in the object's rectangle.
class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    // Radial fills go clockwise from the origin.
    bool fillClockwise = true;
    // Simple images keep the sprite's width to height, centred in the rectangle.
    bool preserveAspect = false;

    // Fraction drawn by a Filled image, 0 to 1.
    float fillAmount() const { return fillAmount_; }
    // Clamped to [0, 1]; NaN reads as 0.
    void SetFillAmount(float amount);

    void PopulateMesh(UIMesh& mesh, const Rect& pixels, float scale) override;
    const Texture* mainTexture() const override { return sprite ? sprite->texture.get() : nullptr; }

private:
    void AddSliced(UIMesh& mesh, const Rect& r, float scale, const Color& c, const Rect& uv) const;
    void AddFilled(UIMesh& mesh, const Rect& r, const Color& c, const Rect& uv) const;
    void AddRadial(UIMesh& mesh, const Rect& r, const Color& c, const Rect& uv) const;
    float fillAmount_ = 1;
};

}  // namespace nh
