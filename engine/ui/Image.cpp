/*
 * Turns an image's rectangle into coloured, textured quads. PopulateMesh fits the rectangle to the
 * sprite if asked, then hands it to the plain, nine-slice or filled path; AddFilled passes radial
 * fills on to AddRadial. Screen y grows upwards while texture v grows downwards from the top edge,
 * and every path has to keep the two matched.
 */
#include "engine/ui/Image.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace nh {

namespace {

// Texture coordinates of a screen point inside `r` (uv.y at the top edge).
Vertex2D At(const Rect& r, const Rect& uv, Vector2 p, const Color& c) {
    // A side with no length yields 0 instead of a division by zero. In a rectangle from y 0 to
    // 100, a point at y 25 gets v 0.75.
    float u = r.width > 0 ? (p.x - r.x) / r.width : 0;
    float v = r.height > 0 ? (r.yMax() - p.y) / r.height : 0;
    return {p, {uv.x + u * uv.width, uv.y + v * uv.height}, c};
}

}  // namespace

// NaN is tested first because clamp would hand it straight back.
void Image::SetFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0 : std::clamp(amount, 0.0f, 1.0f); }

void Image::PopulateMesh(UIMesh& mesh, const Rect& pixels, float scale) {
    Color c = drawColor();
    Rect uv = sprite ? sprite->uvRect() : Rect{0, 0, 1, 1};
    Rect r = pixels;
    // Filled images are fitted too; sliced ones are left out because their middle is meant to
    // stretch.
    if (preserveAspect && sprite && sprite->width() > 0 && sprite->height() > 0 && type != ImageType::Sliced) {
        float aspect = float(sprite->width()) / float(sprite->height());
        // A 200 by 100 sprite has aspect 2. In a 300 by 100 rectangle it becomes 200 wide and
        // moves right by 50; in a 100 by 100 one it becomes 50 high and moves up by 25.
        if (r.width / std::max(r.height, 1e-6f) > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) / 2;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) / 2;
            r.height = h;
        }
    }
    switch (type) {
        case ImageType::Simple: mesh.AddRect(r, c, uv); break;
        case ImageType::Sliced: AddSliced(mesh, r, scale, c, uv); break;
        case ImageType::Filled: AddFilled(mesh, r, c, uv); break;
    }
}

void Image::AddSliced(UIMesh& mesh, const Rect& r, float scale, const Color& c, const Rect& uv) const {
    if (!sprite || !sprite->texture) {
        mesh.AddRect(r, c, uv);
        return;
    }
    const SpriteBorder& b = sprite->border;
    float tw = float(sprite->width()), th = float(sprite->height());
    float k = scale / sprite->pixelsPerUnit;
    // Screen sizes of the borders, shrunk together when the rectangle is smaller than they are.
    float l = b.left * k, rr = b.right * k, bo = b.bottom * k, t = b.top * k;
    // Borders of 30 and 10 in a width of 20 are halved to 15 and 5, so they meet without crossing.
    // Their texture spans stay whole, so the corners are squeezed and not cut.
    if (l + rr > r.width && l + rr > 0) {
        float s = r.width / (l + rr);
        l *= s;
        rr *= s;
    }
    if (bo + t > r.height && bo + t > 0) {
        float s = r.height / (bo + t);
        bo *= s;
        t *= s;
    }
    float xs[4] = {r.x, r.x + l, r.xMax() - rr, r.xMax()};
    float ys[4] = {r.yMax(), r.yMax() - t, r.y + bo, r.y};  // top to bottom
    float us[4] = {uv.x, uv.x + uv.width * b.left / tw, uv.xMax() - uv.width * b.right / tw, uv.xMax()};
    float vs[4] = {uv.y, uv.y + uv.height * b.top / th, uv.yMax() - uv.height * b.bottom / th, uv.yMax()};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // A missing border or a used-up middle leaves a cell without area, which adds no quad.
            if (xs[i + 1] - xs[i] <= 0 || ys[j] - ys[j + 1] <= 0) continue;
            mesh.AddQuad({{xs[i], ys[j]}, {us[i], vs[j]}, c}, {{xs[i + 1], ys[j]}, {us[i + 1], vs[j]}, c},
                         {{xs[i + 1], ys[j + 1]}, {us[i + 1], vs[j + 1]}, c},
                         {{xs[i], ys[j + 1]}, {us[i], vs[j + 1]}, c});
        }
}

void Image::AddFilled(UIMesh& mesh, const Rect& r, const Color& c, const Rect& uv) const {
    float f = fillAmount_;
    if (f <= 0) return;
    if (fillMethod == FillMethod::Radial360) {
        AddRadial(mesh, r, c, uv);
        return;
    }
    Rect part = r;
    if (fillMethod == FillMethod::Horizontal) {
        // With fill 0.25, a 200 wide rectangle at x 0 keeps 50 pixels, starting at x 150 when
        // filled from the right.
        part.width = r.width * f;
        if (fillOrigin == kFillOriginRight) part.x = r.xMax() - part.width;
    } else {
        part.height = r.height * f;
        if (fillOrigin == kFillOriginTop) part.y = r.yMax() - part.height;
    }
    // Taking the texture coordinates at the part's own corners crops the picture instead of
    // squeezing it into the part.
    Vertex2D tl = At(r, uv, {part.x, part.yMax()}, c), br = At(r, uv, {part.xMax(), part.y}, c);
    mesh.AddRect(part, c, {tl.uv.x, tl.uv.y, br.uv.x - tl.uv.x, br.uv.y - tl.uv.y});
}

void Image::AddRadial(UIMesh& mesh, const Rect& r, const Color& c, const Rect& uv) const {
    constexpr float kPi = 3.14159265358979f;
    const float hw = r.width / 2, hh = r.height / 2;
    if (hw <= 0 || hh <= 0) return;
    const Vector2 centre{r.x + hw, r.y + hh};
    static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left; y up
    const float start = kStart[std::clamp(fillOrigin, 0, 3)] * kPi / 180;
    const float sweep = fillAmount_ * 2 * kPi;
    // Angles grow counterclockwise with y up, so a clockwise fill runs negative.
    const float dir = fillClockwise ? -1.0f : 1.0f;

    // Break the sweep at the rectangle's corners so each wedge ends on one edge.
    std::vector<float> steps{0, sweep};
    const float corner = std::atan2(hh, hw);
    // Each corner is tried a turn earlier and later, as the sweep may cross the angle wrap. A
    // square half filled clockwise from the bottom gets breaks at 45 and 135 degrees, giving three
    // wedges.
    for (float a : {corner, kPi - corner, kPi + corner, 2 * kPi - corner}) {
        for (float k = -1; k <= 1; ++k) {
            float s = dir * (a + k * 2 * kPi - start);
            if (s > 0 && s < sweep) steps.push_back(s);
        }
    }
    std::sort(steps.begin(), steps.end());
    auto edgePoint = [&](float s) {
        float a = start + dir * s;
        float dx = std::cos(a), dy = std::sin(a);
        // The ray stops at the nearer of the vertical and horizontal sides; a direction parallel
        // to a pair of sides gets a huge distance, so the other pair wins.
        float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f,
                           std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f);
        return Vector2{centre.x + dx * t, centre.y + dy * t};
    };
    Vertex2D vc = At(r, uv, centre, c);
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        if (steps[i + 1] - steps[i] < 1e-6f) continue;
        // The centre is given twice, which reduces the quad to a triangle.
        mesh.AddQuad(vc, vc, At(r, uv, edgePoint(steps[i]), c), At(r, uv, edgePoint(steps[i + 1]), c));
    }
}

}  // namespace nh
