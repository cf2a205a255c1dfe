/*
 * Sets up the missions in the city before any of them runs. Build walks the table from Missions
 * and for each entry makes a switched-off root with a LevelStats, speaks and stores the call's
 * lines, resolves the district to a Site and hands over to that mission's Place function, chosen
 * by index. The Place functions put enemies, goals, vehicles and views under the root and report
 * them to LevelStats through its Enemies list and SetObjective. Table order, switch cases and the
 * counts named in the texts therefore have to change together.
 */
#include "content/missions/MissionContent.hpp"

#include <cmath>

#include "content/city/City.hpp"
#include "content/city/CityPlaces.hpp"
#include "content/missions/MissionEnemies.hpp"
#include "content/missions/MissionHazards.hpp"
#include "content/models/ModelKit.hpp"
#include "content/models/ModelLibrary.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/render/Camera.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/LevelStats.hpp"
#include "packages/minimap/MapMarker.hpp"

namespace nh {

namespace {

// Where a mission's pieces go: around one named place, kept off buildings and water.
class Site {
public:
    // The registry is asked when the city has one, the layout otherwise. With a registry, an
    // unknown name falls back to PlayerStart without a message. The warning is logged when no
    // place was found at all, and the centre then stays at the origin.
    Site(const City& city, const std::string& place) : city_(city) {
        const CityPlace* p = city.placeRegistry ? city.placeRegistry->Find(place) : city.layout.FindPlace(place);
        if (!p && city.placeRegistry) p = city.placeRegistry->Find("PlayerStart");
        if (p) {
            centre_ = p->position;
        } else {
            Log::Warning("missions: the city has no place '", place, "'");
        }
    }
    const Vector3& centre() const { return centre_; }

