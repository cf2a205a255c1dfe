#include "content/autoplay/Autoplay.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/app/Application.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/nav/NavMeshHit.hpp"
#include "engine/nav/NavSystem.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/RaycastHit.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/UINavigation.hpp"
#include "engine/ui/UISystem.hpp"
#include "game/combat/Blast.hpp"
#include "game/combat/Blast2.hpp"
#include "game/combat/EnemyFireGrounded1.hpp"
#include "game/combat/EnemyFireGroundedRobot.hpp"
#include "game/combat/SpookyRunner.hpp"
#include "game/menus/GunSelection.hpp"
#include "game/missions/DataHolderScript.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/LevelStats.hpp"
#include "game/missions/UIManager.hpp"
#include "game/player/PlayerController.hpp"
#include "game/progress/ProgressKeys.hpp"
#include "packages/driving/TrafficDriver.hpp"
#include "packages/driving/VehicleController.hpp"
#include "packages/driving/VehicleDriver.hpp"

namespace nh {

namespace {

// Further than this a player looks for a car.
constexpr float kDriveBeyond = 120;

bool Shown(const GameObject* go) { return go && go->activeInHierarchy(); }
bool Shown(const Ref<GameObject>& go) { return Shown(go.get()); }

float Flat(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The named child anywhere under `root`, or null.
GameObject* Child(GameObject* root, const char* name) {
    if (!root) return nullptr;
    for (Transform* t : root->GetComponentsInChildren<Transform>(true))
        if (t->gameObject()->name == name) return t->gameObject();
    return nullptr;
}

// What a player presses on a screen to get on with the game, best first.
constexpr const char* kForward[] = {"Accept", "Collect", "Play", "Continue", "Next", "Start", "OK", "Done", "Close"};

// A control by its object name, as the screens name their buttons.
bool Named(Selectable* s, const char* word) { return s->gameObject()->name == word; }

// The guns worth buying, best first. Every bullet does the same damage, so the faster a gun
// fires the better: the minigun, then the SMG (the rifle fires slower than the SMG, and rockets
// do nothing to a police car).
constexpr int kGunsByWorth[] = {3, 1};

bool OwnsGun(int gun) { return gun == 0 || PlayerPrefs::GetInt(ProgressKeys::Guns[size_t(gun - 1)]) == 1; }

// The weapon shop's tab for a gun.
const char* GunTab(int gun) {
    static const char* const tabs[] = {"PistolTab", "SmgTab", "Ar15Tab", "MinigunTab", "RpgTab"};
    return tabs[std::clamp(gun, 0, 4)];
}

}  // namespace

Autoplay* Autoplay::Begin(bool quitWhenDone) {
    GameObject* go = GameObject::Create("Autoplay");
    SceneManager::DontDestroyOnLoad(go);
    auto* a = go->AddComponent<Autoplay>();
    a->quitWhenDone = quitWhenDone;
    return a;
}

void Autoplay::Awake() { instance = this; }
void Autoplay::Start() { StartRoutine(Run()); }
void Autoplay::Update() {
    if (std::getenv("NH_AUTOPLAY_DEBUG") && Time::frameCount % 150 == 0) Log::Info("autoplay: phase ", phase_);
}
void Autoplay::OnDestroy() {
    if (instance == this) instance = nullptr;
}

bool Autoplay::Won(int mission) const {
    for (auto it = results_.rbegin(); it != results_.rend(); ++it)
        if (it->mission == mission && it->round == round_) return it->won;
    return false;
}

bool Autoplay::allWon() const {
    for (int n = firstMission; n <= lastMission; ++n)
        if (!Won(n)) return false;
    return true;
}

std::string Autoplay::Report() const {
    std::string s;
    char line[160];
    int won = 0;
    for (int n = firstMission; n <= lastMission; ++n) won += Won(n);
    for (const Result& r : results_) {
        std::snprintf(line, sizeof line, "autoplay: mission %d %s in %.1f s (try %d%s), cash $%d\n", r.mission,
                      r.won ? "won" : "lost", r.seconds, r.attempt,
                      r.round > 1 ? (", round " + std::to_string(r.round)).c_str() : "", r.cash);
        s += line;
    }
    std::snprintf(line, sizeof line, "autoplay: %d of %d missions won in %.0f s of play\n", won, lastMission - firstMission + 1,
                  double(Time::unscaledTime));
    s += line;
    if (round_ > 1) {
        std::snprintf(line, sizeof line, "autoplay: in round %d, after %d rounds with every mission won\n", round_,
                      round_ - 1);
        s += line;
    }
    return s;
}

// ---- the hands ----

void Autoplay::Inject(const InputEvent& e) { Engine::Get().System<InputSystem>().Inject(e); }

void Autoplay::Key(KeyCode k, bool down) {
    bool& held = held_[size_t(k)];
    if (held == down) return;
    held = down;
    Inject(InputEvent::Key(k, down));
}

void Autoplay::LetGo() {
    for (int k = 0; k < kKeyCodeCount; ++k) Key(KeyCode(k), false);
    if (mouseHeld_) {
        Inject(InputEvent::MouseButton(0, false, {float(Screen::width()) / 2, float(Screen::height()) / 2}));
        mouseHeld_ = false;
    }
}

Routine Autoplay::Frames(int n) {
    phase_ = "Frames";
    for (int i = 0; i < n; ++i) co_await NextFrame();
}

Routine Autoplay::TapKey(KeyCode k) {
    phase_ = "TapKey";
    Key(k, true);
    co_await Frames(2);
    Key(k, false);
    co_await Frames(1);
}

Routine Autoplay::TapOn(Ref<GameObject> control) {
    phase_ = "TapOn";
    if (!Shown(control)) co_return;
    const Vector2 at = UISystem::CentreOf(control.get());
    Inject(InputEvent::TouchBegan(7, at));
    co_await Frames(2);
    Inject(InputEvent::TouchEnded(7, at));
    co_await Frames(2);
}

// One mouse nudge that turns the view toward `point`; returns the yaw left to turn (degrees).
float Autoplay::LookToward(const Vector3& point) {
    Camera* cam = Camera::main();
    if (!cam) return 0;
    Transform* t = cam->transform();
    const Vector3 d = point - t->position();
    const float want = std::atan2(d.x, d.z) * Mathf::Rad2Deg;
    const Vector3 f = t->forward();
    const float have = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
    const float err = Mathf::DeltaAngle(have, want);
    const float flat = std::hypot(d.x, d.z);
    const float pitchErr =
        std::atan2(-d.y, std::max(flat, 0.1f)) * Mathf::Rad2Deg - std::asin(Mathf::Clamp(-f.y, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    const float dx = Mathf::Clamp(err * pixelsPerDegree_ * 0.5f, -80.0f, 80.0f);
    const float dy = Mathf::Clamp(-pitchErr * pixelsPerDegree_ * 0.3f, -40.0f, 40.0f);
    const Vector2 centre{float(Screen::width()) / 2, float(Screen::height()) / 2};
    if (std::abs(dx) > 0.5f || std::abs(dy) > 0.5f) Inject(InputEvent::MouseMove(centre, {dx, dy}));
    return err;
}

// ---- what it reads ----

// The character, wherever it is: seated, it hangs under the car's seat, not the players' list.
Transform* Autoplay::Body() const {
    GameManager* gm = GameManager::instance;
    if (!gm) return nullptr;
    if (bodyOf_ != gm->GetInstanceID() || !body_) {
        if (!gm->mainPlayers || gm->mainPlayers->childCount() == 0) return nullptr;
        body_ = gm->mainPlayers->GetChild(0)->gameObject();
        bodyOf_ = gm->GetInstanceID();
    }
    return body_->transform();
}

bool Autoplay::ShootingMode() const {
    Transform* b = Body();
    auto* pc = b ? b->gameObject()->GetComponent<PlayerController>() : nullptr;
    return pc && pc->shootModeStatus;
}

bool Autoplay::OnFoot() const {
    Transform* b = Body();
    auto* d = b ? b->gameObject()->GetComponent<VehicleDriver>() : nullptr;
    return !d || !d->currentVehicle();
}

bool Autoplay::MissionOver() const {
    GameManager* gm = GameManager::instance;
    return !gm || gm->gameOver || gm->dead || !gm->missionRunning();
}

bool Autoplay::Alive(GameObject* go) {
    if (!Shown(go)) return false;
    if (auto* e = go->GetComponent<EnemyFireGroundedRobot>()) return !e->dead;
    if (auto* e = go->GetComponent<EnemyFireGrounded1>()) return !e->dead();
    if (auto* b = go->GetComponent<Blast2>()) return !b->wrecked();
    if (auto* b = go->GetComponent<Blast>()) return !b->wrecked();
    if (auto* r = go->GetComponent<SpookyRunner>()) return !r->dead;
    return true;
}

GameObject* Autoplay::NearestTarget(int n) const {
    GameManager* gm = GameManager::instance;
    GameObject* level = gm ? gm->MissionObject(n) : nullptr;
    auto* stats = level ? level->GetComponent<LevelStats>() : nullptr;
    Transform* body = Body();
    if (!stats || !body) return nullptr;
    GameObject* best = nullptr;
    float bestD = 1e9f;
    for (const Ref<GameObject>& e : stats->Enemies) {
        if (!Alive(e.get())) continue;
        const float d = Flat(e->transform()->position(), body->position());
        if (d < bestD) bestD = d, best = e.get();
    }
    return best;
}

Vector3 Autoplay::AimPoint(GameObject* target) {
    if (!target) return {};
    // A car's body is low; a person's chest is higher.
    const bool car = target->GetComponent<Blast2>() || target->GetComponent<Blast>();
    return target->transform()->position() + Vector3{0, car ? 0.8f : 1.2f, 0};
}

bool Autoplay::ClearShot(const Vector3& aim, GameObject* target) {
    Camera* cam = Camera::main();
    if (!cam || !target) return false;
    RaycastHit hit;
    if (!Physics::Linecast(cam->transform()->position(), aim, hit, Physics::DefaultRaycastLayers,
                           QueryTriggerInteraction::Ignore))
        return true;
    for (Transform* t = hit.collider->transform(); t; t = t->parent())
        if (t->gameObject() == target) return true;
    return false;
}

int Autoplay::GunToBuy() {
    for (int gun : kGunsByWorth) {
        if (OwnsGun(gun)) return -1;
        if (PlayerPrefs::GetInt(ProgressKeys::CashReward) >= GunSelection::CataloguePrice(gun)) return gun;
    }
    return -1;
}

int Autoplay::BestOwnedGun() {
    const DataHolderScript* holder = DataHolderScript::Instance;
    if (!holder) return 0;
    for (int gun : kGunsByWorth)
        if (std::find(holder->weaonHolder.begin(), holder->weaonHolder.end(), gun) != holder->weaonHolder.end()) return gun;
    return 0;
}

// The weapon-switch key until the best gun owned is in the hands; the pistol, aimed shot by
// shot, where the minigun's spray would wreck a vehicle the mission needs.
Routine Autoplay::ArmBest() {
    Transform* b = Body();
    auto* pc = b ? b->gameObject()->GetComponent<PlayerController>() : nullptr;
    const int best = CargoAbout() ? 0 : BestOwnedGun();
    for (int i = 0; pc && pc->weaponCounter != best && i < 6; ++i) co_await TapKey(KeyCode::X);
}

// ---- the run ----

Routine Autoplay::Run() {
    phase_ = "Run";
    while (!finished_) {
        const bool outOfTime = Time::unscaledTime > maxSeconds;
        int next = firstMission;
        while (next <= lastMission && Won(next)) ++next;
        int tries = 0;
        for (const Result& r : results_) tries += r.mission == next && r.round == round_;
        const bool roundWon = next > lastMission;
        if (roundWon && playAgain && !outOfTime && !startAgain_) {
            Log::Info("autoplay: round ", round_, " won every mission in ", int(Time::unscaledTime),
                      " s of play; starting the game again");
            ++round_;
            startAgain_ = true;
            continue;
        }
        if (outOfTime || (!startAgain_ && (roundWon || tries >= maxAttempts))) {
            finished_ = true;
            break;
        }
        const auto load = SceneManager::CurrentLoad();
        if (load && !load->isDone) {
            co_await NextFrame();
            continue;
        }
        if (SceneManager::GetActiveScene().name() == "GamePlay3" && GameManager::instance && UIManager::instance)
            co_await OpenWorld();
        else
            co_await Menus();
    }
    LetGo();
    const std::string report = Report();
    std::fputs(report.c_str(), stdout);
    std::fflush(stdout);
    if (quitWhenDone) Application::Quit();
}

// One press on a menu screen, by its keyboard navigation: the first key shows the focus, Tab
// walks it to the control that gets on with the game, Return presses it.
Routine Autoplay::Menus() {
    phase_ = "Menus";
    idle_ = false;
    UISystem& ui = Engine::Get().System<UISystem>();
    UINavigation& nav = ui.navigation();
    const std::vector<Selectable*> all = nav.Reachable(ui);
    if (all.empty()) {
        co_await Frames(5);
        co_return;
    }
    Selectable* wanted = nullptr;
    // In the weapon shop: the best gun the cash buys, its tab, then its buy button; the gun joins
    // the cycle once the shop's message has gone.
    if (GunSelection* shop = GunSelection::instance; shop && SceneManager::GetActiveScene().name() == "GunSelection") {
        if (Shown(shop->purchasesccessfully) || Shown(shop->unAableToPurchase)) {
            co_await Frames(10);
            co_return;
        }
        if (const int gun = GunToBuy(); gun > 0) {
            const char* word = shop->GunCounter != gun ? GunTab(gun) : (Shown(shop->btnBuy) ? "Buy" : "");
            for (Selectable* s : all)
                if (Named(s, word) && s->IsInteractable()) wanted = s;
        }
    }
    for (const char* word : kForward) {
        if (wanted) break;
        for (Selectable* s : all)
            if (Named(s, word) && s->IsInteractable()) {
                wanted = s;
                break;
            }
        if (wanted) break;
    }
    Selectable* focused = nav.focused();
    const bool valid = focused && std::find(all.begin(), all.end(), focused) != all.end();
    if (!valid || (wanted && focused != wanted)) {
        co_await TapKey(KeyCode::Tab);
        co_return;
    }
    co_await TapKey(KeyCode::Return);
    co_await Frames(10);
}

// One decision in the open world: a screen to tap through, the phone, or the mission.
Routine Autoplay::OpenWorld() {
    phase_ = "OpenWorld";
    const bool wasIdle = idle_;
    idle_ = false;
    GameManager& gm = *GameManager::instance;
    UIManager& ui = *UIManager::instance;
    if (Shown(ui.loadingScreen)) {
        co_await NextFrame();
        co_return;
    }
    // After the last mission (and over the landing panel when the city is loaded again): keep
    // the progress and roam on, so the rest can still be played; or, every mission won, start
    // them again.
    if (Shown(ui.resetGameDataDialog)) {
        const bool again = startAgain_;
        co_await TapOn(Child(ui.resetGameDataDialog.get(), again ? "Yes" : "No"));
        if (again && !Shown(ui.resetGameDataDialog)) startAgain_ = false;
        co_return;
    }
    if (Shown(ui.landingInstructionPanel)) {
        if (auto* play = ui.landingInstructionPanel->GetComponentInChildren<Button>()) co_await TapOn(play->gameObject());
        co_await Frames(2);
        co_return;
    }
    if (Shown(ui.gameWinScreen)) {
        // Cash for a better gun, or badly hurt (the city loaded again starts the player at full
        // health): through the wardrobe and the weapon shop, and back to play. Not once the last
        // mission is won: the city loaded again would offer no more calls.
        // To start again, the question comes with the city loaded after the shops.
        const bool shop =
            startAgain_ || ((GunToBuy() > 0 || gm.playerHealth < 80) && PlayerPrefs::GetInt(ProgressKeys::GameCompleted) == 0);
        co_await TapOn(Child(ui.gameWinScreen.get(), shop ? "Store" : "Continue"));
        co_return;
    }
    if (Shown(ui.gameLoseScreen)) {
        co_await TapOn(Child(ui.gameLoseScreen.get(), "Restart"));
        co_await Frames(5);
        co_return;
    }
    if (Shown(ui.mobilePhoneBtn)) {
        LetGo();
        co_await TapOn(ui.mobilePhoneBtn);
        co_return;
    }
    if (gm.missionRunning()) {
        co_await PlayMission(gm.levelNum);
        co_return;
    }
    // Roaming with every mission won: the pause screen's restart loads the city, which asks;
    // progress already fresh asks nothing, and the next round's calls come as they are.
    if (startAgain_ && PlayerPrefs::GetInt(ProgressKeys::GameCompleted) == 0) {
        startAgain_ = false;
        co_await NextFrame();
        co_return;
    }
    if (startAgain_) {
        LetGo();
        if (!Shown(ui.pauseScreen)) co_await TapKey(KeyCode::Escape);
        co_await TapOn(Child(ui.pauseScreen.get(), "Restart"));
        co_await Frames(5);
        co_return;
    }
    // Calls come every 40 s; none for much longer means none will (a scene loaded after the last
    // mission's win schedules no call), so the run ends.
    if (!wasIdle) idleSince_ = Time::timeAsDouble;
    idle_ = true;
    if (Time::timeAsDouble - idleSince_ > 130) {
        Log::Warning("autoplay: no call has come for ", int(Time::timeAsDouble - idleSince_), " s; giving up");
        finished_ = true;
    }
    co_await NextFrame();
}

// A debugging line: where the player is, how the fight goes and what it is after.
void Autoplay::NoteProgress(int n, double start, const LevelStats* stats) const {
    GameManager* gm = GameManager::instance;
    Transform* body = Body();
    if (!gm || !body) return;
    GameObject* t = NearestTarget(n);
    const Vector3 p = body->position();
    int down = 0;
    if (stats)
        for (const Ref<GameObject>& e : stats->Enemies) down += !Alive(e.get());
    Log::Info("autoplay: t=", int(Time::timeAsDouble - start), " at ", int(p.x), ",", int(p.z), " health ",
              gm->playerHealth, " kills ", gm->enemyCount, " cars ", gm->policeCarCount, " down ", down, " target ",
              t ? t->name : "-", " ", t ? int(Flat(t->transform()->position(), p)) : -1, " m",
              t ? " up " + std::to_string(int(t->transform()->position().y - p.y)) : std::string());
}

Routine Autoplay::PlayMission(int n) {
    phase_ = "PlayMission";
    GameManager* gm = GameManager::instance;
    const double start = Time::timeAsDouble;
    int tries = 1;
    for (const Result& r : results_) tries += r.mission == n && r.round == round_;
    attempt_ = tries;
    GameObject* level = gm->MissionObject(n);
    auto* stats = level ? level->GetComponent<LevelStats>() : nullptr;
    Log::Info("autoplay: mission ", n, " begins (try ", tries, ")");
    badCars_.clear();
    auto objective = [&](ObjectiveSlot slot) -> GameObject* { return gm ? gm->Objective(slot) : nullptr; };

    const bool debug = std::getenv("NH_AUTOPLAY_DEBUG") != nullptr;
    double nextNote = 0;
    bool stalled = false;
    while (GameManager::instance == gm && !MissionOver() && Time::unscaledTime < maxSeconds) {
        // A try that drags on this long is stuck, not slow: the run ends with what it has, so a
        // test fails on its report instead of hanging.
        if (Time::timeAsDouble - start > maxMissionSeconds) {
            Log::Warning("autoplay: mission ", n, " has no result after ", int(maxMissionSeconds), " s; giving the run up");
            stalled = true;
            finished_ = true;
            break;
        }
        Transform* body = Body();
        if (debug && body && Time::timeAsDouble >= nextNote) {
            nextNote = Time::timeAsDouble + 5;
            NoteProgress(n, start, stats);
        }
        if (!body) {
            co_await NextFrame();
            continue;
        }
        // A shown briefcase is walked into.
        GameObject* first = objective(Objectives::Briefcase);
        if (Shown(first) && first->CompareTag("BarefcasePick")) {
            const Vector3 at = first->transform()->position();
            Ref<GameObject> bag(first);
            co_await WalkTo(at, 0.3f, 30, [bag] { return !bag || !bag->activeSelf(); });
            continue;
        }
        // Mission 4's way on: the van to the pier.
        if (n == 4 && Shown(objective(Objectives::DropOff)) && Shown(objective(Objectives::Van))) {
            auto* van = objective(Objectives::Van)->GetComponent<VehicleController>();
            const Vector3 pier = objective(Objectives::DropOff)->transform()->position();
            if (van) {
                if (!OnFoot() && body->gameObject()->GetComponent<VehicleDriver>()->currentVehicle() == van) {
                    co_await DriveTo(van, pier, 1.5f, 120);
                } else {
                    co_await GetIn(van);
                }
                continue;
            }
        }
        // Mission 0: the safe house first; the gang comes after.
        if (n == 0 && Shown(objective(Objectives::Rescue)) && !Shown(objective(Objectives::Gang))) {
            GameObject* house = nullptr;
            for (Transform* c : objective(Objectives::Rescue)->transform()->children())
                if (c->gameObject()->CompareTag("SafeCivilianIn")) house = c->gameObject();
            if (house) {
                co_await WalkTo(house->transform()->position(), 1.5f, 60, [&] { return Shown(objective(Objectives::Gang)); });
                co_await Frames(10);
                continue;
            }
        }
        GameObject* target = NearestTarget(n);
        if (!target) {
            co_await Frames(15);
            continue;
        }
        Ref<GameObject> aim(target);
        // Runners are chased on foot and shot on the run (a car finds no way through the gardens
        // they flee across); a far one is travelled to first.
        if (target->GetComponent<SpookyRunner>() && Flat(target->transform()->position(), body->position()) < kDriveBeyond) {
            co_await Chase(aim, 20);
            continue;
        }
        if (target != lastTarget_) {
            misses_ = 0;
            approachBest_ = 1e9f;
            approachSince_ = Time::timeAsDouble;
        }
        lastTarget_ = target;
        // A target the crosshair keeps missing is closed on.
        const float range = std::max(3.0f, 12.0f - 3.0f * float(misses_));
        auto inReach = [this, aim, range] {
            Transform* b = Body();
            return !aim || !Alive(aim.get()) ||
                   (b && Flat(aim->transform()->position(), b->position()) < range && ClearShot(AimPoint(aim.get()), aim.get()));
        };
        if (!inReach()) {
            if (Flat(target->transform()->position(), body->position()) > kDriveBeyond)
                co_await TravelTo(target->transform()->position(), 30);
            else if (!Approaching(target))
                co_await GetRound(aim);
            else
                co_await WalkTo(target->transform()->position(), 2, 5, inReach);
            continue;
        }
        const float gap = Flat(target->transform()->position(), body->position());
        const bool person = !target->GetComponent<Blast2>() && !target->GetComponent<Blast>();
        if (person && gap < 2.2f) {
            // Too close for the gun over the shoulder: fists.
            co_await Punch(aim);
            continue;
        }
        co_await ShootAt(aim, 1.5f);
        if (lastShotMissed_ && aim) {
            if (gap < 6) {
                // Something in the way up close: step back and look again.
                const KeyCode side = dodgeLeft_ ? KeyCode::A : KeyCode::D;
                Key(KeyCode::S, true);
                Key(side, true);
                co_await Frames(36);
                Key(KeyCode::S, false);
                Key(side, false);
            } else {
                ++misses_;
                co_await WalkTo(aim->transform()->position(), 2, 1.0f, {});
            }
        }
    }
    LetGo();
    if (stats && !stalled) {
        // The result routine waits its delay before the screen shows.
        co_await WaitUntil([gm] {
            UIManager* ui = UIManager::instance;
            return GameManager::instance != gm || !ui || Shown(ui->gameWinScreen) || Shown(ui->gameLoseScreen) ||
                   Shown(ui->resetGameDataDialog);
        });
    }
    UIManager* ui = UIManager::instance;
    Result r;
    r.mission = n;
    r.won = GameManager::instance == gm && ui && (Shown(ui->gameWinScreen) || Shown(ui->resetGameDataDialog));
    r.seconds = Time::timeAsDouble - start;
    r.cash = PlayerPrefs::GetInt(ProgressKeys::CashReward);
    r.attempt = tries;
    r.round = round_;
    results_.push_back(r);
    Log::Info("autoplay: mission ", n, r.won ? " won" : " lost", " in ", r.seconds, " s, cash ", r.cash);
}

// Walks along the navmesh's route with W held until within `within` metres of `goal` (flat),
// `maxSeconds` pass or `stop` says so; turns the view with the mouse and sidesteps what the
// navmesh does not know (a pole, a parked car).
Routine Autoplay::WalkTo(Vector3 goal, float within, float maxSeconds, std::function<bool()> stop) {
    phase_ = "WalkTo";
    Transform* body = Body();
    if (!body) co_return;
    GameManager* gm = GameManager::instance;
    if (!OnFoot()) co_await GetOut();
    // Shooting mode slows the walk: put the gun away for long walks.
    if (ShootingMode() && Flat(goal, body->position()) > 40) co_await TapKey(KeyCode::Tab);
    std::vector<Vector3> route;
    NavMesh* mesh = Engine::Get().System<NavSystem>().navMesh();
    auto snap = [&](const Vector3& p) {
        NavMeshHit hit;
        return mesh && mesh->SamplePosition(p, 10, &hit) ? hit.position : p;
    };
    if (mesh) mesh->CalculatePath(snap(body->position()), snap(goal), &route);
    if (route.empty() || Flat(route.back(), goal) > 0.5f) route.push_back(goal);
    size_t next = 0;
    Vector3 lastCheck = body->position();
    float checkClock = 1, sidestep = 0;
    int stuckCount = 0;
    KeyCode side = KeyCode::D;
    Key(KeyCode::W, true);
    Key(KeyCode::LeftShift, sprint_);
    for (float t = 0; t < maxSeconds; t += Time::deltaTime) {
        if (GameManager::instance != gm || MissionOver() || (stop && stop())) break;
        const Vector3 p = body->position();
        if (Flat(goal, p) < within) break;
        const float dt = Time::deltaTime;
        if ((checkClock -= dt) <= 0) {
            checkClock = 1;
            if (sidestep <= 0 && Flat(p, lastCheck) < 0.5f) {
                side = ++stuckCount % 2 ? KeyCode::D : KeyCode::A;
                Key(side, true);
                sidestep = 0.8f + 0.2f * float(stuckCount % 4);
                // A jump clears a kerb or a low wall the navmesh climbs.
                if (stuckCount % 3 == 0) Key(KeyCode::Space, true);
            }
            lastCheck = p;
        }
        if (sidestep > 0 && (sidestep -= dt) <= 0) {
            Key(side, false);
            Key(KeyCode::Space, false);
        }
        while (next + 1 < route.size() && Flat(route[next], p) < 1.5f) ++next;
        LookToward(route[next] + Vector3{0, 1.5f, 0});
        co_await NextFrame();
    }
    Key(KeyCode::W, false);
    Key(KeyCode::LeftShift, false);
    Key(side, false);
    Key(KeyCode::Space, false);
    co_await Frames(1);
}

// Whether the crosshair's line (the shot's line) meets the target first, as the HUD's red
// crosshair shows.
bool Autoplay::OnTarget(GameObject* target) {
    Camera* cam = Camera::main();
    if (!cam || !target) return false;
    Transform* t = cam->transform();
    RaycastHit hit;
    if (!Physics::Raycast(t->position(), t->forward(), hit, 200, Physics::DefaultRaycastLayers,
                          QueryTriggerInteraction::Ignore))
        return false;
    for (Transform* h = hit.collider->transform(); h; h = h->parent())
        if (h->gameObject() == target) return true;
    return false;
}

// Shooting mode on, the view on the target, the left button held while the crosshair is on it,
// for `seconds`; false when the crosshair would not find it (something in the way).
Routine Autoplay::ShootAt(Ref<GameObject> target, float seconds) {
    phase_ = "ShootAt";
    if (!OnFoot()) co_await GetOut();
    if (!ShootingMode()) co_await TapKey(KeyCode::Tab);
    co_await ArmBest();
    for (int i = 0; i < 60 && target && !MissionOver(); ++i) {
        if (std::abs(LookToward(AimPoint(target.get()))) < 3) break;
        co_await NextFrame();
    }
    const Vector2 centre{float(Screen::width()) / 2, float(Screen::height()) / 2};
    // A moving target is harder to hit: step side to side while shooting at people.
    const bool dodge = target && !target->GetComponent<Blast2>() && !target->GetComponent<Blast>();
    KeyCode side = dodgeLeft_ ? KeyCode::A : KeyCode::D;
    dodgeLeft_ = !dodgeLeft_;
    float sideClock = 0.7f, off = 0;
    if (dodge) Key(side, true);
    lastShotMissed_ = false;
    for (float t = 0; t < seconds && target && Alive(target.get()) && !MissionOver(); t += Time::deltaTime) {
        LookToward(AimPoint(target.get()));
        const bool on = OnTarget(target.get());
        if (on != mouseHeld_) {
            Inject(InputEvent::MouseButton(0, on, centre));
            mouseHeld_ = on;
        }
        off = on ? 0 : off + Time::deltaTime;
        if (off > 1.2f) {
            lastShotMissed_ = true;
            break;
        }
        if (dodge && (sideClock -= Time::deltaTime) <= 0) {
            Key(side, false);
            side = side == KeyCode::A ? KeyCode::D : KeyCode::A;
            Key(side, true);
            sideClock = 1.4f;
        }
        co_await NextFrame();
    }
    Key(side, false);
    if (mouseHeld_) Inject(InputEvent::MouseButton(0, false, centre));
    mouseHeld_ = false;
    co_await Frames(2);
}

// Whether the mission needs one of its vehicles whole (the van to drive to the pier): a few
// shots that miss wreck it.
bool Autoplay::CargoAbout() {
    GameManager* gm = GameManager::instance;
    if (!gm) return false;
    for (const Ref<GameObject>& o : gm->levelObjectives)
        if (Shown(o) && o->GetComponent<VehicleController>()) return true;
    return false;
}

// Whether the way to the target still shortens: false once it has not for a while (a wall
// the route does not know, a target up on a floor).
bool Autoplay::Approaching(GameObject* target) {
    Transform* b = Body();
    if (!b || !target) return true;
    const float gap = Flat(target->transform()->position(), b->position());
    if (gap < approachBest_ - 1) {
        approachBest_ = gap;
        approachSince_ = Time::timeAsDouble;
    }
    return Time::timeAsDouble - approachSince_ < 8;
}

// Stuck short of a target: shot from here when the crosshair finds it, else walked round to
// another side of it.
Routine Autoplay::GetRound(Ref<GameObject> target) {
    phase_ = "GetRound";
    Transform* b = Body();
    if (!b || !target) co_return;
    const Vector3 p = b->position(), at = target->transform()->position();
    if (Flat(p, at) < 40 && ClearShot(AimPoint(target.get()), target.get())) {
        co_await ShootAt(target, 2);
        if (!lastShotMissed_) co_return;
    }
    Vector3 from = p - at;
    from.y = 0;
    if (from.sqrMagnitude() < 1e-4f) from = {1, 0, 0};
    flankLeft_ = !flankLeft_;
    Vector3 to = at + Quaternion::Euler(0, flankLeft_ ? -75.0f : 75.0f, 0) * from.normalized() * 10.0f;
    NavMesh* mesh = Engine::Get().System<NavSystem>().navMesh();
    NavMeshHit hit;
    if (mesh && mesh->SamplePosition(to, 8, &hit)) to = hit.position;
    if (std::getenv("NH_AUTOPLAY_DEBUG")) Log::Info("autoplay: no closer to ", target->name, "; round to ", int(to.x), ",", int(to.z));
    co_await WalkTo(to, 1.5f, 10, {});
    approachBest_ = 1e9f;
    approachSince_ = Time::timeAsDouble;
}

// A runner flees straight away from the player, a little slower than a sprint: it is sprinted
// after along the navmesh, shot on the run while the crosshair finds it, and stepped back from
// when it is cornered too close for the gun over the shoulder.
Routine Autoplay::Chase(Ref<GameObject> runner, float maxSeconds) {
    phase_ = "Chase";
    if (!OnFoot()) co_await GetOut();
    NavMesh* mesh = Engine::Get().System<NavSystem>().navMesh();
    const Vector2 centre{float(Screen::width()) / 2, float(Screen::height()) / 2};
    auto fire = [&](bool on) {
        if (on != mouseHeld_) Inject(InputEvent::MouseButton(0, on, centre));
        mouseHeld_ = on;
    };
    const bool debug = std::getenv("NH_AUTOPLAY_DEBUG") != nullptr;
    float note = 0;
    // Where the chase last made headway, and when.
    Vector3 mark = Body() ? Body()->position() : Vector3{};
    double markTime = Time::timeAsDouble;
    for (float t = 0; t < maxSeconds && runner && Alive(runner.get()) && !MissionOver(); t += Time::deltaTime) {
        Transform* body = Body();
        if (!body) break;
        const Vector3 p = body->position(), r = runner->transform()->position();
        const float gap = Flat(p, r);
        const bool clear = ClearShot(AimPoint(runner.get()), runner.get());
        if (debug && (note -= Time::deltaTime) <= 0) {
            note = 2;
            Log::Info("autoplay: chase at ", int(p.x), ",", int(p.z), " runner at ", int(r.x), ",", int(r.z), " gap ", int(gap),
                      clear ? " in sight" : " hidden");
        }
        if (gap < 3.5f) {
            // Cornered under the gun: back off along the navmesh and turn on it again.
            fire(false);
            Key(KeyCode::W, false);
            Vector3 away = p - r;
            away.y = 0;
            if (away.sqrMagnitude() < 1e-4f) away = body->forward() * -1.0f;
            Vector3 to = p + away.normalized() * 8.0f;
            NavMeshHit hit;
            if (mesh && mesh->SamplePosition(to, 6, &hit)) to = hit.position;
            co_await WalkTo(to, 1.0f, 2.0f, {});
            continue;
        }
        if (Flat(p, mark) > 1.5f) {
            mark = p;
            markTime = Time::timeAsDouble;
        }
        if (!clear || gap > 45) {
            fire(false);
            // The one-second walks below are too short to notice they are blocked (a fence the
            // navmesh does not know): after a few seconds without headway, go round.
            if (Time::timeAsDouble - markTime > 4) {
                co_await GetRound(runner);
                mark = Body() ? Body()->position() : mark;
                markTime = Time::timeAsDouble;
                continue;
            }
            sprint_ = true;
            co_await WalkTo(r, 3, 1.0f, [this, runner] {
                Transform* b = Body();
                return !runner || !b || (Flat(runner->transform()->position(), b->position()) < 40 &&
                                         ClearShot(AimPoint(runner.get()), runner.get()));
            });
            sprint_ = false;
            continue;
        }
        if (!ShootingMode()) co_await TapKey(KeyCode::Tab);
        co_await ArmBest();
        LookToward(AimPoint(runner.get()));
        fire(OnTarget(runner.get()));
        // Closing while shooting: a jogger pulls away from a player who stands.
        const bool close = gap > 8;
        Key(KeyCode::W, close);
        Key(KeyCode::LeftShift, close);
        co_await NextFrame();
    }
    fire(false);
    Key(KeyCode::W, false);
    Key(KeyCode::LeftShift, false);
    co_await Frames(2);
}

// A free car standing near `from` (not one the traffic drives, not a mission's target), or null.
VehicleController* Autoplay::ParkedCarNear(const Vector3& from, float radius) const {
    VehicleController* best = nullptr;
    float bestD = radius;
    GameManager* gm = GameManager::instance;
    for (VehicleController* car : FindObjectsOfType<VehicleController>()) {
        GameObject* go = car->gameObject();
        if (!car->isActiveAndEnabled() || car->seatedDriver() || !car->door ||
            std::any_of(badCars_.begin(), badCars_.end(), [go](const Ref<GameObject>& b) { return b.get() == go; }))
            continue;
        if (go->GetComponent<Blast2>()) continue;  // police cars are for wrecking
        if (auto* td = go->GetComponentInChildren<TrafficDriver>(); td && td->enabled()) continue;
        if (gm && gm->activeLevel && go->transform()->IsChildOf(gm->activeLevel->transform())) continue;
        const float d = Flat(go->transform()->position(), from);
        if (d < bestD) bestD = d, best = car;
    }
    return best;
}

// Far off, a player takes a car when one stands near: drives to `within` metres of the goal and
// gets out; otherwise, or after, walks.
Routine Autoplay::TravelTo(Vector3 goal, float within) {
    phase_ = "TravelTo";
    Transform* body = Body();
    if (!body) co_return;
    auto* driver = body->gameObject()->GetComponent<VehicleDriver>();
    if (OnFoot()) {
        // The longer the way, the further a player goes for a car.
        const float reach = Mathf::Clamp(Flat(goal, body->position()) / 3, 60.0f, 150.0f);
        if (VehicleController* car = ParkedCarNear(body->position(), reach)) co_await GetIn(car);
    }
    if (std::getenv("NH_AUTOPLAY_DEBUG")) Log::Info("autoplay: travel, in a car: ", driver && driver->currentVehicle());
    if (driver && driver->currentVehicle()) {
        co_await DriveTo(driver->currentVehicle(), goal, within, 150);
        co_await GetOut();
    }
    if (Body() && OnFoot() && Flat(goal, Body()->position()) > within) co_await WalkTo(goal, within, 20, {});
}

// Metres free ahead of the car along its heading turned by `degrees` (up to 14).
float Autoplay::FreeAhead(Transform* car, float degrees) {
    const Vector3 f = car->forward();
    const Vector3 dir = Quaternion::Euler(0, degrees, 0) * Vector3{f.x, 0, f.z}.normalized();
    const Vector3 from = car->position() + Vector3{0, 0.8f, 0} + dir * 2.6f;
    RaycastHit hit;
    if (Physics::Raycast(from, dir, hit, 14, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore) &&
        !hit.collider->transform()->IsChildOf(car))
        return hit.distance;
    return 14;
}

// Faces the target and punches, gun away.
Routine Autoplay::Punch(Ref<GameObject> target) {
    phase_ = "Punch";
    if (!OnFoot()) co_await GetOut();
    if (ShootingMode()) co_await TapKey(KeyCode::Tab);
    for (int i = 0; i < 3 && target && Alive(target.get()) && !MissionOver(); ++i) {
        for (int f = 0; f < 20 && target; ++f) {
            if (std::abs(LookToward(AimPoint(target.get()))) < 10) break;
            co_await NextFrame();
        }
        co_await TapKey(KeyCode::Q);
        co_await Frames(18);
    }
}

// Walks to the car's door and gets in with the get-in key.
Routine Autoplay::GetIn(VehicleController* car) {
    phase_ = "GetIn";
    Transform* body = Body();
    auto* driver = body ? body->gameObject()->GetComponent<VehicleDriver>() : nullptr;
    if (!driver || !car) co_return;
    Ref<GameObject> carObject(car->gameObject());
    const Vector3 door = car->door ? car->door->position() : car->transform()->position();
    if (driver->nearVehicle() != car)
        co_await WalkTo(door, 0.6f, 45, [driver, car] { return driver->nearVehicle() == car; });
    if (std::getenv("NH_AUTOPLAY_DEBUG")) Log::Info("autoplay: at the door of ", car->gameObject()->name, ": ", driver->nearVehicle() == car);
    if (driver->nearVehicle() != car) co_return;
    if (ShootingMode()) co_await TapKey(KeyCode::Tab);
    co_await TapKey(KeyCode::G);
    co_await Frames(3);
    if (std::getenv("NH_AUTOPLAY_DEBUG")) Log::Info("autoplay: pressed G, seated: ", driver->currentVehicle() == car);
    // The car is the player's two seconds after getting in; a drop-off before 3 s would not count.
    for (float t = 0; t < 3.3f && !MissionOver(); t += Time::deltaTime) co_await NextFrame();
}

Routine Autoplay::GetOut() {
    phase_ = "GetOut";
    Transform* body = Body();
    auto* driver = body ? body->gameObject()->GetComponent<VehicleDriver>() : nullptr;
    if (!driver || !driver->currentVehicle()) co_return;
    LetGo();
    co_await TapKey(KeyCode::G);
    co_await Frames(4);
}

// Drives along the navmesh's route with the keys: steers toward the next corner, keeps to a
// speed the turn allows, and backs out with the wheel turned the other way when stuck.
Routine Autoplay::DriveTo(VehicleController* car, Vector3 goal, float within, float maxSeconds) {
    phase_ = "DriveTo";
    GameManager* gm = GameManager::instance;
    Ref<GameObject> carObject(car->gameObject());
    std::vector<Vector3> route;
    NavMesh* mesh = Engine::Get().System<NavSystem>().navMesh();
    auto snap = [&](const Vector3& p) {
        NavMeshHit hit;
        return mesh && mesh->SamplePosition(p, 10, &hit) ? hit.position : p;
    };
    if (mesh) mesh->CalculatePath(snap(car->transform()->position()), snap(goal), &route);
    if (route.empty() || Flat(route.back(), goal) > 0.5f) route.push_back(goal);
    size_t next = 0;
    // No way on by car (a gap only people fit through): the car is left where it stands.
    float bestGap = Flat(goal, car->transform()->position()), sinceCloser = 0;
    float stuck = 0, backing = 0, swerve = 0;
    bool swerveRight = false;
    for (float t = 0; t < maxSeconds && carObject; t += Time::deltaTime) {
        if (GameManager::instance != gm || MissionOver() || OnFoot()) break;
        Transform* ct = carObject->transform();
        const Vector3 p = ct->position();
        if (Flat(goal, p) < within) break;
        if (Flat(goal, p) < bestGap - 3) {
            bestGap = Flat(goal, p);
            sinceCloser = 0;
        } else if ((sinceCloser += Time::deltaTime) > 10) {
            badCars_.push_back(carObject);
            break;
        }
        while (next + 1 < route.size() && Flat(route[next], p) < 4.0f) ++next;
        const Vector3 d = route[next] - p;
        const Vector3 f = ct->forward();
        const float err = Mathf::DeltaAngle(std::atan2(f.x, f.z) * Mathf::Rad2Deg, std::atan2(d.x, d.z) * Mathf::Rad2Deg);
        const float speed = std::abs(car->CurrentSpeed());
        const float dt = Time::deltaTime;
        if (backing > 0) {
            // Backed out with the wheel one way, then on with it the other, round what blocked.
            backing -= dt;
            const bool right = std::abs(err) > 10 ? err < 0 : swerveRight;
            Key(KeyCode::W, false);
            Key(KeyCode::S, true);
            Key(KeyCode::D, right);
            Key(KeyCode::A, !right);
            if (backing <= 0) swerve = 1.2f;
            co_await NextFrame();
            continue;
        }
        if (swerve > 0) {
            swerve -= dt;
            const bool right = std::abs(err) > 10 ? err > 0 : !swerveRight;
            Key(KeyCode::S, false);
            Key(KeyCode::W, true);
            Key(KeyCode::D, right);
            Key(KeyCode::A, !right);
            if (swerve <= 0) swerveRight = !swerveRight;
            co_await NextFrame();
            continue;
        }
        if (std::getenv("NH_AUTOPLAY_DEBUG") && (noteClock_ -= dt) <= 0) {
            noteClock_ = 3;
            Log::Info("autoplay: driving at ", int(p.x), ",", int(p.z), " ", int(speed), " km/h, corner ", next, "/",
                      route.size(), " turn ", int(err), ", ", int(Flat(goal, p)), " m to go");
        }
        // A goal close behind is backed up to (a van facing away from the pier does not turn on a
        // quay); backing up, the same key turns the tail toward the side it names.
        const float tailErr = Mathf::DeltaAngle(std::atan2(-f.x, -f.z) * Mathf::Rad2Deg, std::atan2(d.x, d.z) * Mathf::Rad2Deg);
        if (std::abs(err) > 110 && Flat(goal, p) < 80 && next + 1 >= route.size()) {
            Key(KeyCode::W, false);
            Key(KeyCode::Space, false);
            // Slowly, and the wheel only tapped: a van swung sideways on a pier hangs over the water.
            const bool tap = Time::frameCount % 3 == 0;
            Key(KeyCode::S, speed < 9);
            Key(KeyCode::D, tap && tailErr > 3);
            Key(KeyCode::A, tap && tailErr < -3);
            co_await NextFrame();
            continue;
        }
        Key(KeyCode::S, false);
        // Slow for a sharp turn or the last metres.
        float cap = std::abs(err) > 45 ? 12.0f : (Flat(goal, p) < 25 ? 18.0f : 40.0f);
        // A car or a wall ahead: slow, and steer for the freer side.
        float steer = err;
        if (FreeAhead(ct, 0) < 10) {
            steer += FreeAhead(ct, 25) >= FreeAhead(ct, -25) ? 35.0f : -35.0f;
            cap = std::min(cap, 15.0f);
        }
        Key(KeyCode::W, speed < cap);
        Key(KeyCode::Space, speed > cap + 10);
        Key(KeyCode::D, steer > 6);
        Key(KeyCode::A, steer < -6);
        stuck = speed < 2 ? stuck + dt : 0;
        if (stuck > 1.5f) {
            stuck = 0;
            backing = 1.5f;
        }
        co_await NextFrame();
    }
    for (KeyCode k : {KeyCode::W, KeyCode::A, KeyCode::S, KeyCode::D, KeyCode::Space}) Key(k, false);
    co_await Frames(1);
}

}  // namespace nh
