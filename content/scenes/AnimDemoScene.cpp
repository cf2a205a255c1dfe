/*
 * Lays out a still picture of the human animation clips in a grid, one cell per clip with a label,
 * a floor strip and four posed figures. The scene settings, camera and sun come first, then a loop
 * fills the cells row by row from the top. Each clip gets its own one-state controller, which its
 * four figures share. Nothing moves afterwards, because the animators run at speed zero.
 */
#include <memory>
#include <string>
#include <vector>

#include "content/models/HumanClips.hpp"
#include "content/models/HumanFigure.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "content/scenes/WorldLabels.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/RenderSystem.hpp"

namespace nh {
namespace {

// Contact sheet of the human clips: each clip posed at four moments of its cycle
// (looping clips at quarters, one-shot clips from start to end), frozen in place.
constexpr int kColumns = 5;
// Four figures span 3 * 1.2 = 3.6 between the outer centres, which leaves room at both ends of a
// 5.3 wide cell.
constexpr float kFigureSpacing = 1.2f;
constexpr float kCellWidth = 5.3f;
constexpr float kCellHeight = 3.1f;

void BuildAnimDemo(Scene&) {
    RenderSettings::Reset();
    RenderSettings::fog = false;
    RenderSettings::ambientIntensity = 1.1f;

    const auto& names = HumanClips::Names();
    // Rounds up, so a part-filled last row still counts: 11 clips give (11 + 4) / 5 = 3 rows.
    int rows = (int(names.size()) + kColumns - 1) / kColumns;
    float width = kColumns * kCellWidth, height = rows * kCellHeight;

    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    Camera* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 10;
    camera->farClipPlane = 400;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.86f, 0.88f, 0.9f, 1};
    // Far and narrow: close to an orthographic view, slightly from above.
    Vector3 centre{width * 0.5f, height * 0.5f - 0.35f, 0};
    // The distance is fixed, not worked out from the rows. At about 93.6 away, a vertical field of
    // 10 degrees sees roughly 16.4 units, enough for five rows of 3.1; a taller sheet needs the
    // camera further back.
    cam->transform()->SetPosition(centre + Vector3{0, 11, -93});
    cam->transform()->LookAt(centre);

    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({35, 30, 0});
    auto* light = sun->AddComponent<Light>(LightType::Directional);
    light->intensity = 1.2f;

    auto floorMat = Material::Create({0.55f, 0.56f, 0.58f, 1});
    auto floorMesh = Mesh::Box({kCellWidth - 0.3f, 0.04f, 1.6f});
    auto* labels = GameObject::Create("Labels")->AddComponent<WorldLabels>();
    labels->color = {0.08f, 0.08f, 0.12f, 1};

    for (size_t i = 0; i < names.size(); ++i) {
        auto clip = HumanClips::Get(names[i]);
        auto ctrl = std::make_shared<AnimatorController>("Sheet " + names[i]);
        ctrl->AddLayer("Base Layer").stateMachine.AddState(names[i], clip);
        int col = int(i) % kColumns, row = int(i) / kColumns;
        float cx = (col + 0.5f) * kCellWidth;
        // Row 0 goes on top: with 3 rows it stands at 6.2 and the last at 0.
        float y = (rows - 1 - row) * kCellHeight;

        GameObject* floor = GameObject::Create("Floor " + names[i]);
        // Sunk by half its 0.04 thickness, so the floor's top is level with the feet at y.
        floor->transform()->SetPosition({cx, y - 0.02f, 0.2f});
        floor->AddComponent<MeshRenderer>(floorMesh, floorMat);
        labels->labels.push_back({names[i], {cx, y + 2.35f, 0}});

        for (int k = 0; k < 4; ++k) {
            // A loop's end looks like its start, so loops stop at 0.75; one-shot clips go 0, 1/3,
            // 2/3, 1 to include the final pose.
            float moment = clip->loop ? k * 0.25f : k / 3.0f;
            GameObject* man = GameObject::Create(names[i] + " " + std::to_string(k));
            man->transform()->SetPosition({cx + (k - 1.5f) * kFigureSpacing, y, 0});
            man->transform()->SetEulerAngles({0, 242, 0});
            HumanLook look;
            look.shirt = Color::Lerp(Color::FromBytes(60, 110, 190), Color::FromBytes(190, 70, 60), k / 3.0f);
            HumanFigure::Build(*man, look);
            auto* anim = man->AddComponent<Animator>(ctrl);
            anim->speed = 0;  // frozen at its moment
            // The state carries the clip's name, so that name finds it on layer 0, at the given
            // fraction of its length.
            anim->Play(names[i], 0, moment);
        }
    }
}

// Constructed during static initialisation, which enters the scene under its name without an
// explicit call.
SceneRegistration reg("AnimDemo", &BuildAnimDemo);

}  // namespace
}  // namespace nh
