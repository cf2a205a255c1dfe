/*
 * Registers a set of viewing scenes that line up game models and effects under text labels. A
 * builder first calls Stage, which resets the render settings and makes the camera, sun, ground
 * and label holder, then places templates, mostly through Show, which adds the caption too. Stage
 * must come first because it overwrites global settings and supplies the label list. Rigidbodies
 * are made kinematic where present so that the figures stay under their labels. Effects, which are
 * over quickly, are respawned by EffectLooper.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/models/EffectModels.hpp"
#include "content/models/ModelLibrary.hpp"
#include "content/models/PlayerParts.hpp"
#include "content/models/VehicleParts.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "content/scenes/WorldLabels.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/RenderSystem.hpp"

namespace nh {
namespace {

// Line-ups of the game's models for looking at them side by side.

// Spawns its effect again and again, so any frame shows it under way.
class EffectLooper : public Behaviour {
public:
    // Points at a template this object does not own, so the template has to outlive it. While it
    // is null nothing is spawned.
    const Template* effect = nullptr;
    float period = 1.5f;
    // Seconds until the next spawn. A starting value above zero staggers several loopers against
    // one another.
    float delay = 0;
    // Adding the period, instead of assigning it, keeps the average rate steady. With a period of
    // 0.3, a delay of 0.01 and a 0.05 s frame, the delay drops to -0.04, one effect appears and
    // the next wait is 0.26. At most one effect is spawned in a frame, so after a frame longer
    // than the period the backlog is worked off one per frame.
    void Update() override {
        delay -= Time::deltaTime;
        if (delay > 0 || !effect) return;
        delay += period;
        Instantiate(*effect, transform()->position(), transform()->rotation());
    }
};

// Common set for the scenes below. The returned WorldLabels is what Show and the builders append
// captions to. Changes to the light or sky have to be made after this call, because it writes them
// itself.
WorldLabels* Stage(const Vector3& eye, const Vector3& target, float fov, float groundSize = 80) {
    // Render settings are global, so values left by an earlier scene are cleared before the new
    // ones are set.
    RenderSettings::Reset();
    RenderSettings::fog = false;
    RenderSettings::ambientIntensity = 1.05f;
    RenderSettings::skyTopColor = {0.45f, 0.55f, 0.75f, 1};
    RenderSettings::skyHorizonColor = {0.85f, 0.86f, 0.9f, 1};

    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = fov;
    camera->farClipPlane = 500;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.8f, 0.83f, 0.88f, 1};
    cam->transform()->SetPosition(eye);
    cam->transform()->LookAt(target);

    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({48, 35, 0});
    auto* light = sun->AddComponent<Light>(LightType::Directional);
    light->intensity = 1.15f;
    light->shadows = LightShadows::Soft;

    GameObject* ground = GameObject::Create("Ground");
    ground->tag = "Ground";
    ground->AddComponent<MeshRenderer>(Mesh::Plane(groundSize, groundSize, 1), Material::Create({0.5f, 0.52f, 0.54f, 1}));
    auto* box = ground->AddComponent<BoxCollider>();
    // A box one unit thick centred at -0.5 spans -1 to 0, so its top lies level with the visible
    // plane at height 0.
    box->center = {0, -0.5f, 0};
    box->size = {groundSize, 1, groundSize};
    auto* labels = GameObject::Create("Labels")->AddComponent<WorldLabels>();
    labels->color = {0.06f, 0.06f, 0.1f, 1};
    return labels;
}

// Places a copy of the template and adds its caption at a fixed world point. The caption does not
// follow the object, so a model that moved would leave its label behind.
GameObject* Show(WorldLabels* labels, const Template& t, const Vector3& pos, float yaw, const std::string& label,
                 float labelHeight) {
    GameObject* go = Instantiate(t, pos, Quaternion::Euler(0, yaw, 0));
    labels->labels.push_back({label, pos + Vector3{0, labelHeight, 0}});
    return go;
}

// Shows one piece of a category and hides the rest. An index of -1, or one past the end of the
// list, leaves the whole category off.
void Wear(std::vector<Ref<GameObject>>& list, int index) {
    for (auto& g : list) g->SetActive(false);
    if (index >= 0 && index < int(list.size())) list[size_t(index)]->SetActive(true);
}

// Eight players in a row, each dressed from one line of the table.
void BuildOutfits(Scene&) {
    WorldLabels* labels = Stage({0, 1.5f, -10.5f}, {0, 1.0f, 0}, 30);
    // shirt, trousers, skin, jacket, mask, hat, glasses
    const int outfits[8][7] = {{0, 0, 0, -1, -1, -1, -1}, {1, 1, 1, -1, -1, 0, -1}, {2, 2, 2, -1, -1, -1, 0},
                               {3, 3, 0, -1, 0, 1, -1},   {4, 4, 1, 0, -1, -1, 2},  {0, 1, 2, 1, 5, -1, -1},
                               {0, 0, 0, 2, 3, 2, -1},    {3, 3, 1, 5, 2, -1, -1}};
    for (int i = 0; i < 8; ++i) {
        // Subtracting 3.5 centres eight figures on x = 0, from -4.375 to 4.375.
        float x = (i - 3.5f) * 1.25f;
        GameObject* p = Show(labels, ModelLibrary::Player(), {x, 0, 0}, 200, "Outfit " + std::to_string(i + 1), 2.15f);
        // Used without a null test, so the player template must carry a Rigidbody, and PlayerParts
        // as well a line further down.
        p->GetComponent<Rigidbody>()->isKinematic = true;
        auto* parts = p->GetComponent<PlayerParts>();
        // The column order must match the Wear calls below. For i = 4 the row 4, 4, 1, 0, -1, -1,
        // 2 shows the fifth shirt and trousers, the second face, the first jacket, no mask or hat,
        // and the third glasses.
        const int* o = outfits[i];
        Wear(parts->shirts, o[0]);
        Wear(parts->pents, o[1]);
        Wear(parts->faces, o[2]);
        Wear(parts->jackets, o[3]);
        Wear(parts->masks, o[4]);
        Wear(parts->hats, o[5]);
        Wear(parts->glasses, o[6]);
    }
}

void BuildWardrobe(Scene&) {
    // Every piece of the categories that are not worn by default, one figure each.
    WorldLabels* labels = Stage({0, 2.0f, -7.6f}, {0, 1.65f, 1}, 36);
    // The box is 0.9 high and centred at 0.45, so its top is at 0.9, the height at which the back
    // row is placed.
    GameObject* platform = GameObject::Create("Platform");
    platform->transform()->SetPosition({0, 0.45f, 2.4f});
    platform->AddComponent<MeshRenderer>(Mesh::Box({8, 0.9f, 1}), Material::Create({0.35f, 0.36f, 0.4f, 1}));
    // The member pointer picks the PlayerParts list a row draws from. The counts are written by
    // hand: if a list holds fewer pieces than its count, the extra figures stay bare in that
    // category.
    struct Row {
        const char* name;
        std::vector<Ref<GameObject>> PlayerParts::*list;
        int count;
    } rows[] = {{"Jacket", &PlayerParts::jackets, 6}, {"Mask", &PlayerParts::masks, 6}, {"Hat", &PlayerParts::hats, 3},
                {"Glasses", &PlayerParts::glasses, 3}};
    // Runs on across the rows, from 0 to 17. The first six are jackets, so the test for 6 or more
    // below depends on jackets being the first row with a count of 6.
    int i = 0;
    for (const Row& r : rows)
        for (int k = 0; k < r.count; ++k, ++i) {
            // Jackets in front, heads (masks, hats, glasses) in a raised row behind.
            bool head = i >= 6;
            int col = head ? i - 6 : i;
            // Twelve heads centre on 5.5 and reach from -3.41 to 3.41; six jackets centre on 2.5
            // and reach from -2.375 to 2.375.
            Vector3 pos = head ? Vector3{(col - 5.5f) * 0.62f, 0.9f, 2.4f} : Vector3{(col - 2.5f) * 0.95f, 0, 0};
            GameObject* p = Show(labels, ModelLibrary::WardrobeModel(), pos, 180, std::string(r.name) + " " + std::to_string(k),
                                 head ? 2.05f : 1.95f);
            auto* parts = p->GetComponent<PlayerParts>();
            // Changes the one category on show and leaves the other lists as the wardrobe model
            // has them.
            Wear(parts->*(r.list), k);
        }
}

// Gathers templates and captions in one list, then sets them out in two rows, so adding a figure
// needs just another push_back.
void BuildCharacters(Scene&) {
    WorldLabels* labels = Stage({0, 3.6f, -13}, {0, 1.2f, 2}, 44);
    // Holds pointers, not copies, so the library must keep its templates alive while the list is
    // in use.
    std::vector<std::pair<const Template*, std::string>> people;
    const char* civilianNames[] = {"Businessman", "Tourist", "Old man", "Dress", "Casual", "Jogger"};
    for (int i = 0; i < 6; ++i) people.push_back({&ModelLibrary::Civilian(i), civilianNames[i]});
    people.push_back({&ModelLibrary::Soldier(), "Soldier"});
    people.push_back({&ModelLibrary::RobotShooter(), "Robot"});
    people.push_back({&ModelLibrary::Runner(), "Runner"});
    people.push_back({&ModelLibrary::Gangster(0), "Gangster 1"});
    people.push_back({&ModelLibrary::Gangster(1), "Gangster 2"});
    for (int i = 0; i < 3; ++i) people.push_back({&ModelLibrary::Playable(i), "Playable " + std::to_string(i + 1)});
    int n = int(people.size());
    for (int i = 0; i < n; ++i) {
        // Fourteen people make a front row of 8 and a back row of 6. Each row is centred by its
        // own size: the front starts at -3.5 * 1.45 = -5.075, the back at -2.5 * 1.45 = -3.625.
        int row = i < 8 ? 0 : 1;
        int col = row == 0 ? i : i - 8;
        int cols = row == 0 ? 8 : n - 8;
        Vector3 pos{(col - (cols - 1) * 0.5f) * 1.45f, 0, row * 4.5f};
        GameObject* go = Show(labels, *people[size_t(i)].first, pos, 200, people[size_t(i)].second, 2.15f);
        // The null test lets templates without a Rigidbody share the loop.
        if (auto* rb = go->GetComponent<Rigidbody>()) rb->isKinematic = true;
    }
    // A paratrooper drifting in above the line.
    GameObject* para = Show(labels, ModelLibrary::RobotParatrooper(), {7.5f, 1.2f, 7}, 200, "Paratrooper", 6.8f);
    para->GetComponent<Rigidbody>()->isKinematic = true;
}

// Close up, to see faces, hands and hair: a few of each kind of figure.
void BuildCharactersClose(Scene&) {
    WorldLabels* labels = Stage({0, 1.55f, -3.6f}, {0, 1.05f, 0}, 42);
    std::vector<std::pair<const Template*, std::string>> people = {
        {&ModelLibrary::Civilian(0), "Businessman"}, {&ModelLibrary::Civilian(3), "Dress"},
        {&ModelLibrary::Playable(0), "Playable 1"},  {&ModelLibrary::Civilian(4), "Casual"},
        {&ModelLibrary::Gangster(1), "Gangster 2"},  {&ModelLibrary::RobotShooter(), "Robot"}};
    for (size_t i = 0; i < people.size(); ++i) {
        // The size is turned into a float before the subtraction, so the unsigned arithmetic
        // cannot wrap below zero. Six figures run from -1.8 to 1.8.
        Vector3 pos{(float(i) - (float(people.size()) - 1) * 0.5f) * 0.72f, 0, 0};
        GameObject* go = Show(labels, *people[i].first, pos, 180, people[i].second, 1.95f);
        if (auto* rb = go->GetComponent<Rigidbody>()) rb->isKinematic = true;
    }
}

void BuildWeapons(Scene&) {
    WorldLabels* labels = Stage({0, 2.6f, -4.3f}, {0, 0.8f, 0}, 42);
    // One mesh and one material are shared by the five stands.
    auto stand = Mesh::Box({0.5f, 0.9f, 0.5f});
    auto standMat = Material::Create({0.25f, 0.26f, 0.3f, 1});
    const char* names[] = {"Pistol", "SMG", "Assault rifle", "Minigun", "Rocket launcher"};
    for (int i = 0; i < 5; ++i) {
        float x = (i - 2) * 0.78f;
        GameObject* s = GameObject::Create("Stand");
        s->transform()->SetPosition({x, 0.45f, 0.4f});
        s->AddComponent<MeshRenderer>(stand, standMat);
        // The stand's top is at 0.9, so the gun at 1.05 hangs just above it.
        GameObject* gun = Show(labels, ModelLibrary::Gun(i), {x, 1.05f, 0.3f}, -62, names[i], 0.42f);
        // The pistol and SMG are enlarged to 2.2 and 1.5 times, while the other three are drawn
        // slightly under full size.
        float scale = i == 0 ? 2.2f : (i == 1 ? 1.5f : 0.95f);
        gun->transform()->SetLocalScale({scale, scale, scale});
        // Fire: shells and flash play as they do while the trigger is held.
        for (int c = 0; c < 2; ++c)
            if (auto* ps = gun->transform()->GetChild(c)->gameObject()->GetComponent<ParticleSystem>()) ps->Play();
        if (i == 4)
            if (Transform* blast = gun->transform()->Find("BackBlast")) blast->gameObject()->SetActive(true);
    }
    const Template* shots[] = {&ModelLibrary::Rocket(), &ModelLibrary::Missile(), &ModelLibrary::Bullet(),
                               &ModelLibrary::EnemyBullet()};
    const char* shotNames[] = {"Rocket", "Missile", "Bullet", "Enemy bullet"};
    for (int i = 0; i < 4; ++i) {
        float x = (i - 1.5f) * 0.9f;
        GameObject* p = Show(labels, *shots[i], {x, 0.25f, -1.3f}, -70, shotNames[i], 0.35f);
        // Keeps the projectiles hanging at 0.25 instead of falling or flying off.
        if (auto* rb = p->GetComponent<Rigidbody>()) rb->isKinematic = true;
    }
}

// Two rows of vehicles on a ground 140 units wide instead of the default 80. The label height is
// given per entry because the models differ so much, from 1.7 for the bike to 3.5 for the
// helicopter.
void BuildVehicles(Scene&) {
    WorldLabels* labels = Stage({-2, 9, -24}, {0, 1.0f, 2}, 40, 140);
    struct Entry {
        const Template* t;
        const char* name;
        Vector3 pos;
        float label;
    } row[] = {{&ModelLibrary::Saloon(), "Saloon", {-11, 0, -2}, 2.1f},
               {&ModelLibrary::SportsCar(), "Sports car", {-5.5f, 0, -2}, 1.8f},
               {&ModelLibrary::Van(), "Van", {0, 0, -2}, 2.8f},
               {&ModelLibrary::Humvee(), "Humvee", {5.5f, 0, -2}, 2.5f},
               {&ModelLibrary::PoliceCar(), "Police car", {11, 0, -2}, 2.3f},
               {&ModelLibrary::Bike(), "Bike", {-11, 0, 6}, 1.7f},
               {&ModelLibrary::GunTruck(), "Gun truck", {-5.5f, 0, 6}, 3.2f},
               {&ModelLibrary::Helicopter(), "Helicopter", {1.5f, 0, 7}, 3.5f},
               {&ModelLibrary::Tank(), "Tank", {10, 0, 7}, 3.4f}};
    for (const Entry& e : row) {
        GameObject* v = Show(labels, *e.t, e.pos, 215, e.name, e.label);
        if (auto* rb = v->GetComponent<Rigidbody>()) rb->isKinematic = true;
        // Vehicles without VehicleParts are skipped. For the others both light groups are raised
        // together, so they show at the same time.
        if (auto* parts = v->GetComponent<VehicleParts>()) {
            for (auto& l : parts->lightGroup1) l->intensity = 3;
            for (auto& l : parts->lightGroup2) l->intensity = 3;
        }
    }
}

// The cars up close in two rows, three-quarter views of noses and tails; at dusk with their
// lamps lit and the head lamps on.
void BuildCars(bool dusk) {
    WorldLabels* labels = Stage({-1, 4.6f, -15.5f}, {0, 0.8f, 1.5f}, 46, 140);
    // Runs after Stage so that the dusk values replace its daylight ones. The camera and the sun
    // are looked up by the names Stage gave them, so renaming them there would silently leave
    // those two in daylight.
    if (dusk) {
        if (GameObject* cam = GameObject::Find("Main Camera")) cam->GetComponent<Camera>()->backgroundColor = {0.5f, 0.3f, 0.25f, 1};
        RenderSettings::skyTopColor = {0.12f, 0.16f, 0.34f, 1};
        RenderSettings::skyHorizonColor = {0.95f, 0.5f, 0.28f, 1};
        RenderSettings::ambientIntensity = 0.35f;
        RenderSettings::nightLights = 1;
        if (GameObject* sun = GameObject::Find("Sun")) {
            // The pitch falls from Stage's 48 degrees to 8, which brings the light in almost level
            // with the ground.
            sun->transform()->SetEulerAngles({8, 250, 0});
            auto* l = sun->GetComponent<Light>();
            l->intensity = 0.45f;
            l->color = {1, 0.62f, 0.4f};
        }
        // Stage's nearly black captions would be hard to read against the dark backdrop, so they
        // turn nearly white.
        labels->color = {0.95f, 0.95f, 1, 1};
    }
    struct Entry {
        const Template* t;
        const char* name;
        Vector3 pos;
        // The front row uses a yaw of 215 and the back row 35. They differ by 180 degrees, so one
        // row shows noses and the other tails.
        float yaw, label;
    } row[] = {{&ModelLibrary::Saloon(), "Saloon", {-6.5f, 0, -1.5f}, 215, 1.9f},
               {&ModelLibrary::SportsCar(), "Sports car", {0, 0, -1.5f}, 215, 1.6f},
               {&ModelLibrary::PoliceCar(), "Police car", {6.5f, 0, -1.5f}, 215, 2.1f},
               {&ModelLibrary::Van(), "Van", {-6.5f, 0, 5.5f}, 35, 2.6f},
               {&ModelLibrary::Humvee(), "Humvee", {0, 0, 5.5f}, 35, 2.4f},
               {&ModelLibrary::GunTruck(), "Gun truck", {6.5f, 0, 5.5f}, 35, 3.0f}};
    for (const Entry& e : row) {
        GameObject* v = Show(labels, *e.t, e.pos, e.yaw, e.name, e.label);
        if (auto* rb = v->GetComponent<Rigidbody>()) rb->isKinematic = true;
        // Head lamps are switched on at dusk; by day they keep the state the template gives them.
        if (auto* parts = v->GetComponent<VehicleParts>(); parts && dusk)
            for (auto& l : parts->headLights) l->SetEnabled(true);
    }
}

// Seven effects side by side, each over its own coloured tile and repeated at its own period, from
// 0.1 s for the muzzle flash to 0.5 s for the cash sparkle.
void BuildEffects(Scene&) {
    WorldLabels* labels = Stage({0, 1.9f, -4.2f}, {0, 0.7f, 1.5f}, 62);
    struct Entry {
        const Template* t;
        const char* name;
        Color floor;
        float period;
    } effects[] = {{&ModelLibrary::ImpactDirt(), "Dirt", {0.45f, 0.34f, 0.22f, 1}, 0.3f},
                   {&ModelLibrary::ImpactWood(), "Wood", {0.6f, 0.45f, 0.28f, 1}, 0.3f},
                   {&ModelLibrary::ImpactMetal(), "Metal", {0.5f, 0.53f, 0.56f, 1}, 0.2f},
                   {&ModelLibrary::ImpactConcrete(), "Concrete", {0.66f, 0.66f, 0.64f, 1}, 0.3f},
                   {&ModelLibrary::MuzzleFlash(), "Muzzle flash", {0.3f, 0.3f, 0.32f, 1}, 0.1f},
                   {&ModelLibrary::HitFlash(), "Hit flash", {0.3f, 0.3f, 0.32f, 1}, 0.3f},
                   {&ModelLibrary::CashSparkle(), "Cash sparkle", {0.3f, 0.3f, 0.32f, 1}, 0.5f}};
    // The tiles share this mesh, but each gets its own material for its floor colour.
    auto tile = Mesh::Box({1.3f, 0.1f, 1.3f});
    for (int i = 0; i < 7; ++i) {
        float x = (i - 3) * 1.45f;
        GameObject* floor = GameObject::Create("Tile");
        floor->transform()->SetPosition({x, 0.05f, 1.5f});
        floor->AddComponent<MeshRenderer>(tile, Material::Create(effects[i].floor));
        GameObject* spot = GameObject::Create("Spawner");
        // A tile is 0.1 thick and centred at 0.05, so its top is at 0.1 and the effect starts 0.02
        // above it.
        Vector3 at{x, 0.12f, 1.5f};
        // Index 4 is the muzzle flash: it is raised to 0.9 and turned sideways below. Reordering
        // the table means changing both tests.
        if (i == 4) at = {x, 0.9f, 1.5f};
        spot->transform()->SetPosition(at);
        if (i == 4) spot->transform()->SetEulerAngles({0, -90, 0});
        auto* loop = spot->AddComponent<EffectLooper>();
        loop->effect = effects[i].t;
        loop->period = effects[i].period;
        // Added directly because there is no model here for Show to place.
        labels->labels.push_back({effects[i].name, {x, 2.1f, 1.5f}});
    }
}

void BuildExplosion(Scene&) {
    WorldLabels* labels = Stage({0, 3.0f, -11}, {0, 2.2f, 0}, 50);
    // A Humvee held still behind the blasts gives them a sense of scale.
    Instantiate(ModelLibrary::Humvee(), {-4, 0, 3}, Quaternion::Euler(0, 150, 0))->GetComponent<Rigidbody>()->isKinematic = true;
    for (int i = 0; i < 3; ++i) {
        GameObject* spot = GameObject::Create("Explosion");
        // The spots are at x = -3, 0 and 3, with the middle one set back to z = 2.5 and the outer
        // two at 1.
        spot->transform()->SetPosition({-3.0f + i * 3.0f, 0.2f, 1.0f + (i % 2) * 1.5f});
        auto* loop = spot->AddComponent<EffectLooper>();
        loop->effect = &ModelLibrary::Explosion();
        // Frames come at the renderer's pace, so overlapping blasts keep one in its fireball at any moment.
        loop->period = 1.2f;
        // Delays of 0, 0.4 and 0.8 against a period of 1.2 spread the three loopers evenly, so a
        // blast starts about every 0.4 s.
        loop->delay = i * 0.4f;
    }
    labels->labels.push_back({"Explosion: flash, fire, smoke, debris", {0, 5.8f, 1}});
}

// Props are placed by hand because their sizes vary widely; the last number of an entry is the
// caption's height above the ground.
void BuildProps(Scene&) {
    WorldLabels* labels = Stage({0, 4.5f, -13}, {0, 0.8f, 1.5f}, 42);
    struct Entry {
        const Template* t;
        const char* name;
        Vector3 pos;
        float label;
    } props[] = {{&ModelLibrary::CashPickup(), "Cash", {-6, 0, -1}, 1.3f},
                 {&ModelLibrary::Briefcase(), "Briefcase", {-4.3f, 0, -1}, 1.3f},
                 {&ModelLibrary::TntCrate(), "TNT", {-2.5f, 0, -1}, 1.2f},
                 {&ModelLibrary::OilBarrel(), "Barrel", {-0.8f, 0, -1}, 1.3f},
                 {&ModelLibrary::WoodCrate(), "Wood crate", {0.9f, 0, -1}, 1.4f},
                 {&ModelLibrary::MetalCrate(), "Metal crate", {2.8f, 0, -1}, 1.2f},
                 {&ModelLibrary::Sandbags(), "Sandbags", {5.3f, 0, -1}, 1.1f},
                 {&ModelLibrary::ConcreteBarrier(), "Barrier", {-4.5f, 0, 3}, 1.2f},
                 {&ModelLibrary::AirStrikeMarker(), "Air strike", {1, 0, 5}, 1.0f},
                 {&ModelLibrary::ShippingContainer(), "Container", {8, 0, 6}, 3.0f},
                 {&ModelLibrary::Parachute(), "Parachute", {-6, 0, 8}, 6.0f}};
    for (const Entry& e : props) {
        GameObject* go = Show(labels, *e.t, e.pos, 200, e.name, e.label);
        // Props that have a Rigidbody are frozen, and the others need nothing.
        if (auto* rb = go->GetComponent<Rigidbody>()) rb->isKinematic = true;
    }
}

// These objects are constructed at program start, and each ties a scene name to its builder.
SceneRegistration regOutfits("ModelsOutfits", &BuildOutfits);
SceneRegistration regWardrobe("ModelsWardrobe", &BuildWardrobe);
SceneRegistration regCharacters("ModelsCharacters", &BuildCharacters);
SceneRegistration regCharactersClose("ModelsCharactersClose", &BuildCharactersClose);
SceneRegistration regWeapons("ModelsWeapons", &BuildWeapons);
SceneRegistration regVehicles("ModelsVehicles", &BuildVehicles);
// BuildCars takes a flag instead of a Scene, so two small lambdas adapt it and give one builder a
// day and a dusk entry.
SceneRegistration regCars("ModelsCars", [](Scene&) { BuildCars(false); });
SceneRegistration regCarsDusk("ModelsCarsDusk", [](Scene&) { BuildCars(true); });
SceneRegistration regEffects("ModelsEffects", &BuildEffects);
SceneRegistration regProps("ModelsProps", &BuildProps);
SceneRegistration regExplosion("ModelsExplosion", &BuildExplosion);

}  // namespace
}  // namespace nh
