#pragma once
#include <functional>
#include <string>

#include "content/scenes/MenuKit.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/math/Vector3.hpp"

namespace nh {

class Button;
class Canvas;
class Transform;
class PlayerParts;

// Turns its object slowly about the vertical, as a model on a shop's stand.
class Turntable : public Behaviour {
public:
    // Degrees per second of real time, so a shop opened from a paused game still turns.
    float speed = 30;
    void Update() override;
};

// On a portrait screen the view widens, so the model stands clear of the panels either side.
class ShopCameraFit : public Behaviour {
public:
    // Vertical field of view on a landscape screen, degrees.
    float landscapeFov = 34;
    void LateUpdate() override;
};

// The shops' shared look: a dark showroom with a lit round stand, and their panels.
namespace ShopStage {

// Camera, lights, floor and a stand at the origin; returns the turning top of the stand,
// where the shown models go. `eye` and `target` frame the model.
Transform* Build(const Vector3& eye, const Vector3& target, float fov, float standRadius = 0.7f);
// The stage framed for a dressed figure, the wardrobe's model turning on it; returns the
// model's outfit parts.
PlayerParts* DressedModel();
// A button with a caption; names are what tests and the focus frame use.
using MenuKit::MakeButton;
// A message card over the screen, hidden until shown.
GameObject* Message(Transform* root, const std::string& name, const std::string& text, const Color& colour);
// CONTINUE at the bottom right and BACK at the bottom left, with Esc and the pad's B backing out
// too; returns the CONTINUE button.
GameObject* ContinueAndBack(Transform* root, Canvas* canvas, std::function<void()> next, std::function<void()> back);
// The cash balance box at the top right; returns its label.
Text* Balance(Transform* root);

}  // namespace ShopStage

}  // namespace nh