    // A free spot `radius` metres from the centre in the direction `degrees` (0 = north).
    Vector3 Around(float degrees, float radius) const {
        // Each retry turns 29 degrees on and comes 1.5 m closer, but not under 2 m. Around(0, 14)
        // tries 0 degrees at 14 m, 29 at 12.5 m, and so on to 319 at 2 m; since 11 x 29 is under
        // 360, no direction comes twice. If all twelve spots are blocked, the centre itself is
        // used without a test. Callers may therefore get a spot nearer than they asked for.
        for (int attempt = 0; attempt < 12; ++attempt) {
            const float a = (degrees + float(attempt) * 29.0f) * Mathf::Deg2Rad;
            const float r = std::max(2.0f, radius - float(attempt) * 1.5f);
            // The height is the centre's plus 5 cm; the ground under the spot is not looked up.
            Vector3 p{centre_.x + std::sin(a) * r, centre_.y + 0.05f, centre_.z + std::cos(a) * r};
            if (!city_.layout.InsideBuilding(p.x, p.z, 1.0f) && !city_.layout.OverWater(p.x, p.z)) return p;
        }
        return centre_ + Vector3{0, 0.05f, 0};
    }
    // Facing the centre from `p`.
    Quaternion Facing(const Vector3& p) const {
        Vector3 d = centre_ - p;
        // Dropping the height keeps the result a pure turn, so a robot placed 40 m up still stands
        // level. Right at the centre there is no direction to face, and the identity rotation is
        // returned.
        d.y = 0;
        return d.sqrMagnitude() < 1e-4f ? Quaternion() : Quaternion::LookRotation(d);
    }

private:
    const City& city_;
    Vector3 centre_{};
};

// Shows the object on the mini-map while the object is switched on.
GameObject* Mark(GameObject* go, MapIcon icon, const Color& colour) {
    auto* m = go->AddComponent<MapMarker>();
    m->icon = icon;
    m->color = colour;
    return go;
}

const Color kEnemyMark{1, 0.25f, 0.25f, 1};
const Color kTargetMark{1, 0.85f, 0.1f, 1};
const Color kGoalMark{0.2f, 1, 0.5f, 1};
const Color kPoliceMark{0.3f, 0.55f, 1, 1};

GameObject* Group(const char* name, Transform* parent, bool shown) {
    GameObject* go = GameObject::Create(name, parent);
    // Switched off while still empty, so that what is placed inside later does not wake until the
    // group is shown.
    go->SetActive(shown);
    return go;
}

GameObject* Spawn(const Template& t, const Site& site, float degrees, float radius, Transform* parent) {
    Vector3 p = site.Around(degrees, radius);
    return Instantiate(t, p, site.Facing(p), parent);
}

// A glowing ring on the ground and a trigger of that tag: the places the player must reach.
GameObject* Goal(const char* name, const char* tag, const Vector3& at, Transform* parent, const Color& colour) {
    GameObject* goal = GameObject::Create(name, parent);
    goal->tag = tag;
    goal->transform()->SetPosition(at);
    auto* zone = goal->AddComponent<SphereCollider>();
    zone->isTrigger = true;
    // A sphere centred 1 m up reaches sqrt(9 - 1), about 2.8 m, at ground level, close to the ring
    // drawn with the same 3. Change the two together.
    zone->radius = 3;
    zone->center = {0, 1, 0};
    ModelKit::MeshChild(*goal, "Ring", Mesh::Cylinder(3.0f, 0.06f, 40), ModelKit::Glow(colour, true), {0, 0.05f, 0});
    ModelKit::MeshChild(*goal, "Beacon", Mesh::Cylinder(0.25f, 8.0f, 12), ModelKit::Glow(colour, true), {0, 4, 0});
    // The map marker keeps the goal colour whatever `colour` is: the pier glows amber but is
    // marked green.
    return Mark(goal, MapIcon::DropOff, kGoalMark);
}

// A camera that takes over the view for a scripted moment; it shows while its object does.
GameObject* View(const char* name, const Vector3& eye, const Vector3& target, Transform* parent, bool shown) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetPosition(eye);
    // LookAt works from the current position, so the eye must be set first.
    go->transform()->LookAt(target);
    auto* cam = go->AddComponent<Camera>();
    cam->depth = 5;
    cam->fieldOfView = 55;
    cam->farClipPlane = 900;
    go->SetActive(shown);
    return go;
}

void Enemies(LevelStats& stats, const Template& t, int count, const Site& site, float radius, Transform* parent,
             float startDegrees = 0) {
    // Spreads them evenly: 4 from 45 degrees stand at 45, 135, 225 and 315, unless Around has to
    // shift one off a building or water. A count of 0 adds nothing and never divides.
    for (int i = 0; i < count; ++i)
        stats.Enemies.push_back(
            Mark(Spawn(t, site, startDegrees + 360.0f * float(i) / float(count), radius, parent), MapIcon::Enemy, kEnemyMark));
}

// `count` robot shooters round the site, the first `guards` standing guard, the rest on patrol;
// the mission lends them patrol points round its site.
void Robots(LevelStats& stats, const Site& site, int count, float radius, Transform* parent, float startDegrees,
            int guards) {
    for (int i = 0; i < count; ++i) {
        const Vector3 p = site.Around(startDegrees + 360.0f * float(i) / float(count), radius);
        RobotSpec spec;
        // The index decides: with 6 robots and 2 guards, 0 and 1 stand and 2 to 5 walk.
        spec.walker = i >= guards;
        stats.Enemies.push_back(Mark(MissionEnemies::Robot(p, site.Facing(p), parent, spec), MapIcon::Enemy, kEnemyMark));
    }
    // Four corners at 45, 135, 225 and 315 degrees, asked for 22 m out, wider than the rings of 12
    // to 16 m the robots start on.
    std::vector<Vector3> points;
    for (int i = 0; i < 4; ++i) points.push_back(site.Around(90.0f * float(i) + 45, 22));
    MissionEnemies::PatrolArea(*parent->gameObject(), points);
}

// The rescue: Teo waits; the safe house is round the block; the Vipers come after.
void PlaceRescue(const City& city, LevelStats* stats, Transform* t, const Site& site) {
    // Two groups start switched off inside the mission: this one with Teo and the safe house, and
    // the gang below. Being separate, they can be shown one after the other.
    GameObject* rescue = Group("Rescue", t, false);
    Mark(Spawn(ModelLibrary::Civilian(2), site, 200, 6, rescue->transform()), MapIcon::MissionTarget, kTargetMark)->name =
        "Teo";
    const Site safe(city, "DropOff_Residential");
    Goal("SafeHouse", "SafeCivilianIn", safe.centre(), rescue->transform(), Color{0.2f, 1, 0.5f, 0.6f});
    stats->SetObjective(Objectives::Rescue, rescue);
    GameObject* gang = Group("Vipers", t, false);
    stats->SetObjective(Objectives::GangView,
                        View("GangView", safe.Around(90, 14) + Vector3{0, 6, 0}, safe.centre(), t, false));
    // Both pairs share the bearings 30 and 210, since 210 + 180 comes round to 30, with the second
    // kind 3 m behind the first. These four are in Enemies even while their group is hidden.
    Enemies(*stats, ModelLibrary::Gangster(0), 2, safe, 12, gang->transform(), 30);
    Enemies(*stats, ModelLibrary::Gangster(1), 2, safe, 15, gang->transform(), 210);
    stats->SetObjective(Objectives::Gang, gang);
}

// The ledger: bodyguards round the courier's car; the case shows once three fall.
void PlaceLedger(LevelStats* stats, Transform* t, const Site& site) {
    GameObject* briefcase = Mark(Instantiate(ModelLibrary::Briefcase(), site.Around(0, 3), Quaternion(), t),
                                 MapIcon::Briefcase, kTargetMark);
    briefcase->SetActive(false);
    stats->SetObjective(Objectives::Briefcase, briefcase);
    Instantiate(ModelLibrary::SportsCar(), site.Around(180, 5), Quaternion(), t);
    Enemies(*stats, ModelLibrary::Gangster(1), 4, site, 9, t, 45);
}

// Precinct: a 5-second look at the cruisers, then wreck three.
void PlacePrecinct(const City& city, LevelStats* stats, Transform* t, const Site& site, const Vector3& c) {
    // Shown from the start, unlike GangView: the view takes over as soon as the mission's root is
    // switched on.
    stats->SetObjective(Objectives::OpeningView, View("PrecinctView", c + Vector3{18, 12, -18}, c, t, true));
    for (int i = 0; i < 4; ++i) {
        const std::string spot = "PoliceCarSpot_" + std::to_string(i);
        const CityPlace* p = city.placeRegistry ? city.placeRegistry->Find(spot) : nullptr;
        // A marked parking spot gives both place and heading. Without one, car i goes 10 m out at
        // 90 x i degrees with the same yaw, so it faces away from the centre.
        const Vector3 at = p ? p->position + Vector3{0, 0.1f, 0} : site.Around(90.0f * float(i), 10);
        const Quaternion yaw = Quaternion::Euler({0, p ? p->yaw : 90.0f * float(i), 0});
        stats->Enemies.push_back(Mark(Instantiate(ModelLibrary::PoliceCar(), at, yaw, t), MapIcon::PoliceCar,
                                      kPoliceMark));
    }
}

// Rail yard: robot shooters guarding the warehouse, half of them on patrol.
void PlaceRailYard(LevelStats* stats, Transform* t, const Site& site) {
    Robots(*stats, site, 6, 14, t, 0, 2);
}

// The van: opening look, clear the yard, then the pier lights up.
void PlaceVanRun(const City& city, LevelStats* stats, Transform* t, const Site& site, const Vector3& c) {
    stats->SetObjective(Objectives::OpeningView, View("YardView", c + Vector3{-20, 14, 20}, c, t, true));
    const Site pier(city, "DropOff_Pier");
    GameObject* dropOff = Goal("Pier", "DragVanOut", pier.centre(), t, Color{1, 0.75f, 0.2f, 0.6f});
    // The drop-off and the van are created now but kept hidden. LevelStats is handed both objects,
    // so they can be shown at a later step.
    dropOff->SetActive(false);
    stats->SetObjective(Objectives::DropOff, dropOff);
    GameObject* van =
        Mark(Instantiate(ModelLibrary::Van(), site.Around(0, 4), Quaternion(), t), MapIcon::Vehicle, kTargetMark);
    van->SetActive(false);
    stats->SetObjective(Objectives::Van, van);
    Robots(*stats, site, 6, 14, t, 20, 3);
}

// Building site: walking robot shooters.
void PlaceBuildingSite(LevelStats* stats, Transform* t, const Site& site) {
    Robots(*stats, site, 7, 16, t, 0, 1);
}

// The park: the runner with the case and the crew covering him.
void PlacePark(GameManager& gm, LevelStats* stats, Transform* t, const Site& site) {
    GameObject* briefcase = Mark(Instantiate(ModelLibrary::Briefcase(), site.Around(0, 2), Quaternion(), t),
                                 MapIcon::Briefcase, kTargetMark);
    briefcase->SetActive(false);
    stats->SetObjective(Objectives::Briefcase, briefcase);
    GameObject* runner = Mark(Spawn(ModelLibrary::Runner(), site, 90, 10, t), MapIcon::MissionTarget, kTargetMark);
    runner->name = "RunnerWithTheCase";
    // Set while the missions are built, before this one starts; the other Place functions leave it
    // alone.
    gm.activeObjective = runner;
    // Joggers come from the same template as the runner with the case. The name and the missing
    // map marker tell them apart, and they are not put in Enemies.
    for (int i = 0; i < 3; ++i) Spawn(ModelLibrary::Runner(), site, 150.0f + 70.0f * float(i), 18, t)->name = "Jogger";
    Enemies(*stats, ModelLibrary::Gangster(0), 4, site, 14, t, 10);
    Enemies(*stats, ModelLibrary::Gangster(1), 3, site, 20, t, 100);
}

// Motor pool: six cruisers in a row.
void PlaceMotorPool(LevelStats* stats, Transform* t, const Vector3& c) {
    for (int i = 0; i < 6; ++i) {
        const Vector3 at = c + Vector3{-10.0f + 4.0f * float(i), 0.1f, 6};
        stats->Enemies.push_back(
            Mark(Instantiate(ModelLibrary::PoliceCar(), at, Quaternion(), t), MapIcon::PoliceCar, kPoliceMark));
    }
}

// The base: soldiers at the gate, robots dropping in.
void PlaceBase(GameManager& gm, const City& city, LevelStats* stats, Transform* t, const Site& site) {
    // The gate's standing soldiers come on top of the seven that count.
    const Site gate(city, "DropOff_BaseGate");
    // Soldiers take their aim point when they are made, so it is asked for here, ahead of the call
    // at the end of Build.
    Transform* aim = MissionEnemies::PlayerAimPoint(gm);
    for (int i = 0; i < 5; ++i) {
        const Vector3 p = gate.Around(72.0f * float(i), 10);
        // Gate soldiers, ground robots and the two dropped ones share one list: 5 + 5 + 2 = 12
        // entries.
        stats->Enemies.push_back(
            Mark(MissionEnemies::Soldier(p, gate.Facing(p), t, aim), MapIcon::Enemy, kEnemyMark));
    }
    Robots(*stats, site, 5, 12, t, 30, 2);
    for (int i = 0; i < 2; ++i) {
        // Around picks the landing spot; the 40 m is added afterwards, straight above it.
        const Vector3 p = site.Around(120.0f * float(i), 8) + Vector3{0, 40, 0};
        stats->Enemies.push_back(Mark(MissionEnemies::Robot(p, site.Facing(p), t, {.airborne = true}),
                                      MapIcon::Enemy, kEnemyMark));
    }
}

// The suburbs: informants jogging the streets.
void PlaceSuburbs(LevelStats* stats, Transform* t, const Site& site) {
    for (int i = 0; i < 5; ++i)
        stats->Enemies.push_back(
            Mark(Spawn(ModelLibrary::Runner(), site, 72.0f * float(i), 12, t), MapIcon::MissionTarget, kTargetMark));
}

}  // namespace

