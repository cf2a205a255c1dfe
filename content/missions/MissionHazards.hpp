#pragma once

namespace nh {

class GameManager;
class GameObject;
struct City;

// What makes the missions' runners, gangsters, bombs and air strikes dangerous, and the street
// gang of the open world: behaviours on the pieces the missions place, the hazards they add,
// the gangsters that come back after being cleared, and the park's strollers. Runs after the
// missions are built.
class MissionHazards {
public:
    static void Build(GameManager& gm, const City& city);
    // Where the open-world gangsters hang out (their spawn points are round it).
    static const char* GangCorner();
};

}  // namespace nh
