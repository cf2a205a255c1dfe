#include "content/missions/MissionDemoBot.hpp"
#include "content/scenes/GamePlay3Scene.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "engine/core/GameObject.hpp"

namespace nh {
namespace {

// The open world with a bot that takes the first call at once ("GamePlay3CallDemo") or plays
// the first mission to its win ("GamePlay3WinDemo"), for screenshots and quick looks.
void Demo(Scene& scene, MissionDemoBot::Act act) {
    GamePlay3Scene::Build(scene);
    GameObject::Create("MissionDemoBot")->AddComponent<MissionDemoBot>()->act = act;
}

SceneRegistration regCall("GamePlay3CallDemo", [](Scene& s) { Demo(s, MissionDemoBot::Act::AnswerCall); });
SceneRegistration regWin("GamePlay3WinDemo", [](Scene& s) { Demo(s, MissionDemoBot::Act::WinMission); });

}  // namespace
}  // namespace nh
