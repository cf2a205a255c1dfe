#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/input/KeyCode.hpp"
#include "engine/math/Vector3.hpp"

namespace nh {

class GameObject;
class Transform;
class LevelStats;
class VehicleController;

// The game playing itself, from the launch scene to the last mission, as a player would: it
// only presses keys, moves the mouse and touches the screen (events injected into the input
// system), and reads the world (positions, the mission's targets, the HUD) to decide what to
// press. It walks menus by their keyboard navigation, answers each call, walks the navmesh's
// routes or drives to each mission's targets, fights, picks up and drops off, and keeps a
// result for every mission it plays.
class Autoplay : public Behaviour {
public:
    struct Result {
        int mission = 0;
        bool won = false;
        double seconds = 0;  // game time from the mission's start to its result
        int cash = 0;        // the stored balance once the result was in
        int attempt = 1;
        int round = 1;       // which play-through of the missions
    };

    // The running driver, if any.
    static inline Autoplay* instance = nullptr;
    // A driver on an object that outlives scene loads; `quitWhenDone` ends the app afterwards.
    static Autoplay* Begin(bool quitWhenDone);

    // Missions `firstMission` to `lastMission` are played in the order the game offers them.
    int firstMission = 0;
    int lastMission = 9;
    // Tries of one mission before it is given up as lost.
    int maxAttempts = 3;
    // Game seconds the whole run may take before it gives up.
    double maxSeconds = 3 * 3600;
    // Game seconds one try of a mission may take before the run is given up (the longest win
    // takes about seven minutes).
    double maxMissionSeconds = 20 * 60;
    bool quitWhenDone = false;
    // Once every mission is won, the game is started again from the first call (START AGAIN on
    // the question after the last job, reached through the wardrobe and the weapon shop) and
    // played on, round after round: a soak is play to its end.
    bool playAgain = false;

    const std::vector<Result>& results() const { return results_; }
    bool finished() const { return finished_; }
    // Whether mission n's last try in this round was won.
    bool Won(int mission) const;
    bool allWon() const;
    // The play-through under way (1 until every mission has been won once with playAgain).
    int round() const { return round_; }
    // Nothing to press for a while (roaming until the phone rings, the call's lines): a test may
    // pass the time in long frames.
    bool idle() const { return idle_; }
    // One line per mission and a summary.
    std::string Report() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Routine Run();
    Routine Menus();
    Routine OpenWorld();
    Routine PlayMission(int n);
    void NoteProgress(int n, double start, const LevelStats* stats) const;
    Routine WalkTo(Vector3 goal, float within, float maxSeconds, std::function<bool()> stop);
    Routine ShootAt(Ref<GameObject> target, float seconds);
    Routine Chase(Ref<GameObject> runner, float maxSeconds);
    Routine GetRound(Ref<GameObject> target);
    bool Approaching(GameObject* target);
    Routine Punch(Ref<GameObject> target);
    Routine DriveTo(VehicleController* car, Vector3 goal, float within, float maxSeconds);
    Routine GetIn(VehicleController* car);
    Routine TravelTo(Vector3 goal, float within);
    VehicleController* ParkedCarNear(const Vector3& from, float radius) const;
    Routine GetOut();
    Routine TapOn(Ref<GameObject> control);
    Routine TapKey(KeyCode k);
    Routine Frames(int n);
    Routine ArmBest();

    void Inject(const InputEvent& e);
    void Key(KeyCode k, bool down);
    void LetGo();
    float LookToward(const Vector3& point);
    bool ShootingMode() const;
    bool OnFoot() const;
    bool MissionOver() const;
    Transform* Body() const;
    GameObject* NearestTarget(int n) const;
    static Vector3 AimPoint(GameObject* target);
    static bool OnTarget(GameObject* target);
    static float FreeAhead(Transform* car, float degrees);
    static bool ClearShot(const Vector3& aim, GameObject* target);
    static bool CargoAbout();
    static bool Alive(GameObject* go);
    // The gun worth a trip to the weapon shop (affordable, better than any owned), or -1.
    static int GunToBuy();
    // The best gun in the weapon cycle.
    static int BestOwnedGun();

    std::vector<Result> results_;
    std::array<bool, kKeyCodeCount> held_{};
    bool mouseHeld_ = false;
    bool dodgeLeft_ = false;
    // Walks are sprinted (a chase).
    bool sprint_ = false;
    // The closest the player has come to the current target, and since when.
    float approachBest_ = 1e9f;
    double approachSince_ = 0;
    bool flankLeft_ = false;
    bool lastShotMissed_ = false;
    int misses_ = 0;
    float noteClock_ = 0;
    const char* phase_ = "";
    mutable Ref<GameObject> body_;
    // Cars that found no way on; not taken again this mission.
    std::vector<Ref<GameObject>> badCars_;
    mutable uint64_t bodyOf_ = 0;
    GameObject* lastTarget_ = nullptr;
    bool finished_ = false;
    bool idle_ = false;
    int attempt_ = 1;
    int round_ = 1;
    // Every mission won and playAgain: on to the START AGAIN question.
    bool startAgain_ = false;
    double idleSince_ = 0;
    float pixelsPerDegree_ = 4;
};

}  // namespace nh
