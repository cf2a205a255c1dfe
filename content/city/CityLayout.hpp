#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "content/city/CityPlace.hpp"
#include "content/city/CityRect.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/render/Color.hpp"

namespace nh {

enum class District : uint8_t {
    Downtown,
    Midtown,
    Residential,
    Suburb,
    Park,
    Industrial,
    BuildingSite,
    Harbour,
    Quay,
    Military,
    Riverside,
    Police,
    Parking,
};
const char* DistrictName(District d);

// Arms of a junction, clockwise from north (+z).
enum Arm : int { North = 0, East = 1, South = 2, West = 3 };

// The street lamps along a kerb `len` long: how many, and the step between them from 10 m in
// at one end (the furniture stands half way between two).
struct KerbLamps {
    int count;
    float step;
};
KerbLamps LampsAlong(float len);

// One kerb of a block, facing the road on `side`: it runs along x (north and south) or z from
// a0 to a1, and what stands on it faces the road with `yaw`.
struct KerbSide {
    CityRect kerb;
    int side;
    bool alongX;
    float a0, a1;
    float yaw;
    float length() const { return a1 - a0; }
    // The ground point `a` along the kerb, `inset` metres in from its edge (y is left 0).
    Vector3 At(float a, float inset) const;
};
KerbSide KerbSideOf(const CityRect& kerb, int side);

struct RoadSegment {
    int from = -1, to = -1;  // junction indices; `from` is the west or south end
    bool alongX = true;      // runs east-west
    int lanesPerSide = 1;
    float width = 8;         // kerb to kerb, metres
    bool bridge = false;
};

struct Junction {
    Vector2 position;  // x, z
    int arm[4] = {-1, -1, -1, -1};  // segment per arm
    float halfX = 4, halfZ = 4;     // half size of the shared square
    bool signals = false;
    int armCount() const { return (arm[0] >= 0) + (arm[1] >= 0) + (arm[2] >= 0) + (arm[3] >= 0); }
};

enum class RoofKind : uint8_t { Flat, Pitched, Helipad, Sawtooth };

struct Building {
    CityRect footprint;
    float height = 10;
    int style = 0;        // facade column of the upper floors
    int groundStyle = 5;  // facade column of the ground floor
    Color tint{1, 1, 1, 1};
    RoofKind roof = RoofKind::Flat;
    District district = District::Midtown;
    // A narrower tower on a podium: its footprint and full height (podium up to `height`).
    bool hasTower = false;
    CityRect tower;
    float towerHeight = 0;
    float TopHeight() const { return hasTower ? towerHeight : height; }
    CityRect TopRect() const { return hasTower ? tower : footprint; }
};

enum class PropKind : uint8_t {
    Tree,
    Conifer,
    Lamp,
    Bench,
    Container,
    Crate,
    Bollard,
    Crane,
    Fountain,
    Sandbags,
    Watchtower,
    RoofUnit,
    Hedge,
    Barrier,
    Pallet,
};

struct Prop {
    PropKind kind = PropKind::Tree;
    Vector3 position;   // base, world metres
    float yaw = 0;      // degrees about y
    Vector3 size{1, 1, 1};
    Color color{1, 1, 1, 1};
};

// A fence along a straight line, metal mesh on posts.
struct Fence {
    Vector2 a, b;
    float height = 3;
    bool wall = false;  // solid concrete instead of mesh
};

// Ground patch inside a block: what the surface is made of.
enum class Surface : uint8_t { Paving, Grass, Dirt, Asphalt, Concrete, Wood };

struct GroundPatch {
    CityRect rect;
    Surface surface = Surface::Paving;
    float y = 0.15f;     // top height
    bool walkable = true;
};

struct CityBlock {
    int col = 0, row = 0;
    CityRect kerb;       // outer edge at the road kerbs (or the city edge)
    District district = District::Midtown;
    bool road[4] = {false, false, false, false};  // a road runs along the side (N, E, S, W)
};

// A parking bay or road marking painted on a surface.
struct Marking {
    CityRect rect;
    float y = 0.02f;
    Color color{0.95f, 0.95f, 0.92f, 1};
};

// The whole plan of the city, as data. Generated deterministically from the seed and
// built into scene objects by CityBuilder.
struct CityLayout {
    static constexpr float kLaneWidth = 3.5f;
    static constexpr float kSidewalk = 4.0f;
    static constexpr float kKerb = 0.15f;
    static constexpr float kWaterLevel = -1.2f;
    // The city's square, the river's banks and the sea's northern edge (the quay), metres.
    static constexpr float kCityMin = -500, kCityMax = 500;
    static constexpr float kRiverMinX = -262, kRiverMaxX = -218;
    static constexpr float kSeaMaxZ = -440;

    // `region` limits what is kept (the full city when it covers everything).
    static CityLayout Generate(uint64_t seed, const CityRect& region = CityRect::Full());

    uint64_t seed = 0;
    CityRect bounds;  // the city's extent
    std::vector<Junction> junctions;
    std::vector<RoadSegment> segments;
    std::vector<CityBlock> blocks;
    std::vector<GroundPatch> ground;
    std::vector<Building> buildings;
    std::vector<Prop> props;
    std::vector<Fence> fences;
    std::vector<Marking> markings;
    std::vector<CityRect> water;       // water surfaces (river, harbour basin)
    std::vector<float> waterBed;       // bed height of each water rect
    std::vector<CityRect> piers;       // wooden decks over the water
    std::vector<CityRect> bridges;     // road decks over the water
    std::vector<CityRect> channels;    // sunk river banks: no ground here
    std::vector<CityPlace> places;

    Vector2 SegmentStart(int s) const;  // centre of the `from` junction
    Vector2 SegmentEnd(int s) const;
    // The place of that name, or null.
    const CityPlace* FindPlace(const std::string& name) const;
    // A point inside a building footprint (with `margin` metres around it).
    bool InsideBuilding(float x, float z, float margin = 0) const;
    // A point over water (river, harbour) and not on a pier or bridge.
    bool OverWater(float x, float z) const;
};

}  // namespace nh
