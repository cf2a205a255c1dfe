#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Random.hpp"
#include "engine/math/Vector3.hpp"

namespace nh {

class Camera;
class GameObject;
class TrafficDriver;

// The city's traffic population. Keeps AI cars on the waypoint paths and pedestrians on the
// walk paths round the player, up to counts scaled by the player's density setting; new ones
// appear only outside the view of the scene's cameras and a distance away, far ones that nobody
// sees are taken away. Holds the scene's driving camera and the player camera, and the live
// counts of pedestrians and vehicles, which the game lowers when it removes one of them.
class TrafficManager : public Behaviour {
public:
    // The last one created.
    static inline TrafficManager* instance = nullptr;
    // The progress-store entry of the density setting, percent (0 to 200).
    static constexpr std::string_view kDensityKey = "nh.traffic.density";

    // The camera used while driving (the game drives it) and the on-foot player camera.
    Ref<Camera> drivingCamera;
    Ref<Camera> playerCamera;
    // The body the player controls; traffic spawns round it and stops for it.
    Ref<GameObject> player;

    // What it spawns; a plain car and a plain walker are made when a list is empty.
    std::vector<const Template*> carTemplates;
    std::vector<const Template*> policeCarTemplates;
    std::vector<const Template*> pedestrianTemplates;
    // Lane paths (each the parent of its waypoints) and walk paths (parents of walk points).
    std::vector<Ref<Transform>> paths;
    std::vector<Ref<Transform>> walkPaths;
    // Parent of what it spawns (null: scene root).
    Ref<Transform> spawnParent;

    // Counts at 100 % density.
    int maxVehicles = 40;
    int maxPedestrians = 60;
    // Share of police cars among new traffic.
    float policeShare = 0.12f;
    // Ring round the player in which cars appear, and the distance beyond which unseen ones go.
    float vehicleSpawnMin = 60, vehicleSpawnMax = 220, vehicleDespawn = 280;
    float pedestrianSpawnMin = 30, pedestrianSpawnMax = 110, pedestrianDespawn = 150;
    // Cars this far (flat metres) from the player that no camera sees drive on rails: moved
    // along their lane by the same driver without wheel physics. 0 keeps full physics for all.
    float railDistance = 90;
    // Metres clear round a new car.
    float spawnClearance = 14;
    // Seconds between spawns.
    float spawnInterval = 0.15f;
    // Spawn only where no camera looks.
    bool spawnOutOfView = true;
    // Layers of spawned objects (set by the game). On the default layer a car cannot be told
    // from the road, so the spawn check and the drivers' casts only look at layers set here.
    int vehicleLayer = 0, policeLayer = 0, pedestrianLayer = 0;
    // Lets the navigation crowd step far walkers less often.
    bool setNavFocus = true;
    // Cars drive with their headlights on (dusk and night scenes).
    bool headLights = false;

    // Live counts of the traffic's pedestrians and vehicles.
    int pedestrianCount = 0;
    int vehicleCount = 0;
    // The game removed one of the traffic's pedestrians or vehicles (counts only).
    void OnPedestrianDestroyed();
    // One of its walkers died: it leaves the traffic (and its count) now, once; the body is
    // the game's to remove.
    void OnPedestrianDied(GameObject* walker) { OnPedestrianDestroyed(walker); }
    void OnVehicleDestroyed();
    // The same naming the object removed: the manager forgets it and lowers its count only while
    // it still lists it, so one removal lowers the count once whoever reports it (the game's
    // clean-up, a wreck, or the manager's own despawning). Unlisted objects change nothing.
    void OnPedestrianDestroyed(GameObject* pedestrian);
    void OnVehicleDestroyed(GameObject* vehicle);
    // Run on every car and walker it spawns, once it is set up, so the game can dress them.
    std::vector<std::function<void(GameObject& car, bool police)>> onVehicleSpawned;
    std::vector<std::function<void(GameObject& walker)>> onPedestrianSpawned;
    // The player took one of the traffic's cars: it leaves the traffic (and its count).
    void OnTakenByPlayer(GameObject* car);

    void SetPlayer(GameObject* p) { player = p; }
    // Density as a fraction (1 = 100 %), kept in the progress store when `store`.
    float density() const { return density_; }
    void SetDensity(float fraction, bool store = true);
    int targetVehicles() const;
    int targetPedestrians() const;

    // The children of `sortPaths` become the lane paths; likewise the walk paths.
    void UsePaths(Transform* sortPaths);
    void UseWalkPaths(const std::vector<Ref<Transform>>& roots) { walkPaths = roots; }

    // Spawns a traffic car at a waypoint, facing along its path; null when nothing can be built.
    GameObject* SpawnVehicleAt(Transform* waypoint, bool police = false);
    // Spawns a walker at walk point `index` of `walkPath`.
    GameObject* SpawnPedestrianAt(Transform* walkPath, int index);
    // Spawns up to the counts at once (scene start), still out of view.
    void Populate();
    // The same before anything has been seen (behind a loading or title screen): the first
    // crowd may stand in view and nearer than the spawn rings, down to the given metres.
    void PopulateFirst(float vehicleNearest, float pedestrianNearest);

    const std::vector<Ref<GameObject>>& vehicles() const { return vehicles_; }
    const std::vector<Ref<GameObject>>& pedestrians() const { return pedestrians_; }
    // Cars the player has driven, which left the traffic.
    const std::vector<Ref<GameObject>>& leftBehind() const { return leftBehind_; }
    // Whether any enabled camera of the scene could see a sphere of `radius` metres at `p`.
    bool InView(const Vector3& p, float radius) const;
    // The point traffic is kept round: the player, else the main camera.
    bool Focus(Vector3& out) const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Spot {
        Ref<Transform> t;
        Vector3 position;
    };
    void Reconcile();
    void Despawn(const Vector3& focus);
    void CollectSpots();
    void RefreshCandidates(const Vector3& focus);
    bool TrySpawnVehicle();
    bool TrySpawnPedestrian();
    bool ClearOfVehicles(const Vector3& p, float radius) const;
    // The mask bit of one of the layers above; none for the default layer.
    static int LayerBit(int layer) { return layer > 0 && layer < 32 ? 1 << layer : 0; }

    std::vector<Ref<GameObject>> vehicles_, pedestrians_;
    // Cars the player took and left: no longer traffic, cleared away once far and unseen.
    std::vector<Ref<GameObject>> leftBehind_;
    std::vector<Spot> laneSpots_;
    std::vector<int> laneCandidates_;
    struct WalkSpot {
        Ref<Transform> path;
        int index;
        Vector3 position;
    };
    std::vector<WalkSpot> walkSpots_;
    std::vector<int> walkCandidates_;
    size_t spotPathsSeen_ = size_t(-1), spotWalksSeen_ = size_t(-1);
    float density_ = 1;
    float spawnClock_ = 0, candidateClock_ = 0, despawnClock_ = 0;
    RandomSource rng_{0x7a11c};
    // Cars spawned so far: each car's seed.
    uint64_t carSerial_ = 0;
};

}  // namespace nh
