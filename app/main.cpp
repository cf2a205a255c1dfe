#include <cstdio>
#include <limits>

#include "app/BuildInfo.hpp"
#include "content/autoplay/Autoplay.hpp"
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
    nh::AppHooks hooks;
    // A driver that does not quit when done runs under a soak: it plays the game again and on.
    // Its clock is the soak's, so no game-time limit ends it first.
    hooks.startAutoplay = [](bool quitWhenDone) {
        nh::Autoplay* a = nh::Autoplay::Begin(quitWhenDone);
        a->playAgain = !quitWhenDone;
        if (a->playAgain) a->maxSeconds = std::numeric_limits<double>::infinity();
    };
    // 3: a mission was not won (1 and 2 already mean an output or the command line failed).
    hooks.autoplayStatus = [] {
        nh::Autoplay* a = nh::Autoplay::instance;
        // Cut short (--frames, a signal, the soak's end): say how far it got.
        if (a && !a->finished()) std::fputs(a->Report().c_str(), stdout);
        // Playing on, it is still winning until it gives a mission up.
        return a && (a->finished() ? a->allWon() : a->playAgain) ? 0 : 3;
    };
    return nh::RunApp(argc, argv, nh::RegisteredScenes(), game, hooks);
}
