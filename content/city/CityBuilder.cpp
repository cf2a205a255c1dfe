/*
 * Turns a generated CityLayout into engine objects: the plan becomes drawn meshes, colliders,
 * navmesh sources, traffic lanes, walking paths and place markers. CityBuilder::Build runs the
 * steps of a local Builder in a fixed order. Most steps only append triangles to buffers keyed by
 * chunk, and Emit turns those into objects at the end, while water, lights, traffic, pedestrians
 * and places create their objects as they go. Materials has to come first, since later steps use
 * its meshes and materials, and Emit has to come last. The whole build sits between BeginBuild and
 * EndBuild, and the navmesh is built after that.
 */
#include "content/city/CityBuilder.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "content/city/CityDressing.hpp"
#include "content/city/CityMeshBuffer.hpp"
#include "content/city/CityPlaces.hpp"
#include "content/city/CityTextures.hpp"
#include "content/city/DayNightCycle.hpp"
#include "content/city/TrafficLightController.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/nav/NavMeshSource.hpp"
#include "engine/nav/NavSystem.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CollisionMesh.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/OcclusionBuffer.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/Texture.hpp"
#include "game/GameLayers.hpp"
#include "game/vehicles/Node.hpp"
#include "game/vehicles/SortPaths.hpp"
#include "game/vehicles/SortWays.hpp"
#include "game/vehicles/WaterMover.hpp"
#include "packages/driving/WayController.hpp"

namespace nh {

namespace {

constexpr float kChunk = 250;  // metres per side of a merged drawing and collision chunk
constexpr float kLane = CityLayout::kLaneWidth;
constexpr float kKerb = CityLayout::kKerb;
// The warm lamp-light cell of the glow palette.
constexpr int kLampCell = 6;

// Surface colours are written per vertex, so differently coloured ground, roofs and props of one
// chunk can share a single material and come out as one mesh.
const Color kAsphalt{0.24f, 0.24f, 0.26f, 1};
const Color kPaving{0.66f, 0.65f, 0.62f, 1};
const Color kKerbStone{0.78f, 0.78f, 0.76f, 1};
const Color kGrass{0.32f, 0.50f, 0.22f, 1};
const Color kDirt{0.52f, 0.41f, 0.28f, 1};
const Color kConcrete{0.60f, 0.60f, 0.58f, 1};
const Color kWood{0.55f, 0.40f, 0.25f, 1};
const Color kWhitePaint{0.93f, 0.93f, 0.90f, 1};
const Color kYellowPaint{0.95f, 0.76f, 0.18f, 1};
const Color kMetal{0.42f, 0.44f, 0.46f, 1};
const Color kDarkMetal{0.16f, 0.17f, 0.18f, 1};
const Color kTrunk{0.36f, 0.26f, 0.17f, 1};

// Unit step from a junction out along an arm, in plan coordinates where the second component is
// world z.
Vector2 ArmDir(int arm) {
    switch (arm) {
        case North: return {0, 1};
        case East: return {1, 0};
        case South: return {0, -1};
        default: return {-1, 0};
    }
}
// Plan to world: the layout's 2D points hold x and z, so a Vector2's y lands in world z, and the
// height is passed separately. Reading p.y as a height is the easy mistake in this code.
Vector3 V3(Vector2 p, float y) { return {p.x, y, p.y}; }

// Key of a collision set: chunk, layer and whether it counts as "Ground".
using ColliderKey = std::tuple<int, int, bool>;

// Working state of one build. The steps share these buffers and write into the caller's City, and
// the methods may hold references to several buffers at once because adding a key to a std::map
// does not move the entries already there.
struct Builder {
    // Held by reference, so the options and the City have to outlive the Builder. L is the layout
    // inside that same City, and has to be generated before the Builder is made.
    const CityOptions& opt;
    City& city;
    const CityLayout& L;

    // Triangles to draw, by chunk number, one map per kind: grain, facade and detail become
    // renderers of their own in Emit, while signs are first appended to glow because the two share
    // a material.
    std::map<int, CityMeshBuffer> grain, facade, glow, signs, detail;
    std::map<ColliderKey, CityMeshBuffer> collide;
    // Vertices and triangle indices for the navmesh by chunk, kept apart from the collision
    // buffers. What blocks or carries a body therefore does not reach the navmesh unless Walkable
    // or Obstacle is called for it as well.
    std::map<int, std::pair<std::vector<Vector3>, std::vector<int>>> walkable, obstacles;
    // Building bodies, a little inside their walls: the renderer skips what they hide.
    std::vector<Bounds> occluders;
    static Bounds Inset(const CityRect& r, float y0, float y1) {
        // The sides and the top come in by 0.3 m while the bottom stays where it is. With the box
        // strictly inside the drawn walls, a building's own faces are not behind its own occluder.
        const float in = 0.3f;
        return Bounds::FromMinMax({r.minX + in, y0, r.minZ + in}, {r.maxX - in, y1 - in, r.maxZ - in});
    }

    std::shared_ptr<Material> grainMat, facadeMat, glowMat, waterMat;
    CityDressing dress;
    std::shared_ptr<Mesh> crownSphere, lobeSphere, lowCylinder, trunkCylinder;
    DayNightCycle* cycle = nullptr;
    std::shared_ptr<Mesh> tankMesh;
    std::shared_ptr<Mesh> unitSphere, bulbMesh;
    std::shared_ptr<Material> bulbMat[3];

    // The dressing writes through these callbacks into the same chunk buffers as the rest. They
    // capture `this`, so a Builder must stay where it was constructed: a copy or a moved object
    // would still write into the old one. What the dressing makes solid goes in with ground =
    // false and so is not tagged "Ground".
    Builder(const CityOptions& o, City& c) : opt(o), city(c), L(c.layout), dress(c.layout) {
        dress.grain = [this](float x, float z) -> CityMeshBuffer& { return G(x, z); };
        dress.signs = [this](float x, float z) -> CityMeshBuffer& { return signs[ChunkOf(x, z)]; };
        dress.detail = [this](float x, float z) -> CityMeshBuffer& { return detail[ChunkOf(x, z)]; };
        dress.solid = [this](float x, float z, int layer) -> CityMeshBuffer& { return C(x, z, layer, false); };
    }

    int ChunkOf(float x, float z) const {
        // The city is a grid of 4 by 4 chunks counted from its south-west corner. A point 600 m
        // east and 300 m north of that corner gives cx = 2 and cz = 1, hence chunk 1 * 4 + 2 = 6.
        // Points outside the grid are clamped into the border chunks, so geometry that overhangs
        // the map still has a buffer.
        int cx = std::clamp(int(std::floor((x - CityLayout::kCityMin) / kChunk)), 0, 3);
        int cz = std::clamp(int(std::floor((z - CityLayout::kCityMin) / kChunk)), 0, 3);
        return cz * 4 + cx;
    }
    CityMeshBuffer& G(float x, float z) { return grain[ChunkOf(x, z)]; }
    // The `ground` flag splits what can be stood on from walls and props: Emit makes a separate
    // object for each key and tags just the ground ones. Asking for a buffer creates it, which is
    // why Emit has to skip empty ones.
    CityMeshBuffer& C(float x, float z, int layer, bool ground) { return collide[{ChunkOf(x, z), layer, ground}]; }

    // Grass and dirt share one layer, wood has its own, and paving, asphalt and concrete all fall
    // to Concrete. The layer is also part of the collision key, so patches of different layers end
    // up in different colliders.
    static int SurfaceLayer(Surface s) {
        switch (s) {
            case Surface::Grass:
            case Surface::Dirt: return GameLayers::Dirt;
            case Surface::Wood: return GameLayers::Wood;
            default: return GameLayers::Concrete;
        }
    }
    static Color SurfaceColor(Surface s) {
        switch (s) {
            case Surface::Paving: return kPaving;
            case Surface::Grass: return kGrass;
            case Surface::Dirt: return kDirt;
            // Slightly lighter than the plain kAsphalt of the roads, so an asphalt lot stands out
            // from the street beside it.
            case Surface::Asphalt: return kAsphalt * 1.15f;
            case Surface::Concrete: return kConcrete;
            case Surface::Wood: return kWood;
        }
        // Reached just for a value outside the enumeration, since each listed surface returns
        // above.
        return kPaving;
    }