// The position in this list is the mission's number, used for the switch in Build and the order
// under Levels. The list is made on the first call and lives on, so the reference stays valid. The
// numbers in the texts are plain words: changing how many enemies are placed does not change them.
const std::vector<MissionContent::Mission>& MissionContent::Missions() {
    static const std::vector<Mission> missions = {
        {"Cousin Teo", "Residential", 1500,
         {"It's Marlow. The Dockside Vipers snatched my cousin Teo off Larkin Street.",
          "Find him and walk him to the safe house on the corner. The green light marks it.",
          "Stay sharp. Once he's clear, the Vipers will come looking for you."},
         {"Reach Teo", "Walk him to the safe house", "Deal with the Vipers"}},
        {"The Ledger", "Downtown", 2000,
         {"Marlow again. A courier is carrying the harbour master's ledger through downtown.",
          "Three of his bodyguards stand between you and that case.",
          "Put them down, grab the briefcase, and whatever you do, don't open it."},
         {"Take out the bodyguards", "Grab the briefcase"}},
        {"Precinct Fireworks", "PoliceStation", 2500,
         {"The precinct is sitting on our shipment, and Captain Reyes wants a cut.",
          "Wreck three of his cruisers and he'll think twice.",
          "Make it loud. I want the whole harbour to hear it."},
         {"Destroy three police cars"}},
        {"Rail Yard Guns", "Industrial", 3000,
         {"The Iron Saints are moving guns through the old rail yard.",
          "Six of their robot shooters guard the warehouse. None of them walk out."},
         {"Destroy six robot shooters"}},
        {"Precious Cargo", "Harbour", 3500,
         {"Our van got boxed in at the container yard by the docks.",
          "Clear out the six robots sitting on it, then drive it onto the pier.",
          "Easy on the paint. What's in the back is worth more than you are."},
         {"Clear the container yard", "Drive the van to the pier"}},
        {"Scrap Metal", "BuildingSite", 4000,
         {"The Saints hired metal. Robot shooters, up on the building site.",
          "Seven of them. Take every last one apart."},
         {"Destroy seven robot shooters"}},
        {"Run, Rabbit", "Park", 4500,
         {"Some punk lifted my briefcase and bolted into the park.",
          "His crew is covering for him. Drop six of them and the case is yours.",
          "Only the runner with the case matters. Leave the joggers alone."},
         {"Break the runner's crew", "Take the briefcase back"}},
        {"Motor Pool", "ParkingLot", 5000,
         {"Reyes parked his whole motor pool in the lot off Midtown.",
          "Six cruisers. Turn every one of them into scrap."},
         {"Destroy six police cars"}},
        {"The Last Saint", "MilitaryBase", 10000,
         {"This is it. The Saints' boss is holed up in the old military base.",
          "He's got an army around him. Seven of his best, at least.",
          "Finish this, kid, and Neon Harbor is ours."},
         {"Storm the base", "Eliminate seven guards"}},
        {"Loose Lips", "Suburb", 6000,
         {"Word is Reyes has informants jogging laps out in the suburbs.",
          "Run them down and scare them silly. Nobody talks to the police."},
         {"Chase down the informants"}},
    };
    return missions;
}

