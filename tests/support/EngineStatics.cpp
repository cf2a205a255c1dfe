/*
 * Registers how the engine layer's static state is put back before each test. Some entries call a
 * reset function or write fixed values; others remember what they find at the first reset and
 * restore that at each later one. Declaring an object here is enough, since its constructor adds
 * it to the list the test main runs.
 */
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/audio/SpeechSynth.hpp"
#include "engine/core/AppIdentity.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/Haptics.hpp"
#include "engine/input/Input.hpp"
#include "engine/math/Random.hpp"
#include "engine/physics/LayerMask.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsInternal.hpp"
#include "engine/prefs/DataFolder.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/render/RenderSettings.hpp"
#include "tests/support/StaticReset.hpp"

namespace nh::testing {

namespace {

// A data folder of this process's own, so that no test writes where the player's progress is.
struct ScratchData {
    // The process id keeps test binaries that run at the same time out of each other's folder.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("nh-test-data-" + std::to_string(getpid()));
    ~ScratchData() {
        // The error code overload reports failure without throwing; an exception leaving a
        // destructor would end the process.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const StaticReset kClock([] { Time::Reset(); });
const StaticReset kHaptics([] {
    Haptics::Reset();
    Haptics::SetDevice(nullptr);
});
const StaticReset kCursor([] {
    Input::SetCursorLocked(false);
    Input::SetTouchFirst(false);
});
// Holds a reference to the generator and copies its state at the first reset, so every test draws
// from the same starting point.
const StaticReset kRandom = StaticReset::Keep(Random::Source());
const StaticReset kPhysics = StaticReset::Keep(Physics::queriesHitTriggers, RayScene::deviceConfig);
// Names are reached only through functions, so all 32 are read into one array and written back
// together, including those a test did not touch.
const StaticReset kLayerNames = StaticReset::KeepThrough(
    [] {
        std::array<std::string, 32> names;
        for (int i = 0; i < 32; ++i) names[size_t(i)] = LayerMask::LayerToName(i);
        return names;
    },
    [](const std::array<std::string, 32>& names) {
        for (int i = 0; i < 32; ++i) LayerMask::SetLayerName(i, names[size_t(i)]);
    });
const StaticReset kLook([] { RenderSettings::Reset(); });
const StaticReset kSpeech([] { SpeechSynth::ClearMemoryCache(); });
const StaticReset kLog([] {
    Log::ForgetOnce();
    Log::SetQuiet(false);
    Log::SetStderrLevel(LogLevel::Info);
});
const StaticReset kScenes = StaticReset::KeepThrough(SceneManager::BuildList, SceneManager::SetBuildList);
const StaticReset kIdentity = StaticReset::KeepThrough(AppIdentity::Current, AppIdentity::Set);
const StaticReset kData([] {
    // Made at the first reset and kept until the process exits, when its destructor removes the
    // folder.
    static const ScratchData scratch;
    // Closed before the folder is switched, so that a store opened by the previous test is not
    // carried across.
    PlayerPrefs::Close();
    DataFolder::Override(scratch.path);
});

}  // namespace

}  // namespace nh::testing
