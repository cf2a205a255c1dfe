#pragma once

namespace nh {

// The game's collision layers: the one table every file uses. The hit, ram and swim rules
// test these numbers on the object hit, so a number here never changes once content uses it.
//
// | layer | name          | what lives there                                   |
// |-------|---------------|----------------------------------------------------|
// |  0    | Default       | props and anything unclassified                    |
// |  2    | IgnoreRaycast | the player's own body, pedestrian waypoints,       |
// |       |               | projectiles in flight, vehicles' entry triggers    |
// |  4    | Water         | the harbour and river volumes (swimming, drowning) |
// |  9    | EnemyBullets  | enemies' bullets; the soldiers' rays skip it       |
// | 10    | Vehicles      | cars, bikes and trucks that carry `Blast`          |
// | 12    | Dirt          | earth, parks, the quay's fill                      |
// | 13    | Wood          | piers, crates, benches                             |
// | 14    | Metal         | containers, railings, poles                        |
// | 15    | Concrete      | roads, pavements, buildings                        |
// | 16    | Enemies       | walking enemies (`EnemyFireGroundedRobot`)         |
// | 17    | Runners       | runners (`SpookyRunner`)                           |
// | 19    | Civilians     | civilians (`CiviliansAI`), the traffic's walkers   |
// | 23    | PoliceCars    | police cars that carry `Blast2`                    |
//
// Every pair of layers collides (the engine's default matrix); queries skip layer 2 unless
// asked for it.
struct GameLayers {
    static constexpr int Default = 0;
    static constexpr int IgnoreRaycast = 2;
    static constexpr int Player = IgnoreRaycast;  // left out of its own camera's hit-scan rays
    static constexpr int Water = 4;
    static constexpr int EnemyBullets = 9;
    static constexpr int Vehicles = 10;
    static constexpr int Dirt = 12;
    static constexpr int Wood = 13;
    static constexpr int Metal = 14;
    static constexpr int Concrete = 15;
    static constexpr int Enemies = 16;
    static constexpr int Runners = 17;
    static constexpr int Civilians = 19;
    static constexpr int PoliceCars = 23;

    // What stops the follow camera: the ground and the walls, never a passing car or person.
    static constexpr int CameraObstacles = (1 << Default) | (1 << Dirt) | (1 << Wood) | (1 << Metal) | (1 << Concrete);
};

}  // namespace nh