SpeechVoice MissionContent::CallerVoice() { return {"en-us-nyc+m3", 150, 38}; }

GameObject* MissionContent::Build(GameManager& gm, const City& city) {
    GameObject* levels = GameObject::Create("Levels");
    gm.mainLevels = levels->transform();
    const SpeechVoice voice = CallerVoice();
    const auto& missions = Missions();

    // kMissionCount must not exceed the table's length, as it sets the index range here. A new
    // mission needs a table entry, the higher count and a case below.
    for (int n = 0; n < kMissionCount; ++n) {
        const Mission& m = missions[size_t(n)];
        GameObject* root = GameObject::Create("Mission" + std::to_string(n) + " " + m.title, levels->transform());
        // Off before anything is placed in it, so nothing wakes until the call ends.
        root->SetActive(false);
        Transform* t = root->transform();
        auto* stats = root->AddComponent<LevelStats>();
        stats->cashReward = m.cashReward;
        stats->objectiveInstructions = m.instructions;
        for (const std::string& line : m.lines) {
            // Voice and subtitle are added in pairs, so entry i of one belongs to entry i of the
            // other.
            stats->voiceOver.push_back(SpeechSynth::Speak(line, voice));
            stats->subtitles.push_back(line);
        }
        const Site site(city, m.district);
        const Vector3 c = site.centre();

        // There is no default: a number without a case would get its call and reward but no pieces
        // on its site.
        switch (n) {
            case 0: PlaceRescue(city, stats, t, site); break;
            case 1: PlaceLedger(stats, t, site); break;
            case 2: PlacePrecinct(city, stats, t, site, c); break;
            case 3: PlaceRailYard(stats, t, site); break;
            case 4: PlaceVanRun(city, stats, t, site, c); break;
            case 5: PlaceBuildingSite(stats, t, site); break;
            case 6: PlacePark(gm, stats, t, site); break;
            case 7: PlaceMotorPool(stats, t, c); break;
            case 8: PlaceBase(gm, city, stats, t, site); break;
            case 9: PlaceSuburbs(stats, t, site); break;
        }
    }

    // Patrol points of the walking robots: each mission with robots lends its own while it runs.
    gm.enemyWayPointsLevel1 = GameObject::Create("EnemyWayPoints")->transform();
    MissionEnemies::AddHud();
    MissionEnemies::PlayerAimPoint(gm);  // what every enemy aims at
    MissionHazards::Build(gm, city);
    return levels;
}

}  // namespace nh
