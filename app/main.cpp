#include "content/scenes/SceneRegistry.hpp"
#include "engine/app/App.hpp"

int main(int argc, char** argv) { return nh::RunApp(argc, argv, nh::RegisteredScenes()); }