    // Adds a level rectangle as two triangles, 0-1-2 and 0-2-3. Indices count from b, the number
    // of vertices already in the chunk, so b has to be read before the four corners are inserted.
    void Walkable(const CityRect& r, float y) {
        auto& [v, i] = walkable[ChunkOf(r.center().x, r.center().y)];
        int b = int(v.size());
        v.insert(v.end(), {{r.minX, y, r.minZ}, {r.maxX, y, r.minZ}, {r.maxX, y, r.maxZ}, {r.minX, y, r.maxZ}});
        i.insert(i.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    // Adds an axis-aligned box that the navmesh treats as not walkable. It goes whole into the
    // chunk of its centre, even when it reaches over the chunk's edge.
    void Obstacle(const Vector3& lo, const Vector3& hi) {
        auto& [v, i] = obstacles[ChunkOf((lo.x + hi.x) * 0.5f, (lo.z + hi.z) * 0.5f)];
        int b = int(v.size());
        // The bits of k choose the corner: bit 0 takes x, bit 1 takes y and bit 2 takes z from
        // `hi`. Corner 5 is binary 101, so it is (hi.x, lo.y, hi.z). The index table below depends
        // on this numbering and lists two triangles for each of the six faces.
        for (int k = 0; k < 8; ++k) v.push_back({k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z});
        static const int faces[36] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                      2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
        for (int f : faces) i.push_back(b + f);
    }

    // ---- ground, roads and water ---------------------------------------------------------------

    void Ground() {
        // Under everything, so a gap never shows the sky; land only, the water stays open.
        const float baseY = -0.5f;
        using CL = CityLayout;
        // The two banks, west and east of the river, both starting at the sea's edge. The river
        // strip between them is left out.
        CityRect land[] = {{CL::kCityMin, CL::kSeaMaxZ, CL::kRiverMinX, CL::kCityMax},
                           {CL::kRiverMaxX, CL::kSeaMaxZ, CL::kCityMax, CL::kCityMax}};
        // A build of part of the city cuts each bank to the region's bounds, and a bank wholly
        // outside it comes out invalid and is skipped.
        for (const CityRect& r0 : land) {
            CityRect r = r0.Intersect(L.bounds);
            if (!r.valid()) continue;
            for (float x = r.minX; x < r.maxX; x += kChunk)
                for (float z = r.minZ; z < r.maxZ; z += kChunk) {
                    // Tiles are at most one chunk wide and are cut at the bank's far edge. A strip
                    // 600 m long gives pieces of 250, 250 and 100 m, each filed under the chunk of
                    // its own centre.
                    CityRect c{x, z, std::min(r.maxX, x + kChunk), std::min(r.maxZ, z + kChunk)};
                    G(c.center().x, c.center().y).Flat(c.minX, c.minZ, c.maxX, c.maxZ, baseY, kGrass * 0.8f);
                    C(c.center().x, c.center().y, GameLayers::Dirt, true)
                        .Flat(c.minX, c.minZ, c.maxX, c.maxZ, baseY, kGrass);
                }
        }
        // Land beyond the edge of the map, for the horizon; the sea carries on to the south.
        if (opt.region == CityRect::Full()) {
            // West, east and north strips out to 3000 m, 0.1 m lower than the base land so the two
            // do not meet in one plane. They belong to no chunk of the grid, so they simply go
            // into chunk 0. They are drawn without a collider.
            CityMeshBuffer& g = grain[0];
            const float far = 3000;
            g.Flat(-far, CL::kSeaMaxZ, CL::kCityMin, far, -0.6f, kGrass * 0.75f, 40);
            g.Flat(CL::kCityMax, CL::kSeaMaxZ, far, far, -0.6f, kGrass * 0.75f, 40);
            g.Flat(CL::kCityMin, CL::kCityMax, CL::kCityMax, far, -0.6f, kGrass * 0.75f, 40);
        }

        for (const GroundPatch& p : L.ground) {
            const CityRect& r = p.rect;
            Vector2 c = r.center();
            Color col = SurfaceColor(p.surface);
            // A wooden deck is a slab 0.3 m thick with open space beneath it, while the sides of
            // other patches run down to road level at 0.
            float bottom = p.surface == Surface::Wood ? p.y - 0.3f : 0.0f;
            G(c.x, c.y).Flat(r.minX, r.minZ, r.maxX, r.maxZ, p.y, col, p.surface == Surface::Grass ? 10.0f : 5.0f);
            // Kerb faces where the patch stands above the road.
            Color side = p.surface == Surface::Paving ? kKerbStone : col * 0.8f;
            // The side faces are drawn and get no collider here; for a patch other than wood the
            // flat top below is its whole collision.
            CityMeshBuffer& g = G(c.x, c.y);
            g.Wall({r.minX, r.minZ}, {r.maxX, r.minZ}, bottom, p.y, Vector3::back(), side);
            g.Wall({r.maxX, r.maxZ}, {r.minX, r.maxZ}, bottom, p.y, Vector3::forward(), side);
            g.Wall({r.minX, r.maxZ}, {r.minX, r.minZ}, bottom, p.y, Vector3::left(), side);
            g.Wall({r.maxX, r.minZ}, {r.maxX, r.maxZ}, bottom, p.y, Vector3::right(), side);
            // The top is what carries a body, so it goes into the ground set under the surface's
            // own layer.
            C(c.x, c.y, SurfaceLayer(p.surface), true).Flat(r.minX, r.minZ, r.maxX, r.maxZ, p.y, col);
            // Patches not marked walkable still carry a body, yet give the navmesh nothing to
            // route over.
            if (p.walkable) Walkable(r, p.y);
            if (p.surface == Surface::Wood) {
                // Posts under the pier deck.
                for (float z = r.minZ + 2; z < r.maxZ; z += 6)
                    for (float x : {r.minX + 0.4f, r.maxX - 0.4f})
                        G(x, z).Box({x - 0.2f, -5, z - 0.2f}, {x + 0.2f, p.y - 0.3f, z + 0.2f}, kWood * 0.7f);
                // The deck's edges and underside are solid too, which a flat top alone would not
                // give to something coming from below or from the side.
                C(c.x, c.y, GameLayers::Wood, false).Box({r.minX, bottom, r.minZ}, {r.maxX, p.y, r.maxZ}, col);
            }
        }
        for (const Marking& m : L.markings) {
            Vector2 c = m.rect.center();
            G(c.x, c.y).Flat(m.rect.minX, m.rect.minZ, m.rect.maxX, m.rect.maxZ, m.y, m.color);
        }
    }

    // Paint a dashed or solid line along a segment's axis at `offset` metres to its right.
    void Line(const RoadSegment& s, float a0, float a1, float centre, float offset, float width, float dash, float gap,
              const Color& color) {
        // The stroke runs along the road from a0 to a1, and `offset` is added to the fixed
        // coordinate, which is z for a road along x and x otherwise. A road too short to leave
        // room between its crossings gives len <= 0 and gets no line.
        float len = a1 - a0;
        if (len <= 0) return;
        float step = dash + gap;
        // A gap of 0 means a solid line: the step is then the whole length, so the loop runs once.
        // With a0 = 0, a1 = 20, dash 3 and gap 6 the strokes are 0 to 3, 9 to 12 and 18 to 20, the
        // last one cut off at a1.
        for (float a = a0; a < a1; a += gap > 0 ? step : len) {
            float b = gap > 0 ? std::min(a + dash, a1) : a1;
            float o = centre + offset;
            // Paint lies 25 mm above the asphalt at 0, because two faces in the same plane would
            // flicker against each other.
            if (s.alongX)
                G((a + b) * 0.5f, o).Flat(a, o - width * 0.5f, b, o + width * 0.5f, 0.025f, color, 4);
            else
                G(o, (a + b) * 0.5f).Flat(o - width * 0.5f, a, o + width * 0.5f, b, 0.025f, color, 4);
        }
    }

    void Roads() {
        // Junction slabs and road strips meet edge to edge at height 0 without overlapping: the
        // slab covers position plus and minus the half sizes, and each road starts where that
        // ends.
        for (const Junction& j : L.junctions) {
            Vector2 p = j.position;
            G(p.x, p.y).Flat(p.x - j.halfX, p.y - j.halfZ, p.x + j.halfX, p.y + j.halfZ, 0, kAsphalt, 8);
            C(p.x, p.y, GameLayers::Concrete, true)
                .Flat(p.x - j.halfX, p.y - j.halfZ, p.x + j.halfX, p.y + j.halfZ, 0, kAsphalt);
        }
        // Each segment is handled along one axis: a is the coordinate along the road and c the
        // fixed one across it.
        for (size_t si = 0; si < L.segments.size(); ++si) {
            const RoadSegment& s = L.segments[si];
            const Junction& A = L.junctions[size_t(s.from)];
            const Junction& B = L.junctions[size_t(s.to)];
            float hw = s.width * 0.5f;
            // From the far edge of the `from` junction to the near edge of the `to` junction. This
            // takes `from` as the end with the smaller coordinate; with the two swapped a1 would
            // lie below a0 and the loops would lay nothing.
            float a0 = s.alongX ? A.position.x + A.halfX : A.position.y + A.halfZ;
            float a1 = s.alongX ? B.position.x - B.halfX : B.position.y - B.halfZ;
            float c = s.alongX ? A.position.y : A.position.x;
            // Long roads are cut per chunk so each piece draws with its neighbours.
            for (float a = a0; a < a1; a += kChunk * 0.5f) {
                // Pieces of at most 125 m. Each is filed under the chunk of its own middle, so a
                // road across the city is split over several meshes.
                float b = std::min(a1, a + kChunk * 0.5f);
                CityRect r = s.alongX ? CityRect{a, c - hw, b, c + hw} : CityRect{c - hw, a, c + hw, b};
                Vector2 m = r.center();
                G(m.x, m.y).Flat(r.minX, r.minZ, r.maxX, r.maxZ, 0, kAsphalt, 8);
                C(m.x, m.y, GameLayers::Concrete, true).Flat(r.minX, r.minZ, r.maxX, r.maxZ, 0, kAsphalt);
            }
            // Markings between the crossings.
            float m0 = a0 + 4.5f, m1 = a1 - 4.5f;
            // Two or more lanes each way get a double solid line. At offsets of 0.2 m and a width
            // of 0.15 m the strokes cover 0.125 to 0.275 m on both sides, leaving 0.25 m of
            // asphalt between them.
            if (s.lanesPerSide > 1) {
                Line(s, m0, m1, c, -0.2f, 0.15f, 0, 0, kYellowPaint);
                Line(s, m0, m1, c, 0.2f, 0.15f, 0, 0, kYellowPaint);
                // Dashed dividers stand between lanes of the same direction, one fewer than there
                // are lanes: three lanes a side give dividers at one and two lane widths from the
                // middle.
                for (int k = 1; k < s.lanesPerSide; ++k) {
                    Line(s, m0, m1, c, kLane * float(k), 0.15f, 3, 6, kWhitePaint);
                    Line(s, m0, m1, c, -kLane * float(k), 0.15f, 3, 6, kWhitePaint);
                }
            } else {
                Line(s, m0, m1, c, 0, 0.15f, 3, 5, kWhitePaint);
            }
            // The edge lines run 0.45 m inside the edge of the asphalt.
            float edge = hw - 0.45f;
            Line(s, m0, m1, c, edge, 0.15f, 0, 0, kWhitePaint);
            Line(s, m0, m1, c, -edge, 0.15f, 0, 0, kWhitePaint);
            // Zebra crossings and stop lines at both ends.
            for (int end = 0; end < 2; ++end) {
                const Junction& J = end == 0 ? A : B;
                // Where fewer than three roads meet, as at a bend or a dead end, there is nothing
                // to cross or yield to, so neither the stripes, the walkable strip nor the stop
                // line is made.
                if (J.armCount() < 3) continue;
                float sign = end == 0 ? 1.0f : -1.0f;
                float base = end == 0 ? a0 : a1;
                // Both ends use the same distances, measured from the junction's edge into the
                // road; `sign` turns them round at the far end. With a1 = 100 the crossing lies
                // from 99.5 to 96.5, and the min and max put that in rising order for Flat.
                float z0 = base + sign * 0.5f, z1 = base + sign * 3.5f;
                float lo = std::min(z0, z1), hi = std::max(z0, z1);
                // Stripes 0.55 m wide start every 1.1 m. For hw = 4 they start at -3.4, -2.3,
                // -1.2, -0.1, 1.0, 2.1 and 3.2, and the last ends at 3.75; the next start, 4.3,
                // fails the test before it could leave the road.
                for (float w = -hw + 0.6f; w + 0.5f < hw; w += 1.1f) {
                    if (s.alongX)
                        G(lo, c).Flat(lo, c + w, hi, c + w + 0.55f, 0.025f, kWhitePaint, 4);
                    else
                        G(c, lo).Flat(c + w, lo, c + w + 0.55f, hi, 0.025f, kWhitePaint, 4);
                }
                // The crossing links the sidewalks for walkers.
                CityRect cross = s.alongX ? CityRect{lo, c - hw, hi, c + hw} : CityRect{c - hw, lo, c + hw, hi};
                // This is the one part of the carriageway that Roads offers to the navmesh.
                // Without these strips the blocks' pavements would have no link over the streets.
                Walkable(cross, 0.0f);
                // Stop line across the lanes that arrive at this end (right-hand traffic).
                float st0 = base + sign * 4.0f, st1 = base + sign * 4.4f;
                // The line lies 4.0 to 4.4 m from the junction, behind the crossing that ends at
                // 3.5 m, and the lane markings begin just behind it at 4.5 m.
                float slo = std::min(st0, st1), shi = std::max(st0, st1);
                // Arriving at the `to` end (travelling +axis) the lanes lie on the right: -z along x, +x along z.
                bool arrivingPositive = end == 1;
                float w0, w1;
                if (s.alongX) {
                    // Just half the road is painted, 0.3 m short of the kerb and of the centre.
                    // For a road along x with c = 0 and hw = 7, the line at the `to` end runs from
                    // z = -6.7 to -0.3 and the one at the `from` end from 0.3 to 6.7.
                    w0 = arrivingPositive ? c - hw + 0.3f : c + 0.3f;
                    w1 = arrivingPositive ? c - 0.3f : c + hw - 0.3f;
                    G(slo, c).Flat(slo, w0, shi, w1, 0.025f, kWhitePaint, 4);
                } else {
                    w0 = arrivingPositive ? c + 0.3f : c - hw + 0.3f;
                    w1 = arrivingPositive ? c + hw - 0.3f : c - 0.3f;
                    G(c, slo).Flat(w0, slo, w1, shi, 0.025f, kWhitePaint, 4);
                }
            }
            if (s.bridge) Bridge(s, c, hw);
        }
    }

    void Bridge(const RoadSegment& s, float c, float hw) {
        // Works for a road that runs along x: c is the road's z and hw half its width, and a
        // bridge's rectangle is the wider one that also holds the walkways.
        for (const CityRect& br : L.bridges) {
            float x0 = br.minX, x1 = br.maxX;
            // Deck underside and the walkways on both sides.
            G(br.center().x, c).Box({x0, -0.9f, br.minZ}, {x1, -0.02f, br.maxZ}, kConcrete, 6, true);
            // The walkways fill what the bridge's rectangle leaves outside the asphalt, first on
            // the low z side and then on the high z side. They stop 2 m short of both ends.
            for (int side = -1; side <= 1; side += 2) {
                float z0 = side < 0 ? br.minZ : c + hw, z1 = side < 0 ? c - hw : br.maxZ;
                G(br.center().x, c).Box({x0 + 2, 0, z0}, {x1 - 2, kKerb, z1}, kPaving);
                C(br.center().x, c, GameLayers::Concrete, true).Flat(x0 + 2, z0, x1 - 2, z1, kKerb, kPaving);
                Walkable({x0 + 2, z0, x1 - 2, z1}, kKerb);
                // The parapet is 0.3 m thick with its outer face on the bridge's edge, and it
                // collides, so walkers and cars are held on the deck up to 1.2 m.
                float rz = side < 0 ? br.minZ + 0.15f : br.maxZ - 0.15f;
                G(br.center().x, c).Box({x0, kKerb, rz - 0.15f}, {x1, 1.2f, rz + 0.15f}, kConcrete * 1.1f);
                C(br.center().x, c, GameLayers::Concrete, false).Box({x0, kKerb, rz - 0.15f}, {x1, 1.2f, rz + 0.15f}, kConcrete);
            }
            // Two piers 8 m either side of the middle, from below the bed up to the deck's
            // underside at -0.9. They are drawn without colliders.
            for (float px : {br.center().x - 8, br.center().x + 8})
                G(px, c).Box({px - 1.2f, -5, c - 5}, {px + 1.2f, -0.9f, c + 5}, kConcrete * 0.9f);
            (void)s;
        }
    }

    void WaterAndBanks() {
        // A channel is a trough: a bed at -4.5 and a wall on each long side up to kerb height, cut
        // into pieces of at most 125 m along z.
        for (const CityRect& ch : L.channels) {
            // Sunk bed and concrete bank walls.
            for (float z = ch.minZ; z < ch.maxZ; z += kChunk * 0.5f) {
                float z1 = std::min(ch.maxZ, z + kChunk * 0.5f);
                float mx = ch.center().x, mz = (z + z1) * 0.5f;
                G(mx, mz).Flat(ch.minX, z, ch.maxX, z1, -4.5f, kDirt * 0.7f);
                C(mx, mz, GameLayers::Dirt, true).Flat(ch.minX, z, ch.maxX, z1, -4.5f, kDirt);
                // The bank walls face inward, towards the water: the one at minX looks to +x and
                // the one at maxX to -x. Their end points run in opposite directions to match, so
                // turning one normal means swapping its ends too.
                G(mx, mz).Wall({ch.minX, z}, {ch.minX, z1}, -4.5f, kKerb, Vector3::right(), kConcrete * 0.85f);
                G(mx, mz).Wall({ch.maxX, z1}, {ch.maxX, z}, -4.5f, kKerb, Vector3::left(), kConcrete * 0.85f);
                C(mx, mz, GameLayers::Concrete, false).Wall({ch.minX, z}, {ch.minX, z1}, -4.5f, kKerb, Vector3::right(), kConcrete);
                C(mx, mz, GameLayers::Concrete, false).Wall({ch.maxX, z1}, {ch.maxX, z}, -4.5f, kKerb, Vector3::left(), kConcrete);
            }
        }
        // The quay wall above the harbour basin, and its bed.
        using CL = CityLayout;
        const float sea = CL::kSeaMaxZ, quayMid = (CL::kCityMin + CL::kSeaMaxZ) * 0.5f;
        // A region that ends north of the shore has no basin, so the quay and the sea bed are left
        // out.
        if (L.bounds.minZ < sea) {
            // Clamped to the city as well as to the region, then laid in strips of at most 125 m
            // along x. The bed's strips are filed by quayMid, the middle of the basin, because
            // each covers its whole depth.
            for (float x = std::max(CL::kCityMin, L.bounds.minX); x < std::min(CL::kCityMax, L.bounds.maxX); x += kChunk * 0.5f) {
                float x1 = std::min(std::min(CL::kCityMax, L.bounds.maxX), x + kChunk * 0.5f);
                float lo = std::max(CL::kCityMin, L.bounds.minZ);
                G((x + x1) * 0.5f, quayMid).Flat(x, lo, x1, sea, -8, kDirt * 0.6f);
                C((x + x1) * 0.5f, quayMid, GameLayers::Dirt, true).Flat(x, lo, x1, sea, -8, kDirt);
                // The river mouth leaves a gap in the wall.
                for (auto [a, b] : {std::pair{x, std::min(x1, CL::kRiverMinX)}, std::pair{std::max(x, CL::kRiverMaxX), x1}}) {
                    // Each strip is tried as a part west of the river and a part east of it, and
                    // an empty part is dropped. With the river from 40 to 80, the strip 0 to 125
                    // gives walls 0 to 40 and 80 to 125; a strip wholly west of it keeps the first
                    // part alone.
                    if (b <= a) continue;
                    G((a + b) * 0.5f, sea).Wall({b, sea}, {a, sea}, -8, kKerb, Vector3::back(), kConcrete * 0.8f);
                    C((a + b) * 0.5f, sea, GameLayers::Concrete, false)
                        .Wall({b, sea}, {a, sea}, -8, kKerb, Vector3::back(), kConcrete);
                }
            }
        }
        // The deadly volumes and their scrolling surfaces.
        city.water = GameObject::Create("Water", city.root->transform());
        // L.waterBed runs parallel to L.water: entry i is the bed height under rectangle i, so the
        // two lists have to keep the same order and length.
        for (size_t i = 0; i < L.water.size(); ++i) {
            const CityRect& w = L.water[i];
            float bed = L.waterBed[i];
            // The name River goes to the first rectangle if it is narrower than 100 m; the others
            // are all called HarbourWater.
            GameObject* go = GameObject::Create(i == 0 && w.width() < 100 ? "River" : "HarbourWater",
                                                city.water->transform());
            go->layer = GameLayers::Water;
            go->tag = "Water";
            Vector2 c = w.center();
            go->transform()->SetPosition({c.x, CityLayout::kWaterLevel, c.y});
            auto* box = go->AddComponent<BoxCollider>();
            box->isTrigger = true;
            // The object stands at the water's surface, so the box is placed relative to that. For
            // a bed 3 m down, the centre is -1.4 and the height 3.2, so the trigger reaches from
            // the bed to 0.2 m above the surface. The extra 0.2 m lets it catch something floating
            // at the top.
            box->center = {0, (bed - CityLayout::kWaterLevel) * 0.5f + 0.1f, 0};
            box->size = {w.width(), CityLayout::kWaterLevel - bed + 0.2f, w.depth()};
            CityMeshBuffer surf;
            // Just a wide, shallow rectangle of a full city is stretched, by 2500 m to the west,
            // east and south. The stretch is for the drawn surface; the trigger keeps the
            // rectangle's own size.
            float ext = (opt.region == CityRect::Full() && w.depth() < 100 && w.width() > 500) ? 2500 : 0;
            // The open sea runs on past the map edge to the horizon.
            float x0 = w.minX - ext, x1 = w.maxX + ext, z0 = w.minZ - ext;
            // Vertices are given relative to c because the object itself is moved there. World
            // coordinates would shift the surface twice.
            surf.Flat(x0 - c.x, z0 - c.y, x1 - c.x, w.maxZ - c.y, 0, Color::white(), 18);
            auto* mr = go->AddComponent<MeshRenderer>(surf.TakeMesh(), waterMat);
            mr->castShadows = false;
            go->AddComponent<WaterMover>();
        }
    }

    // ---- buildings --------------------------------------------------------------------------------

    void FacadeWall(CityMeshBuffer& f, Vector2 a, Vector2 b, float y0, float y1, int groundStyle, int style,
                    const Vector3& out, const Color& tint, bool groundFloor) {
        // Hangs the facade texture on one wall from a to b. The wall is split into bays of about
        // 12 m, each showing one full column of the texture: 30 m rounds to 3 bays of 10 m, and a
        // wall under 18 m stays a single bay. Walls with hardly any length or no height add
        // nothing.
        float len = (b - a).magnitude();
        if (len < 0.1f || y1 <= y0) return;
        int bays = std::max(1, int(std::round(len / 12)));
        // One texture holds the styles side by side as columns. The pad draws each bay's u range
        // in a little at both edges, so filtering there does not pick up the column next door.
        const float colW = 1.0f / float(CityTextures::kFacadeColumns), pad = 1.5f / 2048.0f;
        // With a ground floor the lowest 4.5 m use the groundStyle column, or the whole wall if it
        // is lower than that. Without one the split sits at y0 and the upper part covers
        // everything.
        float split = groundFloor ? std::min(y1, y0 + 4.5f) : y0;
        for (int k = 0; k < bays; ++k) {
            Vector2 p = a + (b - a) * (float(k) / float(bays));
            Vector2 q = a + (b - a) * (float(k + 1) / float(bays));
            if (groundFloor) {
                float u0 = float(groundStyle) * colW + pad, u1 = float(groundStyle + 1) * colW - pad;
                const float fv = 1.0f / float(CityTextures::kFacadeFloors);
                f.Quad(V3(p, y0), V3(q, y0), V3(q, split), V3(p, split), out, tint, {u0, 0}, {u1, 0}, {u1, fv}, {u0, fv});
            }
            if (y1 > split + 0.01f) {
                float u0 = float(style) * colW + pad, u1 = float(style + 1) * colW - pad;
                // Upper floors start on the texture's second floor, above the shop row.
                float v0 = 1.0f / float(CityTextures::kFacadeFloors);
                // One floor of texture stands for 3.5 m of wall, starting on row 1. A wall of 35 m
                // above the split is 10 floors, so v runs from 1 to 11 divided by kFacadeFloors; a
                // tall wall can therefore pass 1 and relies on the texture repeating.
                float v = v0 + (y1 - split) / 3.5f / float(CityTextures::kFacadeFloors);
                f.Quad(V3(p, split), V3(q, split), V3(q, y1), V3(p, y1), out, tint, {u0, v0}, {u1, v0}, {u1, v},
                       {u0, v});
            }
        }
    }

    // Air-conditioning units, vents and (on the older blocks) a water tank on a flat roof,
    // placed by a hash of the roof so every build puts them in the same places. Like the
    // parapets they are only drawn: a walker on the roof is not stopped by them.
    void RoofPlant(CityMeshBuffer& g, const CityRect& fp, float top, bool tank) {
        // The 10 m limit keeps the random ranges below positive. On the smallest roof 10 - 4 - 2.4
        // leaves 3.6 m of play for a unit and 10 - 4 - 3 leaves 3 m for the tank; a much smaller
        // roof would push them over the edge.
        if (fp.width() < 10 || fp.depth() < 10) return;
        // The roof's corner in tenths of a metre is the only input, so the same footprint gives
        // the same plant. The products wrap around in unsigned arithmetic, which is well defined.
        uint32_t seed = uint32_t(int(fp.minX * 10)) * 73856093u ^ uint32_t(int(fp.minZ * 10)) * 19349663u;
        // A linear congruential generator. It returns bits 8 to 23 because the lowest bits of such
        // a generator repeat after a few steps. Each call moves the seed on, so adding or removing
        // a call changes everything placed after it.
        auto rnd = [&]() {
            seed = seed * 1664525u + 1013904223u;
            return float((seed >> 8) & 0xffff) / 65535.0f;
        };
        const float inset = 2.0f;
        // rnd can return exactly 1, and 3.99 keeps that case at 1 + 3 = 4 units, where a factor of
        // 4 would give a fifth.
        int units = 1 + int(rnd() * 3.99f);
        for (int i = 0; i < units; ++i) {
            float x = fp.minX + inset + rnd() * (fp.width() - 2 * inset - 2.4f);
            float z = fp.minZ + inset + rnd() * (fp.depth() - 2 * inset - 1.8f);
            Vector3 lo{x, top, z}, hi{x + 2.4f, top + 1.3f, z + 1.8f};
            g.Box(lo, hi, Color{0.72f, 0.73f, 0.74f, 1});
            // The fan grille on top.
            g.Box({x + 0.3f, top + 1.3f, z + 0.3f}, {x + 2.1f, top + 1.38f, z + 1.5f}, kDarkMetal);
        }
        float vx = fp.minX + inset + rnd() * (fp.width() - 2 * inset), vz = fp.minZ + inset + rnd() * (fp.depth() - 2 * inset);
        g.Box({vx - 0.25f, top, vz - 0.25f}, {vx + 0.25f, top + 1.6f, vz + 0.25f}, kMetal);
        // A downtown roof stops at the first test and draws no number. Of the other flat roofs
        // about two in three get a tank.
        if (tank && rnd() > 0.35f) {
            float tx = fp.minX + inset + 1.5f + rnd() * (fp.width() - 2 * inset - 3);
            float tz = fp.minZ + inset + 1.5f + rnd() * (fp.depth() - 2 * inset - 3);
            // Legs, then the drum, then a cone cap.
            for (float dx : {-1.0f, 1.0f})
                for (float dz : {-1.0f, 1.0f})
                    g.Box({tx + dx * 0.9f - 0.1f, top, tz + dz * 0.9f - 0.1f}, {tx + dx * 0.9f + 0.1f, top + 2.0f, tz + dz * 0.9f + 0.1f},
                          kDarkMetal);
            Color wood{0.45f, 0.32f, 0.22f, 1};
            // The drum is centred 3.2 m up with a half height of 1.2 m, so it fills the space
            // between the top of the legs at 2.0 and the base of the cap at 4.4. The three heights
            // have to be changed together.
            Matrix4x4 m = Matrix4x4::TRS({tx, top + 3.2f, tz}, Quaternion::identity(), {1.5f, 1.2f, 1.5f});
            g.Append(*tankMesh, m, wood);
            Cone(g, {tx, top + 4.4f, tz}, 1.6f, 0.8f, wood * 0.8f, 10);
        }
    }

    void FacadeBox(CityMeshBuffer& f, const CityRect& r, float y0, float y1, int groundStyle, int style,
                   const Color& tint, bool groundFloor) {
        // The corners are walked round in one direction and each side gets its outward normal, so
        // the bays of all four walls run the same way round the building.
        FacadeWall(f, {r.minX, r.minZ}, {r.maxX, r.minZ}, y0, y1, groundStyle, style, Vector3::back(), tint, groundFloor);
        FacadeWall(f, {r.maxX, r.minZ}, {r.maxX, r.maxZ}, y0, y1, groundStyle, style, Vector3::right(), tint, groundFloor);
        FacadeWall(f, {r.maxX, r.maxZ}, {r.minX, r.maxZ}, y0, y1, groundStyle, style, Vector3::forward(), tint, groundFloor);
        FacadeWall(f, {r.minX, r.maxZ}, {r.minX, r.minZ}, y0, y1, groundStyle, style, Vector3::left(), tint, groundFloor);
    }

    void Buildings() {
        // A building goes whole into the chunk of its footprint's centre. Each one gets its
        // facade, dressing, collision and occluder first, then the roof by kind, then the tower,
        // and last a navmesh obstacle as high as whichever part set obstacleTop.
        for (const Building& b : L.buildings) {
            const CityRect& fp = b.footprint;
            Vector2 c = fp.center();
            int chunk = ChunkOf(c.x, c.y);
            CityMeshBuffer& f = facade[chunk];
            CityMeshBuffer& g = grain[chunk];
            float base = kKerb;
            float top = base + b.height;
            // Heights count from the kerb, where the pavement is, so the facade does not start at
            // road level.
            FacadeBox(f, fp, base, top, b.groundStyle, b.style, b.tint, true);
            dress.Building(b);
            Color roof = b.district == District::Downtown ? Color{0.40f, 0.41f, 0.43f, 1} : Color{0.48f, 0.47f, 0.46f, 1};
            CityMeshBuffer& wallsC = C(c.x, c.y, GameLayers::Concrete, false);
            CityMeshBuffer& roofC = C(c.x, c.y, GameLayers::Concrete, true);
            // Collision for a box: the walls go into the solid set and the top into the ground
            // set, so one can land and stand on a roof. There is no bottom face.
            auto solid = [&](const CityRect& r, float y0, float y1) {
                wallsC.Wall({r.minX, r.minZ}, {r.maxX, r.minZ}, y0, y1, Vector3::back(), roof);
                wallsC.Wall({r.maxX, r.minZ}, {r.maxX, r.maxZ}, y0, y1, Vector3::right(), roof);
                wallsC.Wall({r.maxX, r.maxZ}, {r.minX, r.maxZ}, y0, y1, Vector3::forward(), roof);
                wallsC.Wall({r.minX, r.maxZ}, {r.minX, r.minZ}, y0, y1, Vector3::left(), roof);
                roofC.Flat(r.minX, r.minZ, r.maxX, r.maxZ, y1, roof);
            };
            solid(fp, base, top);
            occluders.push_back(Inset(fp, base, top));
            // Starts at the wall's top and is raised below by a pitched roof or a tower.
            float obstacleTop = top;
            switch (b.roof) {
                case RoofKind::Flat:
                case RoofKind::Helipad: {
                    // A low parapet round the roof edge.
                    g.Flat(fp.minX, fp.minZ, fp.maxX, fp.maxZ, top, roof);
                    // Low buildings keep a plain edge. The two parapets along z are shortened by t
                    // at each end so that the corners are not filled twice.
                    if (b.height > 12) {
                        const float t = 0.35f, h = 0.9f;
                        Color pc = b.tint * 0.8f;
                        g.Box({fp.minX, top, fp.minZ}, {fp.maxX, top + h, fp.minZ + t}, pc);
                        g.Box({fp.minX, top, fp.maxZ - t}, {fp.maxX, top + h, fp.maxZ}, pc);
                        g.Box({fp.minX, top, fp.minZ + t}, {fp.minX + t, top + h, fp.maxZ - t}, pc);
                        g.Box({fp.maxX - t, top, fp.minZ + t}, {fp.maxX, top + h, fp.maxZ - t}, pc);
                        // A cornice under the parapet breaks the box's top edge.
                        g.Box({fp.minX - 0.3f, top - 0.6f, fp.minZ - 0.3f}, {fp.maxX + 0.3f, top - 0.2f, fp.maxZ + 0.3f},
                              b.tint * 0.7f);
                    }
                    // A helipad shares the flat roof and parapet but is kept free of units and
                    // tanks, which would stand on the pad.
                    if (b.roof == RoofKind::Flat) RoofPlant(g, fp, top, b.district != District::Downtown);
                    break;
                }
                case RoofKind::Pitched: {
                    // The ridge follows the longer side, so the slopes span the shorter one. The
                    // rise is 0.35 of that span: a house 10 m deep gets a ridge 3.5 m above its
                    // walls.
                    bool alongX = fp.width() >= fp.depth();
                    float span = alongX ? fp.depth() : fp.width();
                    float rh = span * 0.35f;
                    // The tile colour comes from whether a number made from the position is odd or
                    // even, so a house keeps its colour from build to build and neighbours vary.
                    Color tile = (int(c.x * 7 + c.y * 3) & 1) ? Color{0.60f, 0.30f, 0.22f, 1} : Color{0.33f, 0.35f, 0.39f, 1};
                    float o = 0.4f;  // eaves
                    if (alongX) {
                        float mz = c.y;
                        Vector3 r0{fp.minX - o, top + rh, mz}, r1{fp.maxX + o, top + rh, mz};
                        Vector3 s0{fp.minX - o, top - 0.2f, fp.minZ - o}, s1{fp.maxX + o, top - 0.2f, fp.minZ - o};
                        Vector3 n0{fp.minX - o, top - 0.2f, fp.maxZ + o}, n1{fp.maxX + o, top - 0.2f, fp.maxZ + o};
                        // The cross product's sign depends on the order of the corners, so it is
                        // turned to point up. The ridge runs along x and the normal has no x part,
                        // which is why the other slope is just this one with z negated.
                        Vector3 ns = Vector3::Cross(r1 - s0, s1 - s0).normalized();
                        if (ns.y < 0) ns = -ns;
                        g.Quad(s0, s1, r1, r0, ns, tile, {0, 0}, {1, 0}, {1, 1}, {0, 1});
                        Vector3 nn{0, ns.y, -ns.z};
                        g.Quad(n1, n0, r0, r1, nn, tile, {0, 0}, {1, 0}, {1, 1}, {0, 1});
                        // The gables stand in the plane of the walls, not at the end of the eaves,
                        // so the roof overhangs them by 0.4 m.
                        g.Triangle({fp.minX, top, fp.minZ}, {fp.minX, top, fp.maxZ}, {fp.minX, top + rh, mz},
                                   Vector3::left(), b.tint);
                        g.Triangle({fp.maxX, top, fp.minZ}, {fp.maxX, top, fp.maxZ}, {fp.maxX, top + rh, mz},
                                   Vector3::right(), b.tint);
                        // The slopes collide as part of the solid set and so do not carry the
                        // "Ground" tag. The flat top that solid() laid at wall height is still
                        // there beneath them.
                        wallsC.Quad(s0, s1, r1, r0, ns, tile, {}, {}, {}, {});
                        wallsC.Quad(n1, n0, r0, r1, nn, tile, {}, {}, {}, {});
                    } else {
                        // The same roof turned by 90 degrees: the ridge runs along z at the middle
                        // of x, the slopes fall to west and east, and the second normal mirrors x
                        // instead of z.
                        float mx = c.x;
                        Vector3 r0{mx, top + rh, fp.minZ - o}, r1{mx, top + rh, fp.maxZ + o};
                        Vector3 w0{fp.minX - o, top - 0.2f, fp.minZ - o}, w1{fp.minX - o, top - 0.2f, fp.maxZ + o};
                        Vector3 e0{fp.maxX + o, top - 0.2f, fp.minZ - o}, e1{fp.maxX + o, top - 0.2f, fp.maxZ + o};
                        Vector3 nw = Vector3::Cross(w1 - w0, r0 - w0).normalized();
                        if (nw.y < 0) nw = -nw;
                        g.Quad(w0, w1, r1, r0, nw, tile, {0, 0}, {1, 0}, {1, 1}, {0, 1});
                        Vector3 ne{-nw.x, nw.y, 0};
                        g.Quad(e1, e0, r0, r1, ne, tile, {0, 0}, {1, 0}, {1, 1}, {0, 1});
                        g.Triangle({fp.minX, top, fp.minZ}, {fp.maxX, top, fp.minZ}, {mx, top + rh, fp.minZ},
                                   Vector3::back(), b.tint);
                        g.Triangle({fp.minX, top, fp.maxZ}, {fp.maxX, top, fp.maxZ}, {mx, top + rh, fp.maxZ},
                                   Vector3::forward(), b.tint);
                        wallsC.Quad(w0, w1, r1, r0, nw, tile, {}, {}, {}, {});
                        wallsC.Quad(e1, e0, r0, r1, ne, tile, {}, {}, {}, {});
                    }
                    obstacleTop = top + rh;
                    break;
                }
                case RoofKind::Sawtooth: {
                    g.Flat(fp.minX, fp.minZ, fp.maxX, fp.maxZ, top, roof);
                    // Teeth are about 10 m wide and fill the width exactly: 45 m gives int(4.5) =
                    // 4 teeth of 11.25 m. At least two are made, however narrow the hall.
                    int teeth = std::max(2, int(fp.width() / 10));
                    float tw = fp.width() / float(teeth);
                    for (int t = 0; t < teeth; ++t) {
                        float x0 = fp.minX + tw * float(t), x1 = x0 + tw;
                        // Each tooth climbs 3 m from its low edge at x0 to its high edge at x1,
                        // where the next one starts low again. The flat roof collider from solid()
                        // stays at `top`.
                        Vector3 a{x0, top, fp.minZ}, bb{x0, top, fp.maxZ}, hA{x1, top + 3, fp.minZ}, hB{x1, top + 3, fp.maxZ};
                        Vector3 n = Vector3::Cross(bb - a, hA - a).normalized();
                        if (n.y < 0) n = -n;
                        g.Quad(a, bb, hB, hA, n, roof * 1.1f, {0, 0}, {1, 0}, {1, 1}, {0, 1});
                        // The glazed steep side faces the other way.
                        g.Quad({x1, top, fp.minZ}, {x1, top, fp.maxZ}, hB, hA, Vector3::right(),
                               Color{0.35f, 0.42f, 0.50f, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1});
                        g.Triangle(a, {x1, top, fp.minZ}, hA, Vector3::back(), roof);
                        g.Triangle(bb, {x1, top, fp.maxZ}, hB, Vector3::forward(), roof);
                    }
                    break;
                }
            }
            if (b.hasTower) {
                const CityRect& t = b.tower;
                // towerHeight counts from the kerb like b.height does, not from the roof the tower
                // stands on. The tower's walls start at `top`, so a towerHeight no greater than
                // b.height leaves them without any height.
                float tTop = base + b.towerHeight;
                // Passing groundFloor = false leaves out the shop row; the wall begins on the
                // texture's upper floors straight away, and the groundStyle argument goes unused.
                FacadeBox(f, t, top, tTop, b.style, b.style, b.tint, false);
                occluders.push_back(Inset(t, top, tTop));
                g.Flat(t.minX, t.minZ, t.maxX, t.maxZ, tTop, roof);
                const float h = 1.0f, w = 0.35f;
                Color pc = b.tint * 0.8f;
                g.Box({t.minX, tTop, t.minZ}, {t.maxX, tTop + h, t.minZ + w}, pc);
                g.Box({t.minX, tTop, t.maxZ - w}, {t.maxX, tTop + h, t.maxZ}, pc);
                g.Box({t.minX, tTop, t.minZ + w}, {t.minX + w, tTop + h, t.maxZ - w}, pc);
                g.Box({t.maxX - w, tTop, t.minZ + w}, {t.maxX, tTop + h, t.maxZ - w}, pc);
                solid(t, top, tTop);
                // The tower's height is applied to the whole footprint in the obstacle below,
                // which does no harm to routing at street level, as the lower block fills that
                // footprint anyway.
                obstacleTop = tTop;
                // A mast on the tallest towers.
                if (b.towerHeight > 120) {
                    Vector2 tc = t.center();
                    g.Box({tc.x - 0.4f, tTop, tc.y - 0.4f}, {tc.x + 0.4f, tTop + 18, tc.y + 0.4f}, kMetal);
                    glow[chunk].Box({tc.x - 0.5f, tTop + 18, tc.y - 0.5f}, {tc.x + 0.5f, tTop + 19, tc.y + 0.5f},
                                    Color{1, 0.2f, 0.15f, 1});
                }
            }
            if (b.roof == RoofKind::Helipad) {
                Vector2 hc = fp.center();
                // The pad lies 4 cm above the roof and its paint 1 cm above the pad, so no two of
                // the layers share a plane. The four strips form a frame 0.6 m wide inside the 18
                // m square.
                float y = top + 0.04f;
                g.Flat(hc.x - 9, hc.y - 9, hc.x + 9, hc.y + 9, y, Color{0.25f, 0.27f, 0.28f, 1});
                g.Flat(hc.x - 9, hc.y - 9, hc.x + 9, hc.y - 8.4f, y + 0.01f, kYellowPaint);
                g.Flat(hc.x - 9, hc.y + 8.4f, hc.x + 9, hc.y + 9, y + 0.01f, kYellowPaint);
                g.Flat(hc.x - 9, hc.y - 8.4f, hc.x - 8.4f, hc.y + 8.4f, y + 0.01f, kYellowPaint);
                g.Flat(hc.x + 8.4f, hc.y - 8.4f, hc.x + 9, hc.y + 8.4f, y + 0.01f, kYellowPaint);
                // Two uprights and a crossbar make the H, 6 m wide and 8 m long; the crossbar
                // fills exactly the 3.6 m between the uprights.
                g.Flat(hc.x - 3, hc.y - 4, hc.x - 1.8f, hc.y + 4, y + 0.01f, kWhitePaint);
                g.Flat(hc.x + 1.8f, hc.y - 4, hc.x + 3, hc.y + 4, y + 0.01f, kWhitePaint);
                g.Flat(hc.x - 1.8f, hc.y - 0.6f, hc.x + 1.8f, hc.y + 0.6f, y + 0.01f, kWhitePaint);
            }
            // The obstacle starts at 0, below the kerb, so that it cuts through the pavement it
            // stands on and no route leads under the building.
            Obstacle({fp.minX, 0, fp.minZ}, {fp.maxX, obstacleTop, fp.maxZ});
        }
    }

    // ---- props ------------------------------------------------------------------------------------

    void Cone(CityMeshBuffer& g, const Vector3& base, float radius, float height, const Color& color, int seg = 7) {
        // An open cone of flat triangles from the base ring to the tip, without a bottom. `base`
        // is the centre of the ring.
        Vector3 tip = base + Vector3{0, height, 0};
        for (int i = 0; i < seg; ++i) {
            float a0 = float(i) / float(seg) * 2 * Mathf::PI, a1 = float(i + 1) / float(seg) * 2 * Mathf::PI;
            Vector3 p0 = base + Vector3{std::cos(a0) * radius, 0, std::sin(a0) * radius};
            Vector3 p1 = base + Vector3{std::cos(a1) * radius, 0, std::sin(a1) * radius};
            Vector3 mid = ((p0 + p1) * 0.5f - base);
            // The normal of a cone's side leans outward by its height and upward by its radius.
            // For the tank's cap, 1.6 m wide in radius and 0.8 m high, that is 0.8 out to 1.6 up,
            // so a flat cone is lit mostly from above.
            Vector3 n = (mid.normalized() * height + Vector3{0, radius, 0}).normalized();
            g.Triangle(p0, p1, tip, n, color);
        }
    }

    void Props() {
        // A prop's position is the middle of its foot, and p.size is read differently by kind: for
        // trees x is a radius, for containers it is the full length. In this switch just
        // containers and fountains are also handed to the navmesh as obstacles; routes take no
        // account of the other kinds, which block by their colliders alone.
        for (const Prop& p : L.props) {
            const Vector3& b = p.position;
            CityMeshBuffer& g = G(b.x, b.z);
            switch (p.kind) {
                case PropKind::Tree: {
                    float h = p.size.y, r = p.size.x;
                    // The trunk collides as a post 0.4 m wide up to 45% of the tree's height. The
                    // crown has no collider here, so bodies and shots can pass through the leaves.
                    dress.Tree(b, h, r, p.yaw, p.color);
                    C(b.x, b.z, GameLayers::Wood, false)
                        .Box(b - Vector3{0.2f, 0, 0.2f}, b + Vector3{0.2f, h * 0.45f, 0.2f}, kTrunk);
                    break;
                }
                case PropKind::Conifer: {
                    float h = p.size.y, r = p.size.x;
                    g.TurnedBox(b, {0.3f, h * 0.25f, 0.3f}, p.yaw, kTrunk);
                    // The two cones overlap so that no trunk shows between them: for h = 10 the
                    // lower runs from 1.8 to 6.8 m and the upper from 4.5 to 10 m, which is the
                    // full height.
                    Cone(g, b + Vector3{0, h * 0.18f, 0}, r * 1.1f, h * 0.5f, p.color);
                    Cone(g, b + Vector3{0, h * 0.45f, 0}, r * 0.8f, h * 0.55f, p.color * 1.08f);
                    C(b.x, b.z, GameLayers::Wood, false)
                        .Box(b - Vector3{0.2f, 0, 0.2f}, b + Vector3{0.2f, h * 0.5f, 0.2f}, kTrunk);
                    break;
                }
                case PropKind::Lamp: {
                    // Pole on the kerb, the arm reaching out over the road.
                    Quaternion q = Quaternion::Euler(0, p.yaw, 0);
                    // p.yaw has to face the road, since the arm, the lamp head, the glass and the
                    // light all hang out in that direction. The arm is 1.6 m long and centred 0.8
                    // m out, so it begins at the pole.
                    Vector3 out = q * Vector3::forward();
                    g.TurnedBox(b, {0.18f, 7.0f, 0.18f}, p.yaw, kDarkMetal);
                    g.TurnedBox(b + out * 0.8f + Vector3{0, 6.85f, 0}, {0.12f, 0.12f, 1.6f}, p.yaw, kDarkMetal);
                    g.TurnedBox(b + out * 1.5f + Vector3{0, 6.7f, 0}, {0.45f, 0.18f, 0.7f}, p.yaw, kDarkMetal);
                    glow[ChunkOf(b.x, b.z)].TurnedBox(b + out * 1.5f + Vector3{0, 6.62f, 0}, {0.36f, 0.08f, 0.6f},
                                                      p.yaw, Color::white());
                    C(b.x, b.z, GameLayers::Metal, false)
                        .Box(b - Vector3{0.1f, 0, 0.1f}, b + Vector3{0.1f, 7.0f, 0.1f}, kDarkMetal);
                    // Without lighting the lamp keeps its pole and glowing glass but gets no Light
                    // component.
                    if (opt.lighting) {
                        // Switched on and off with the night by the sun's day and night cycle.
                        GameObject* l = GameObject::Create("StreetLight", city.geometry->transform());
                        l->transform()->SetPosition(b + out * 1.5f + Vector3{0, 6.4f, 0});
                        auto* light = l->AddComponent<Light>(LightType::Point);
                        light->color = {1.0f, 0.78f, 0.5f, 1};
                        light->intensity = 2.6f;
                        light->range = 18;
                        // The first state follows from the starting hour, so the lamps are right
                        // before the cycle has switched anything. After that they are switched
                        // through the cycle's list, which the next line adds them to.
                        light->SetEnabled(DayNightCycle::NightAt(opt.StartHour()) >= 0.5f);
                        if (cycle) cycle->lamps.push_back(light);
                    }
                    break;
                }
                case PropKind::Bench: {
                    g.TurnedBox(b + Vector3{0, 0.42f, 0}, {1.8f, 0.08f, 0.45f}, p.yaw, kWood);
                    Quaternion q = Quaternion::Euler(0, p.yaw, 0);
                    g.TurnedBox(b + q * Vector3{0, 0.5f, -0.22f}, {1.8f, 0.45f, 0.06f}, p.yaw, kWood);
                    g.TurnedBox(b + q * Vector3{-0.75f, 0, 0}, {0.08f, 0.42f, 0.4f}, p.yaw, kDarkMetal);
                    g.TurnedBox(b + q * Vector3{0.75f, 0, 0}, {0.08f, 0.42f, 0.4f}, p.yaw, kDarkMetal);
                    // One box 0.9 m high stands in for seat, back and legs, which are too thin to
                    // be worth colliding with one by one.
                    C(b.x, b.z, GameLayers::Wood, false).TurnedBox(b, {1.8f, 0.9f, 0.5f}, p.yaw, kWood);
                    break;
                }
                case PropKind::Container: {
                    g.TurnedBox(b, p.size, p.yaw, p.color);
                    // Door end and ribs as darker bands.
                    Quaternion q = Quaternion::Euler(0, p.yaw, 0);
                    // Five bands at -0.4, -0.2, 0, 0.2 and 0.4 of the length. They are 4 cm wider
                    // than the body, so they stand 2 cm proud of both long sides and are not
                    // hidden inside it.
                    for (int i = -2; i <= 2; ++i)
                        g.TurnedBox(b + q * Vector3{float(i) * p.size.x * 0.2f, 0.05f, 0},
                                    {0.12f, p.size.y - 0.1f, p.size.z + 0.04f}, p.yaw, p.color * 0.8f);
                    C(b.x, b.z, GameLayers::Metal, false).TurnedBox(b, p.size, p.yaw, p.color);
                    // Taking b.y off brings the obstacle down to 0, so a container stacked on
                    // another still blocks the ground beneath it.
                    Obstacle(b - Vector3{p.size.x * 0.5f, 0, p.size.z * 0.5f} - Vector3{0, b.y, 0},
                             b + Vector3{p.size.x * 0.5f, p.size.y, p.size.z * 0.5f});
                    break;
                }
                case PropKind::Crate:
                case PropKind::Pallet:
                    g.TurnedBox(b, p.size, p.yaw, p.color);
                    C(b.x, b.z, GameLayers::Wood, false).TurnedBox(b, p.size, p.yaw, p.color);
                    break;
                case PropKind::Bollard:
                    g.TurnedBox(b, {0.35f, 0.7f, 0.35f}, 45, kDarkMetal);
                    C(b.x, b.z, GameLayers::Metal, false).TurnedBox(b, {0.35f, 0.7f, 0.35f}, 45, kDarkMetal);
                    break;
                case PropKind::Crane: Crane(p); break;
                case PropKind::Fountain: {
                    float r = p.size.x * 0.5f;
                    // Here size.x is the full width of the basin. The water is drawn 2 cm above
                    // the basin's top so that the solid box does not cover it, and just the basin
                    // collides, not the column in the middle.
                    g.Box(b + Vector3{-r, 0, -r}, b + Vector3{r, 0.6f, r}, p.color);
                    g.Flat(b.x - r + 0.4f, b.z - r + 0.4f, b.x + r - 0.4f, b.z + r - 0.4f, b.y + 0.62f,
                           Color{0.35f, 0.55f, 0.70f, 1});
                    g.Box(b + Vector3{-0.6f, 0, -0.6f}, b + Vector3{0.6f, p.size.y + 1.2f, 0.6f}, p.color);
                    C(b.x, b.z, GameLayers::Concrete, false).Box(b + Vector3{-r, 0, -r}, b + Vector3{r, 0.6f, r}, p.color);
                    Obstacle(b + Vector3{-r, -b.y, -r}, b + Vector3{r, 0.8f, r});
                    break;
                }
                case PropKind::Sandbags:
                    g.TurnedBox(b, p.size, p.yaw, p.color);
                    C(b.x, b.z, GameLayers::Dirt, false).TurnedBox(b, p.size, p.yaw, p.color);
                    break;
                case PropKind::Watchtower: {
                    float h = p.size.y, w = p.size.x * 0.5f;
                    for (int i = 0; i < 4; ++i) {
                        // The two low bits of i pick the corner: bit 0 the side in x and bit 1 the
                        // side in z. One can walk between the legs, as each has its own thin
                        // collider.
                        Vector3 leg = b + Vector3{(i & 1) ? w : -w, 0, (i & 2) ? w : -w};
                        g.Box(leg - Vector3{0.15f, 0, 0.15f}, leg + Vector3{0.15f, h, 0.15f}, kMetal);
                        C(leg.x, leg.z, GameLayers::Metal, false)
                            .Box(leg - Vector3{0.15f, 0, 0.15f}, leg + Vector3{0.15f, h, 0.15f}, kMetal);
                    }
                    g.Box(b + Vector3{-w - 0.3f, h, -w - 0.3f}, b + Vector3{w + 0.3f, h + 2.2f, w + 0.3f}, p.color);
                    g.Box(b + Vector3{-w - 0.6f, h + 2.2f, -w - 0.6f}, b + Vector3{w + 0.6f, h + 2.5f, w + 0.6f},
                          p.color * 0.7f);
                    // A single box covers the cabin and its roof, 2.5 m from the platform up, and
                    // leaves out the roof's 0.3 m overhang.
                    C(b.x, b.z, GameLayers::Metal, false)
                        .Box(b + Vector3{-w - 0.3f, h, -w - 0.3f}, b + Vector3{w + 0.3f, h + 2.5f, w + 0.3f}, p.color);
                    break;
                }
                case PropKind::RoofUnit:
                    g.Box(b - Vector3{p.size.x * 0.5f, 0, p.size.z * 0.5f},
                          b + Vector3{p.size.x * 0.5f, p.size.y, p.size.z * 0.5f}, p.color);
                    C(b.x, b.z, GameLayers::Metal, false)
                        .Box(b - Vector3{p.size.x * 0.5f, 0, p.size.z * 0.5f},
                             b + Vector3{p.size.x * 0.5f, p.size.y, p.size.z * 0.5f}, p.color);
                    break;
                case PropKind::Hedge:
                case PropKind::Barrier:
                    g.TurnedBox(b, p.size, p.yaw, p.color);
                    C(b.x, b.z, GameLayers::Concrete, false).TurnedBox(b, p.size, p.yaw, p.color);
                    break;
            }
        }
    }

    void Crane(const Prop& p) {
        const Vector3& b = p.position;
        CityMeshBuffer& g = G(b.x, b.z);
        CityMeshBuffer& c = C(b.x, b.z, GameLayers::Metal, false);
        float h = p.size.y;
        Quaternion q = Quaternion::Euler(0, p.yaw, 0);
        // The position decides the kind of crane: south of z = -400 it is a dock crane, anywhere
        // else a tower crane. The dock crane ignores p.yaw, because its boom always reaches 30 m
        // to -z, out over the basin. Just its legs collide, so vehicles can pass beneath it.
        if (b.z < -400) {
            // A gantry crane on the quay edge, its boom over the water.
            for (int i = 0; i < 4; ++i) {
                Vector3 leg = b + Vector3{(i & 1) ? 6.0f : -6.0f, 0, (i & 2) ? 8.0f : -3.0f};
                g.Box(leg - Vector3{0.5f, 0, 0.5f}, leg + Vector3{0.5f, h, 0.5f}, p.color);
                c.Box(leg - Vector3{0.5f, 0, 0.5f}, leg + Vector3{0.5f, h, 0.5f}, p.color);
            }
            g.Box(b + Vector3{-6.5f, h, -30}, b + Vector3{6.5f, h + 2.5f, 14}, p.color);
            g.Box(b + Vector3{-2.5f, h + 2.5f, 2}, b + Vector3{2.5f, h + 6, 8}, Color{0.85f, 0.85f, 0.82f, 1});
            g.Box(b + Vector3{-1.5f, h - 3, -22}, b + Vector3{1.5f, h, -19}, kDarkMetal);
            return;
        }
        // A tower crane on the building site.
        g.Box(b + Vector3{-1, 0, -1}, b + Vector3{1, h, 1}, p.color);
        c.Box(b + Vector3{-1, 0, -1}, b + Vector3{1, h, 1}, p.color);
        Vector3 fwd = q * Vector3::forward();
        // The jib is 34 m long and centred 12 m ahead of the mast, so it reaches 29 m forward and
        // 5 m back, with the counterweight hanging 7 m behind. The mast alone has a collider.
        g.TurnedBox(b + fwd * 12 + Vector3{0, h, 0}, {1.4f, 1.4f, 34}, p.yaw, p.color);
        g.TurnedBox(b - fwd * 7 + Vector3{0, h - 1.5f, 0}, {3, 3, 3}, p.yaw, kConcrete);
        g.TurnedBox(b + Vector3{0, h + 1.4f, 0}, {2.2f, 2.2f, 2.2f}, p.yaw, kDarkMetal);
    }

    void Fences() {
        for (const Fence& f : L.fences) {
            Vector2 d = f.b - f.a;
            float len = d.magnitude();
            if (len < 0.1f) continue;
            Vector2 u = d / len;
            // The boxes below have their length along local z, and this is the turn that brings z
            // onto the fence's direction: a fence along +x has u = (1, 0) and gets 90 degrees.
            float yaw = std::atan2(u.x, u.y) * Mathf::Rad2Deg;
            Vector2 mid = (f.a + f.b) * 0.5f;
            if (f.wall) {
                // A wall is cut into pieces of at most 125 m for the chunks. It starts 0.5 m below
                // 0 so that no gap shows at its foot, and the added 0.5 m brings its top to
                // f.height.
                for (float a = 0; a < len; a += kChunk * 0.5f) {
                    float b = std::min(len, a + kChunk * 0.5f);
                    Vector2 m = f.a + u * ((a + b) * 0.5f);
                    G(m.x, m.y).TurnedBox(V3(m, -0.5f), {0.8f, f.height + 0.5f, b - a}, yaw, kConcrete * 0.95f);
                    C(m.x, m.y, GameLayers::Concrete, false)
                        .TurnedBox(V3(m, -0.5f), {0.8f, f.height + 0.5f, b - a}, yaw, kConcrete);
                }
                continue;
            }
            // Posts stand every 3 m from the first end: a fence of 10 m has them at 0, 3, 6 and 9.
            for (float a = 0; a <= len; a += 3) {
                Vector2 p = f.a + u * a;
                G(p.x, p.y).TurnedBox(V3(p, kKerb), {0.1f, f.height, 0.1f}, yaw, kMetal);
            }
            for (float y : {0.15f, f.height * 0.5f, f.height - 0.1f})
                G(mid.x, mid.y).TurnedBox(V3(mid, kKerb + y), {0.05f, 0.08f, len}, yaw, kMetal);
            // The mesh: a thin dark panel reads as chain link from a distance.
            G(mid.x, mid.y).TurnedBox(V3(mid, kKerb + 0.2f), {0.02f, f.height - 0.3f, len}, yaw,
                                      Color{0.30f, 0.32f, 0.30f, 1});
            // The collider is one panel over the whole length and height, so the openings between
            // posts and rails cannot be passed or shot through.
            C(mid.x, mid.y, GameLayers::Metal, false).TurnedBox(V3(mid, kKerb), {0.1f, f.height, len}, yaw, kMetal);
            // The obstacle is a box along the axes. It fits a fence that runs along x or z; a
            // diagonal one would block the entire rectangle between its ends.
            Vector2 lo{std::min(f.a.x, f.b.x) - 0.1f, std::min(f.a.y, f.b.y) - 0.1f};
            Vector2 hi{std::max(f.a.x, f.b.x) + 0.1f, std::max(f.a.y, f.b.y) + 0.1f};
            Obstacle({lo.x, 0, lo.y}, {hi.x, f.height, hi.y});
        }
    }

    // ---- traffic ----------------------------------------------------------------------------------

    struct Lane {
        // One lane of one road in one direction, as the traffic steps pass it around. It exists
        // only during the build; what remains are the nodes and way controllers it points to.
        Transform* path = nullptr;
        std::vector<Node*> nodes;
        int segment = -1;
        bool forward = true;  // from `from` to `to`
        // Counted outward from the middle of the road: 0 is the lane beside the centre line, the
        // highest number the one at the kerb.
        int lane = 0;
        int endJunction = -1, startJunction = -1;
        int arriveArm = -1;  // arm of the end junction it arrives from
        int leaveArm = -1;   // arm of the start junction it leaves by
        WayController* way = nullptr;
        // Set once some way leads into this lane. FeedUnfedLanes looks for the lanes where it is
        // still false, as traffic would not reach them.
        bool fed = false;
    };

    // Per junction and arm, the lanes that leave (or arrive) by it, by lane number.
    using ArmLanes = std::vector<std::array<std::vector<int>, 4>>;

    // All lanes are made before any is linked, because a link needs the lanes on both sides of a
    // junction. The index lists hold positions in `lanes`, so that vector must not be reordered
    // afterwards. TurnChoices has to run before FeedUnfedLanes, which acts on the `fed` flags it
    // leaves.
    void Traffic() {
        city.paths = GameObject::Create("SortPaths", city.root->transform());
        city.paths->AddComponent<SortPaths>();
        city.ways = GameObject::Create("SortWays", city.root->transform());
        city.ways->AddComponent<SortWays>();
        std::vector<Lane> lanes;
        ArmLanes outgoing(L.junctions.size()), incoming(L.junctions.size());
        for (size_t si = 0; si < L.segments.size(); ++si) {
            const RoadSegment& s = L.segments[si];
            for (int dir = 0; dir < 2; ++dir)
                for (int k = 0; k < s.lanesPerSide; ++k) {
                    // Lanes of one road and direction are added with k rising, so position n in an
                    // arm's list is lane n. TurnChoices picks by that position.
                    Lane ln = LanePath(int(si), dir == 0, k);
                    int idx = int(lanes.size());
                    outgoing[size_t(ln.startJunction)][size_t(ln.leaveArm)].push_back(idx);
                    incoming[size_t(ln.endJunction)][size_t(ln.arriveArm)].push_back(idx);
                    lanes.push_back(std::move(ln));
                }
        }
        TurnChoices(lanes, outgoing);
        FeedUnfedLanes(lanes, incoming);
        TrafficLights(lanes, incoming);
    }

    // Lane `k` of segment `si` in one direction: its path of nodes from kerb to kerb of the two
    // junctions, and the way controller at its end.
    Lane LanePath(int si, bool fwd, int k) {
        const RoadSegment& s = L.segments[size_t(si)];
        int ja = fwd ? s.from : s.to, jb = fwd ? s.to : s.from;
        const Junction& A = L.junctions[size_t(ja)];
        const Junction& B = L.junctions[size_t(jb)];
        // Needs two junctions at different places; the heading would have no direction otherwise.
        Vector2 d = (B.position - A.position).normalized();
        // Heading north, d = (0, 1), gives right = (1, 0), which is east; heading east gives (0,
        // -1), which is south. The traffic lights use the same formula to find the kerb.
        Vector2 right{d.y, -d.x};  // right-hand traffic keeps to this side
        float halfA = s.alongX ? A.halfX : A.halfZ, halfB = s.alongX ? B.halfX : B.halfZ;
        // Paths start and end 5 m from the junction's edge, so a car that halts at its last node
        // is behind the stop line, which ends at 4.4 m. The road between the two junctions has to
        // be longer than 10 m for the path to run forwards.
        Vector2 p0 = A.position + d * (halfA + 5), p1 = B.position - d * (halfB + 5);
        float len = (p1 - p0).magnitude();
        // Nodes are spread evenly and at most 20 m apart: a lane of 90 m gives ceil(4.5) + 1 = 6
        // nodes, 18 m apart. The minimum of 2 keeps the first and the last node distinct.
        int count = std::max(2, int(std::ceil(len / 20)) + 1);
        Lane ln;
        ln.segment = si;
        ln.forward = fwd;
        ln.lane = k;
        ln.startJunction = ja;
        ln.endJunction = jb;
        ln.leaveArm = s.alongX ? (fwd ? East : West) : (fwd ? North : South);
        // Arms are numbered a quarter turn apart, so adding 2 gives the opposite one: a lane that
        // leaves by the east arm arrives at the next junction from its west arm.
        ln.arriveArm = (ln.leaveArm + 2) % 4;
        std::string name = "Path_" + std::to_string(si) + (fwd ? "_F_" : "_B_") + std::to_string(k);
        GameObject* pgo = GameObject::Create(name, city.paths->transform());
        // The lane's middle: half a lane width from the centre line for k = 0, one and a half for
        // k = 1.
        Vector2 off = right * ((float(k) + 0.5f) * kLane);
        pgo->transform()->SetPosition(V3(p0 + off, 0));
        ln.path = pgo->transform();
        for (int n = 0; n < count; ++n) {
            Vector2 p = p0 + (p1 - p0) * (float(n) / float(count - 1)) + off;
            GameObject* ngo = GameObject::Create("Node_" + std::to_string(n), pgo->transform());
            ngo->transform()->SetPosition(V3(p, 0));
            ngo->transform()->SetRotation(Quaternion::LookRotation(V3(d, 0)));
            auto* node = ngo->AddComponent<Node>();
            node->widthDistance = kLane;
            node->parentPath = name;
            node->firistNode = n == 0;
            node->lastNode = n == count - 1;
            // Set just for the last node before a junction with signals; these are the nodes
            // TrafficLights later hands to the junction's controller.
            node->trafficNode = node->lastNode && B.signals;
            ln.nodes.push_back(node);
            city.nodes.push_back(node);
        }
        // Joins the nodes inside the lane in both directions. The two ends stay open here: the
        // last node's next is the way controller set below, and the first node's previous is
        // filled in by Link.
        for (int n = 0; n + 1 < count; ++n) {
            ln.nodes[size_t(n)]->nextNode = ln.nodes[size_t(n + 1)]->transform();
            ln.nodes[size_t(n + 1)]->previousNode = ln.nodes[size_t(n)]->transform();
        }
        GameObject* wgo = GameObject::Create("Way_" + name, city.ways->transform());
        // The way controller stands at the same spot as the last node. It is the handover point: a
        // car that has run through the nodes finds here the paths it may go on with.
        wgo->transform()->SetPosition(V3(p1 + off, 0));
        ln.way = wgo->AddComponent<WayController>();
        ln.way->path = ln.path;
        ln.nodes.back()->nextNode = wgo->transform();
        city.wayControllers.push_back(ln.way);
        return ln;
    }

    // Links `from`'s way to lane `to`, once; the first lane to feed `to` becomes its previous node.
    static void Link(std::vector<Lane>& lanes, Lane& from, int to) {
        // A path is offered once, however many rules lead to it, so it is not picked more often
        // than the others. Returning early is fine, as the earlier link already set `fed`.
        for (auto& p : from.way->nextPaths)
            if (p.get() == lanes[size_t(to)].path) return;
        from.way->nextPaths.push_back(lanes[size_t(to)].path);
        Lane& t = lanes[size_t(to)];
        // A node has room for one previous node, so the first feeder keeps it and later ones are
        // known only from their own nextPaths.
        if (!t.fed) {
            t.fed = true;
            t.nodes.front()->previousNode = from.way->transform();
        }
    }

    // Where each lane may go at the junction it reaches.
    void TurnChoices(std::vector<Lane>& lanes, const ArmLanes& outgoing) {
        for (auto& ln : lanes) {
            const auto& out = outgoing[size_t(ln.endJunction)];
            int a = ln.arriveArm;
            int lanesIn = L.segments[size_t(ln.segment)].lanesPerSide;
            // Turns are counted from the arm the lane arrives by. Arriving from the south, 2,
            // gives straight on = 0 north, left = 3 west and right = 1 east.
            int straight = (a + 2) % 4, left = (a + 1) % 4, right = (a + 3) % 4;
            // The lane on that arm nearest to the one asked for, or -1 if no lane leaves by it.
            // Lane 2 going into a road with two lanes becomes lane 1, and asking for 99 gives the
            // lane at the kerb.
            auto pick = [&](int arm, int laneNo) {
                const auto& v = out[size_t(arm)];
                if (v.empty()) return -1;
                return v[size_t(std::clamp(laneNo, 0, int(v.size()) - 1))];
            };
            std::vector<int> choices;
            // Straight on keeps the lane number as far as the next road has it.
            int s = pick(straight, ln.lane);
            if (s >= 0) choices.push_back(s);
            // Left turns are made from the innermost lane into the innermost, right turns from the
            // kerb lane into the kerb lane, so cars turning side by side do not cross. A road with
            // one lane each way passes both tests.
            if (ln.lane == 0) {
                int l = pick(left, 0);
                if (l >= 0) choices.push_back(l);
            }
            if (ln.lane == lanesIn - 1) {
                int r = pick(right, 99);
                if (r >= 0) choices.push_back(r);
            }
            // The lane rules can leave a lane with nowhere to go, such as the inner lane of a
            // two-lane road where the only way on is to the right. It may then use whichever arms
            // exist.
            if (choices.empty())
                for (int arm : {straight, left, right}) {
                    int c = pick(arm, ln.lane);
                    if (c >= 0) choices.push_back(c);
                }
            if (choices.empty()) {
                // A dead end: turn back.
                int u = pick(a, 0);
                if (u >= 0) choices.push_back(u);
            }
            // The linking changes the lanes' nodes and flags but adds none, so the references into
            // the vector stay good.
            for (int c : choices) Link(lanes, ln, c);
        }
    }

    // Any lane nobody leads into yet is offered by a lane arriving at its junction.
    static void FeedUnfedLanes(std::vector<Lane>& lanes, const ArmLanes& incoming) {
        // A lane can be left out by the turn rules. When a road with one lane each way widens to
        // three, straight on and left lead into lane 0 and right into lane 2, so nothing leads
        // into lane 1.
        for (size_t i = 0; i < lanes.size(); ++i) {
            if (lanes[i].fed) continue;
            // Candidates are the lanes that arrive where this one starts. The first pass takes a
            // single lane from any arm other than its own, as that one would have to turn round.
            const auto& in = incoming[size_t(lanes[i].startJunction)];
            for (int arm = 0; arm < 4 && !lanes[i].fed; ++arm)
                if (arm != lanes[i].leaveArm)
                    for (int from : in[size_t(arm)])
                        if (!lanes[i].fed) Link(lanes, lanes[size_t(from)], int(i));
            // If just its own road leads here, a U-turn has to do, and each lane arriving by that
            // arm is offered it. The road's opposite direction ends at this junction, so this pass
            // finds a feeder.
            for (int arm = 0; arm < 4 && !lanes[i].fed; ++arm)
                for (int from : in[size_t(arm)]) Link(lanes, lanes[size_t(from)], int(i));
        }
    }

    void TrafficLights(const std::vector<Lane>& lanes, const ArmLanes& incoming) {
        GameObject* root = GameObject::Create("TrafficLights", city.root->transform());
        int count = 0;
        for (size_t ji = 0; ji < L.junctions.size(); ++ji) {
            const Junction& J = L.junctions[ji];
            if (!J.signals) continue;
            GameObject* go = GameObject::Create("Lights_" + std::to_string(ji), root->transform());
            go->transform()->SetPosition(V3(J.position, 0));
            auto* ctl = go->AddComponent<TrafficLightController>();
            // Staggers the junctions so that they do not all change together: the offsets run 0,
            // 7, 14, 21, 28, 35, 6 and so on. As 7 and 36 share no factor, a value comes back only
            // after 36 junctions. Junctions without signals are not counted.
            ctl->offset = float((count++ * 7) % 36);
            for (int arm = 0; arm < 4; ++arm) {
                // A negative entry means no road on that arm.
                if (J.arm[arm] < 0) continue;
                // Opposite arms share an axis, so they are handed to the controller together, both
                // for the nodes it governs and for the bulbs it shows.
                int axis = (arm == North || arm == South) ? TrafficLightController::NorthSouth
                                                          : TrafficLightController::EastWest;
                for (int li : incoming[ji][size_t(arm)]) ctl->nodes[axis].push_back(lanes[size_t(li)].nodes.back());
                // Pole on the kerb to the right of the arriving traffic, before the crossing.
                const RoadSegment& s = L.segments[size_t(J.arm[arm])];
                Vector2 d = ArmDir(arm);
                // d points out of the junction, so arriving traffic heads the other way. On the
                // north arm that is south, and its right-hand side is west.
                Vector2 heading = -d;
                Vector2 right{heading.y, -heading.x};
                float half = (arm == North || arm == South) ? J.halfZ : J.halfX;
                // 4.2 m out puts the pole level with the stop line, and half the road's width plus
                // 0.9 m puts it on the pavement. The yaw below turns the head to face the drivers
                // who arrive.
                Vector2 p = J.position + d * (half + 4.2f) + right * (s.width * 0.5f + 0.9f);
                CityMeshBuffer& g = G(p.x, p.y);
                float yaw = std::atan2(d.x, d.y) * Mathf::Rad2Deg;
                g.TurnedBox(V3(p, kKerb), {0.16f, 3.6f, 0.16f}, yaw, kDarkMetal);
                Vector3 head = V3(p, kKerb + 3.9f);
                g.TurnedBox(head - Vector3{0, 0.6f, 0}, {0.42f, 1.2f, 0.3f}, yaw, Color{0.12f, 0.12f, 0.10f, 1});
                C(p.x, p.y, GameLayers::Metal, false)
                    .Box(V3(p, kKerb) - Vector3{0.1f, 0, 0.1f}, V3(p, kKerb) + Vector3{0.1f, 4.5f, 0.1f}, kDarkMetal);
                for (int k = 0; k < 3; ++k) {
                    // Red is on top and each next lamp 0.36 m lower. The lens lies just in front
                    // of the housing's face and the bulb 3 cm in front of that, so a bulb that is
                    // shown covers its dark lens.
                    Vector3 bp = head + Vector3{0, 0.36f - 0.36f * float(k), 0} + V3(d, 0) * 0.17f;
                    // Dark lens always there; the lit one in front switches.
                    g.TurnedBox(bp - Vector3{0, 0.12f, 0}, {0.24f, 0.24f, 0.04f}, yaw, Color{0.05f, 0.05f, 0.05f, 1});
                    GameObject* bulb = GameObject::Create(k == 0 ? "Red" : k == 1 ? "Amber" : "Green", go->transform());
                    bulb->transform()->SetPosition(bp + V3(d, 0) * 0.03f);
                    // The bulbs share one mesh and one material per colour, so the light has to be
                    // switched by the renderer of each bulb. Changing a material would change that
                    // colour at each junction.
                    auto* mr = bulb->AddComponent<MeshRenderer>(bulbMesh, bulbMat[k]);
                    mr->castShadows = false;
                    (k == 0 ? ctl->red : k == 1 ? ctl->amber : ctl->green)[axis].push_back(mr);
                }
            }
            city.trafficLights.push_back(ctl);
        }
    }

    // ---- pedestrians ------------------------------------------------------------------------------

    void Pedestrians() {
        city.walkPaths = GameObject::Create("WalkPaths", city.root->transform());
        int pathNo = 0;
        for (const CityBlock& b : L.blocks) {
            // Roads on all four sides mean a walker can go right round the block without leaving
            // its pavement.
            bool all = b.road[0] && b.road[1] && b.road[2] && b.road[3];
            // Paths run 2 m in from the kerb, clear of the lamps and signals at the edge.
            const CityRect r = b.kerb.Inset(2);
            std::vector<std::vector<Vector2>> lines;
            if (all && b.district != District::Riverside) {
                Vector2 c = r.center();
                // One ring of eight points, the corners and the middles of the sides, listed in
                // order round the block. The first point is not repeated at the end.
                lines.push_back({{r.minX, r.minZ}, {c.x, r.minZ}, {r.maxX, r.minZ}, {r.maxX, c.y},
                                 {r.maxX, r.maxZ}, {c.x, r.maxZ}, {r.minX, r.maxZ}, {r.minX, c.y}});
            } else {
                for (int side = 0; side < 4; ++side) {
                    // Other blocks get a separate line of three points, start, middle and end, for
                    // each side with a road. Riverside blocks take this branch even when ringed by
                    // roads, and the next test drops their north and south sides.
                    if (!b.road[side]) continue;
                    bool alongX = side == North || side == South;
                    if (alongX && b.district == District::Riverside) continue;
                    float fixed = side == North ? r.maxZ : side == South ? r.minZ : side == East ? r.maxX : r.minX;
                    float a0 = alongX ? r.minX : r.minZ, a1 = alongX ? r.maxX : r.maxZ;
                    std::vector<Vector2> line;
                    for (int k = 0; k <= 2; ++k) {
                        float a = a0 + (a1 - a0) * float(k) / 2;
                        line.push_back(alongX ? Vector2{a, fixed} : Vector2{fixed, a});
                    }
                    lines.push_back(line);
                }
            }
            for (const auto& line : lines) {
                GameObject* pgo = GameObject::Create("WalkPath_" + std::to_string(pathNo++), city.walkPaths->transform());
                pgo->transform()->SetPosition(V3(line.front(), kKerb));
                for (size_t i = 0; i < line.size(); ++i) {
                    // pathNo has already been raised for the path, so the points' names carry a
                    // number one higher than their parent: WalkPath_0 holds WalkPoint_1_0 and on.
                    GameObject* w = GameObject::Create("WalkPoint_" + std::to_string(pathNo) + "_" + std::to_string(i),
                                                       pgo->transform());
                    w->tag = "waypoint";
                    // Triggers in the middle of the pavement would otherwise get in the way of
                    // shots and of sight lines that test with raycasts.
                    w->layer = GameLayers::IgnoreRaycast;
                    // The centre is 1 m up and the box 2 m high, so the trigger stands on the
                    // pavement and reaches about head height.
                    w->transform()->SetPosition(V3(line[i], kKerb + 1));
                    auto* box = w->AddComponent<BoxCollider>();
                    box->isTrigger = true;
                    box->size = {2, 2, 2};
                }
                city.walkPathRoots.push_back(pgo->transform());
            }
        }
    }

    // ---- places -----------------------------------------------------------------------------------

    void Places() {
        city.places = GameObject::Create("Places", city.root->transform());
        auto* reg = city.placeRegistry;
        // The list is copied first and the markers are added in the same order, so marker i
        // belongs to place i.
        reg->places = L.places;
        for (const CityPlace& p : L.places) {
            GameObject* go = GameObject::Create(p.name, city.places->transform());
            go->transform()->SetPositionAndRotation(p.position, Quaternion::Euler(0, p.yaw, 0));
            reg->markers.push_back(go->transform());
        }
    }

    // ---- output -----------------------------------------------------------------------------------

    void Emit() {
        auto emit = [&](std::map<int, CityMeshBuffer>& bufs, const std::shared_ptr<Material>& mat, const char* what,
                        bool shadows, bool small = false) {
            for (auto& [chunk, buf] : bufs) {
                // Buffers come into being as soon as they are asked for, so a chunk may have one
                // with nothing in it.
                if (buf.empty()) continue;
                GameObject* go = GameObject::Create(std::string(what) + "_" + std::to_string(chunk),
                                                    city.geometry->transform());
                auto* mr = go->AddComponent<MeshRenderer>(buf.TakeMesh(), mat);
                mr->isStatic = true;
                mr->castShadows = shadows;
                mr->detail = small;
            }
        };
        // The boxes are moved out, as the meshes and buffers below are too, so Emit can run just
        // once per Builder.
        city.geometry->AddComponent<OccluderSet>()->boxes = std::move(occluders);
        emit(grain, grainMat, "Ground", true);
        emit(detail, grainMat, "Dressing", true, true);
        emit(facade, facadeMat, "Facades", true);
        // The signs draw with the lamps: the lamps take the palette's lamp-light cell, each sign its own.
        for (auto& [chunk, buf] : glow)
            for (Vector2& t : buf.uv) t = {(float(kLampCell) + 0.5f) / 8.0f, 0.5f};
        // Signs are appended after the loop above has set the lamps' uvs. The other way round, the
        // signs would lose the palette cells they came with and glow like lamps.
        for (auto& [chunk, buf] : signs) {
            CityMeshBuffer& g = glow[chunk];
            // The appended vertices start at the old count, so the sign's indices move up by it:
            // with 120 vertices already there, index 3 becomes 123. It has to be read before the
            // first insert.
            uint32_t base = uint32_t(g.vertices.size());
            g.vertices.insert(g.vertices.end(), buf.vertices.begin(), buf.vertices.end());
            g.normals.insert(g.normals.end(), buf.normals.begin(), buf.normals.end());
            g.colors.insert(g.colors.end(), buf.colors.begin(), buf.colors.end());
            g.uv.insert(g.uv.end(), buf.uv.begin(), buf.uv.end());
            for (uint32_t i : buf.indices) g.indices.push_back(base + i);
        }
        emit(glow, glowMat, "Lamps", false);
        // One collider object for each combination of chunk, layer and ground flag, since an
        // object has a single layer and a single tag.
        for (auto& [key, buf] : collide) {
            if (buf.empty()) continue;
            auto [chunk, layer, ground] = key;
            GameObject* go = GameObject::Create((ground ? "Ground_" : "Solid_") + std::to_string(chunk) + "_" +
                                                    std::to_string(layer),
                                                city.colliders->transform());
            go->layer = layer;
            if (ground) go->tag = "Ground";
            auto mesh = CollisionMesh::Create(std::move(buf.vertices), std::move(buf.indices));
            // If no collision mesh comes back, the object stays in the scene without a collider.
            if (!mesh) continue;
            go->AddComponent<MeshCollider>()->sharedMesh = mesh;
        }
        GameObject* nav = GameObject::Create("NavMeshSources", city.root->transform());
        auto emitNav = [&](auto& sets, NavArea area, const char* what) {
            for (auto& [chunk, vi] : sets) {
                GameObject* go = GameObject::Create(std::string(what) + "_" + std::to_string(chunk), nav->transform());
                auto* src = go->AddComponent<NavMeshSource>();
                src->vertices = std::move(vi.first);
                src->indices = std::move(vi.second);
                src->area = area;
            }
        };
        // The two sets stay separate sources because the area belongs to the whole source:
        // obstacles mark out what walkers must go round, even where a walkable patch lies under
        // them.
        emitNav(walkable, NavArea::Walkable, "Walkable");
        emitNav(obstacles, NavArea::NotWalkable, "Obstacles");
    }

    void Materials() {
        // The base colour is white so that the vertex colours come through unchanged, with the
        // texture adding just the grain.
        grainMat = Material::Create(Color::white(), CityTextures::Grain());
        grainMat->name = "CityGround";
        grainMat->surface = SurfaceKind::Ground;
        grainMat->smoothness = 0.2f;
        facadeMat = Material::Create(Color::white(), CityTextures::Facades());
        facadeMat->name = "CityFacades";
        facadeMat->surface = SurfaceKind::Facade;
        facadeMat->smoothness = 0.15f;
        // The windows light up with the night (the cycle sets how much).
        facadeMat->emissionMap = CityTextures::FacadeLights();
        facadeMat->nightEmission = {1.2f, 1.2f, 1.2f, 1};
        glowMat = Material::Create(Color{0.85f, 0.85f, 0.82f, 1});
        glowMat->name = "CityLamps";
        waterMat = Material::Create(Color{0.55f, 0.75f, 0.85f, 1}, CityTextures::Water());
        waterMat->name = "CityWater";
        waterMat->surface = SurfaceKind::Water;
        waterMat->smoothness = 0.9f;
        unitSphere = Mesh::Sphere(0.5f, 7, 5);
        // Lamp heads and shop signs: the uvs pick the colour of the palette each glows with at night.
        static const uint8_t palette[8 * 4] = {255, 60,  70,  255, 60,  200, 255, 255, 255, 210, 60,  255,
                                               90,  255, 120, 255, 255, 120, 40,  255, 200, 90,  255, 255,
                                               255, 215, 150, 255, 255, 90,  190, 255};
        // The palette is one row of eight cells of one pixel. A cell is read at its middle, so the
        // lamps' cell 6 sits at u = 6.5 / 8 = 0.8125; at a cell's edge filtering would mix in the
        // neighbour.
        glowMat->emissionMap = Texture::FromPixels(8, 1, palette);
        glowMat->nightEmission = {1.6f, 1.55f, 1.45f, 1};
        crownSphere = Mesh::Sphere(0.5f, 8, 5);
        lobeSphere = Mesh::Sphere(0.5f, 6, 4);
        lowCylinder = Mesh::Cylinder(1.0f, 2.0f, 8);
        trunkCylinder = Mesh::Cylinder(1.0f, 2.0f, 5);
        // The dressing gets plain pointers while the Builder's shared pointers own the meshes.
        // They have to be set before buildings, trees or street furniture are dressed, and hold as
        // long as the Builder does.
        dress.sphere = crownSphere.get();
        dress.cylinder = lowCylinder.get();
        dress.lobe = lobeSphere.get();
        dress.trunk = trunkCylinder.get();
        tankMesh = Mesh::Cylinder(1.0f, 2.0f, 12);
        bulbMesh = Mesh::Box({0.2f, 0.2f, 0.04f});
        // The order red, amber, green is the one TrafficLights counts k in for the bulbs' names,
        // heights and lists, so it must not change here alone.
        const Color lamp[3] = {{1, 0.12f, 0.08f, 1}, {1, 0.65f, 0.05f, 1}, {0.15f, 1, 0.35f, 1}};
        for (int k = 0; k < 3; ++k) {
            bulbMat[k] = Material::Create(lamp[k]);
            bulbMat[k]->unlit = true;
            bulbMat[k]->name = k == 0 ? "SignalRed" : k == 1 ? "SignalAmber" : "SignalGreen";
        }
    }
};

}  // namespace

// A fixed choice between two set hours, passing 0 for the cycle's length.
GameObject* CityBuilder::ApplyLighting(bool dusk, Transform* parent) {
    return ApplyLighting(dusk ? DayNightCycle::kDusk : DayNightCycle::kDay, 0, parent);
}

GameObject* CityBuilder::ApplyLighting(float hour, float cycleMinutes, Transform* parent) {
    // Render settings are global, so what an earlier scene left in them is cleared before the new
    // sun sets its own.
    RenderSettings::Reset();
    GameObject* sun = GameObject::Create("Sun", parent);
    auto* light = sun->AddComponent<Light>(LightType::Directional);
    light->shadows = LightShadows::Soft;
    auto* cycle = sun->AddComponent<DayNightCycle>();
    // Both fields have to be set before Apply, which works out sky and sun from them.
    cycle->hour = hour;
    cycle->cycleMinutes = cycleMinutes;
    // Sky and sun are right from the first frame (and for whoever reads them before it).
    cycle->Apply();
    return sun;
}


City CityBuilder::Build(const CityOptions& options) {
    City city;
    // The plan comes first: the Builder takes a reference to city.layout, and its steps read
    // everything from there. The same seed and region are what decide the plan.
    city.layout = CityLayout::Generate(options.seed, options.region);
    Engine& engine = Engine::Get();
    // Links and fields are all set before any Awake runs (the nodes check theirs there).
    engine.BeginBuild();
    city.root = GameObject::Create("City");
    city.placeRegistry = city.root->AddComponent<CityPlaces>();
    city.geometry = GameObject::Create("Geometry", city.root->transform());
    city.colliders = GameObject::Create("Colliders", city.root->transform());
    // The sun is made before the Builder starts so that the lamps placed by Props can register
    // with its cycle. Without lighting city.sun stays null, and so does b.cycle.
    if (options.lighting)
        city.sun = ApplyLighting(options.StartHour(), options.dayCycleMinutes, city.root->transform());

    Builder b(options, city);
    b.cycle = city.sun ? city.sun->GetComponent<DayNightCycle>() : nullptr;
    // Comes before the others because the water takes its material, the roofs the tank mesh and
    // the signals their bulbs straight from here. The steps after it mostly add to buffers, and
    // all of them have to be done before Emit, since what is added later would not be turned into
    // objects.
    b.Materials();
    b.Ground();
    b.Roads();
    b.WaterAndBanks();
    b.Buildings();
    b.Props();
    b.dress.StreetFurniture();
    b.Fences();
    if (options.traffic) b.Traffic();
    if (options.pedestrians) b.Pedestrians();
    b.Places();
    b.Emit();

    NavSystem& nav = engine.System<NavSystem>();
    // Half-metre cells keep a square kilometre quick to build and still fit one walker.
    nav.buildSettings.cellSize = 0.6f;
    nav.buildSettings.cellHeight = 0.2f;
    nav.buildSettings.tileSize = 80;
    nav.buildSettings.detailSampleDistance = 12;
    // Keeps routes half a metre away from walls and obstacles, so a walker's body fits along them.
    nav.buildSettings.agentRadius = 0.5f;
    engine.EndBuild();
    // Follows Emit, which made the sources, and EndBuild, which finishes the objects they sit on.
    // Without this option the sources are still in the scene, but no navmesh is built from them
    // here.
    if (options.buildNavMesh) nav.BuildFromSources();
    return city;
}

}  // namespace nh
