/*
 * Gives audio tests an engine whose data folder and stored prefs live in a private temporary
 * directory, deleted once the base teardown has run and the prefs are closed.
 */
#pragma once
#include <unistd.h>

#include <filesystem>

#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/SilentAudioBackend.hpp"
#include "engine/prefs/DataFolder.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh::testing {

// A headless engine with its own data folder (speech cache, stored volumes).
class AudioTestFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The process id keeps parallel test processes apart, and the test name separates tests
        // within one process.
        folder = std::filesystem::temp_directory_path() /
                 ("nh-audio-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        DataFolder::Override(folder);
        PlayerPrefs::Open(folder);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        PlayerPrefs::Close();
        DataFolder::ClearOverride();
        std::filesystem::remove_all(folder);
    }
    AudioSystem& audio() { return engine().System<AudioSystem>(); }
    // The reference cast throws std::bad_cast if the engine runs another backend, so misuse fails
    // at once.
    SilentAudioBackend& silent() { return dynamic_cast<SilentAudioBackend&>(audio().backend()); }

    std::filesystem::path folder;
};

}  // namespace nh::testing
