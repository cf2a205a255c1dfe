#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/render/Color.hpp"
#include "engine/render/Mesh.hpp"

namespace nh {

// The painted shell of a car, lofted through rounded cross-sections from the tail to the nose:
// boot, bonnet and roof lines from side-view curves, corners rounded in plan, the sides swelling a
// little, the roof drawn in over the glass, wheel arches cut round each wheel with a flared lip.
// Metres, the car's own space (y up, z forward, origin on the ground under its middle).
//
// The car's paint shader reads what each part is made of from the vertex alpha, so the paint, the
// glass and the trim of a car draw in one call: see `kPaintAlpha`, `kGlassAlpha`, `kTrimAlpha`.
struct CarBodyShape {
    // (z, y) from the tail to the nose: the top of the lower body (boot deck, waist, bonnet).
    std::vector<Vector2> belt;
    // (z, y) from the tail to the nose: the roof over the glass (rear window, roof, windscreen).
    // Where it is lower than `belt` or off its ends, the body has no glasshouse.
    std::vector<Vector2> roof;
    float sill = 0.3f;         // bottom of the body
    float width = 1.8f;        // at the widest
    float tumblehome = 0.16f;  // the roof's edge is this much nearer the middle than the waist, each side
    float shoulder = 0.08f;    // radius of the edge where the sides meet the deck and the glass
    float cornerPlan = 0.35f;  // radius of the four corners seen from above
    float endRound = 0.18f;    // the nose and tail roll under and over within this length
    float bulge = 0.03f;       // how far the sides swell out between sill and waist
    float crown = 0.03f;       // how far bonnet, boot and roof rise toward the middle
    // Wheel centres along z, their height and radius; the arches clear them by `archGap`.
    std::vector<float> wheelZ;
    float wheelY = 0.34f, wheelRadius = 0.34f, archGap = 0.07f;
    float trackWidth = 1.56f, wheelWidth = 0.24f;
    // The lip round each arch: matte trim (a flared plastic arch) or the paint.
    bool trimArches = true;
    // z ranges of the side windows and of the glass in the top (windscreen, rear window).
    std::vector<std::pair<float, float>> sideGlass, topGlass;
    // z of the door shut lines.
    std::vector<float> doorSeams;
    Color paint = Color::white();
    Color glass = Color::FromBytes(24, 34, 48);
    Color trim = Color::FromBytes(30, 31, 34);
};

class CarBody {
public:
    static constexpr float kPaintAlpha = 1.0f;  // painted metal under a clear coat
    static constexpr float kGlassAlpha = 0.5f;  // tinted glass that mirrors the sky
    static constexpr float kTrimAlpha = 0.0f;   // matte rubber and plastic
    static Color Paint(Color c) { return WithAlpha(c, kPaintAlpha); }
    static Color Glass(Color c) { return WithAlpha(c, kGlassAlpha); }
    static Color Trim(Color c) { return WithAlpha(c, kTrimAlpha); }

    explicit CarBody(CarBodyShape shape);

    // The shell, the arch lips and the wheel-well liners.
    std::shared_ptr<Mesh> Build() const;

    // A thin painted strip lying on the side (x > 0 on `side` 1, x < 0 on -1) between heights y0
    // and y1 and along z0..z1 (liveries, stripes), `lift` metres off the paint (a strip on a strip
    // stands further out), or on the top between x0 and x1.
    std::shared_ptr<Mesh> SideDecal(int side, float z0, float z1, float y0, float y1, const Color& color,
                                    float lift = 0.008f) const;
    std::shared_ptr<Mesh> TopDecal(float z0, float z1, float x0, float x1, const Color& color) const;

    // The surface height of the top at (x, z), the side's x at (y, z), and the ends of the body.
    float TopAt(float x, float z) const;
    float SideAt(float y, float z) const;
    float HalfWidthAt(float z) const;
    float BeltAt(float z) const;
    float RoofAt(float z) const;  // the top of the glasshouse, or the belt where there is none
    float SillAt(float z) const;
    float rearZ() const { return rearZ_; }
    float frontZ() const { return frontZ_; }
    // How far the nose (or tail) stands at x across, after the corners are rounded off.
    float EndAt(float x, bool front) const;

private:
    enum Band { Under, Sill, Side, Shoulder, BeltTrim, Window, Rail, RoofEdge, Roof };
    struct Ring {
        float z = 0;
        std::vector<Vector2> p;  // the right half, bottom middle to top middle
    };
    static Color WithAlpha(Color c, float a) {
        c.a = a;
        return c;
    }
    Ring Section(float z) const;
    Color BandColor(Band band, float z) const;
    std::vector<float> Stations() const;
    std::vector<float> DecalStations(float z0, float z1) const;

    CarBodyShape s_;
    float rearZ_ = 0, frontZ_ = 0;
};

}  // namespace nh
