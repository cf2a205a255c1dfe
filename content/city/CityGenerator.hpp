#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "content/city/CityLayout.hpp"
#include "engine/math/Random.hpp"

namespace nh {

// The steps of CityLayout::Generate, each adding one part of the plan to the layout it was
// given. Generate runs them in the order below: a step may use what the earlier ones made, and
// the one random source runs through them all, so only the whole sequence makes the seed's city.
class CityGenerator {
public:
    CityGenerator(uint64_t seed, CityLayout& out);

    // The street grid: junctions, segments, and the crossings that get signals.
    void Roads();
    // The river, the harbour basin, the sunk river banks, the bridge deck and the piers.
    void Water();
    // The blocks between the roads: their kerbs, districts and road sides.
    void Blocks();
    // Every block's sidewalks, street lamps, spawn point and its district's contents.
    void FillBlocks();
    // Cranes, containers and bollards on the quay; the piers' decks and crates.
    void Harbour();
    // The fenced base with its barracks, hangar, watchtowers and the tank's spot.
    void MilitaryBase();
    void ParkFountain();
    // A wall round the land, so nothing leaves the map.
    void CityWall();
    // District names and drop-offs on the sidewalks of representative blocks.
    void NamedPlaces();
    // The tops of the tallest flat-roofed buildings.
    void Rooftops();
    // The sidewalk at the main crossing downtown, moved along it until clear of props.
    void PlayerStart();
    // Keeps only what lies in `region`; nothing changes when it covers the whole city.
    static void KeepRegion(CityLayout& L, const CityRect& region);

private:
    float R(float a, float b);
    int RI(int a, int b);
    bool Chance(float p);
    Color Pick(std::initializer_list<Color> cs);
    void Patch(const CityRect& r, Surface s, float y = CityLayout::kKerb, bool walk = true);
    void Place(std::string name, PlaceKind kind, Vector3 p, float yaw = 0);
    void AddProp(PropKind k, float x, float y, float z, float yaw = 0, Vector3 size = {1, 1, 1},
                 Color c = Color::white());
    Building& AddBuilding(const CityRect& fp, float h, int style, int ground, Color tint, District d,
                          RoofKind roof = RoofKind::Flat);
    // Units on flat roofs break up the skyline.
    void RoofUnits(const CityRect& top, float y);
    void Trees(const CityRect& area, int count, float clearRadius, float y = CityLayout::kKerb);

    // A block's sidewalks along its road sides; returns what lies inside them.
    CityRect Sidewalks(const CityBlock& b);
    void StreetLamps(const CityBlock& b);
    void SpawnPoint(const CityBlock& b);
    // What each district puts inside a block's sidewalks (`in`).
    void Downtown(const CityBlock& b, const CityRect& in);
    void Midtown(const CityRect& in);
    void Residential(const CityRect& in);
    void Suburb(const CityRect& in);
    void Park(const CityRect& k, const CityRect& in);
    // Industrial and harbour blocks: a shed and a container yard.
    void Yard(District district, const CityRect& in);
    void BuildingSite(const CityRect& in);
    void PoliceStation(const CityRect& in);
    void ParkingLot(const CityRect& in);
    void RiverBanks(const CityRect& in);
    const CityBlock& BlockAt(int c, int r) const;
    Vector3 SidewalkOf(int c, int r) const;

    RandomSource rng;
    CityLayout& L;
    int spawnCount = 0, carSpots = 0, bikeSpots = 0, policeSpots = 0;
};

}  // namespace nh
