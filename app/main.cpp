#include "app/BuildInfo.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "engine/app/App.hpp"
#include "game/missions/GameStateHash.hpp"

int main(int argc, char** argv) {
    // The data folder's names are those the stored progress already lives under.
    const nh::AppIdentity game{.title = "Neon Harbor",
                               .command = "neonharbor",
                               .organization = "NeonHarbor",
                               .folder = "NeonHarbor",
                               .version = NH_VERSION " (commit " NH_COMMIT ")"};
    nh::AddGameStateToHash();
    return nh::RunApp(argc, argv, nh::RegisteredScenes(), game);
}
