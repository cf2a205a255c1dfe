#pragma once
#include <cstdint>
#include <functional>

#include "content/city/CityLayout.hpp"
#include "content/city/CityMeshBuffer.hpp"

namespace nh {

class Mesh;

// The street-level detail of the city, merged into the builder's chunk buffers so it costs no
// draws of its own: shop fronts with awnings and signs, balconies on the flats, street
// furniture along the kerbs (bins, hydrants, bus stops) and full tree crowns. Everything is
// placed by a hash of where it stands, so every build dresses the city the same way and the
// layout's random stream is left alone.
class CityDressing {
public:
    // The drawing buffer of the chunk at (x, z); its buffer of small dressing (left out far away
    // at low detail); the sign buffer (lit at night); the collision buffer of the chunk at (x, z)
    // on a layer.
    std::function<CityMeshBuffer&(float, float)> grain, detail, signs;
    std::function<CityMeshBuffer&(float, float, int)> solid;
    const Mesh* sphere = nullptr;    // unit diameter
    const Mesh* cylinder = nullptr;  // radius 1, height 2, centred
    const Mesh* lobe = nullptr;      // a coarser sphere for the crowns' side lobes
    const Mesh* trunk = nullptr;     // a coarser cylinder for the trunks

    explicit CityDressing(const CityLayout& layout) : L(layout) {}

    // Awnings and signs over the shop row, balconies on the flats: only on faces to a street.
    void Building(const nh::Building& b);
    // Bins, hydrants and bus stops in the gaps between the street lamps, at the kerb edge,
    // clear of the middle of the sidewalk where walkers go.
    void StreetFurniture();
    // A trunk and a crown of a few overlapping lobes, `height` metres tall.
    void Tree(const Vector3& base, float height, float radius, float yaw, const Color& leaves);

    // The sides (North, East, South, West) of a footprint that look onto a street across the sidewalk.
    void StreetSides(const CityRect& fp, bool sides[4]) const;

    // Metres from the kerb line to the middle of furniture, and the deepest a piece reaches.
    static constexpr float kFurnitureInset = 0.6f;
    static constexpr float kFurnitureReach = 1.45f;

private:
    const CityLayout& L;

    void ShopFront(Vector2 a, Vector2 b, Vector2 out, float base, uint32_t seed);
    void Balconies(Vector2 a, Vector2 b, Vector2 out, float base, float top, const Color& tint, uint32_t seed);
    void Bin(const Vector3& at, float yaw);
    void Hydrant(const Vector3& at);
    void BusStop(const Vector3& at, float yaw);
};

}  // namespace nh
