#include <gtest/gtest.h>

#include "engine/audio/OpenAlAudioBackend.hpp"

namespace nh {
namespace {

// Needs a sound card; skipped where there is none.
TEST(OpenAlBackendTest, PlaysAndReleasesVoicesOnARealDevice) {
    std::string error;
    auto backend = OpenAlAudioBackend::Open(&error);
    if (!backend) GTEST_SKIP() << error;
    const int sources = backend->sourceCount();
    AudioVoice v;
    v.id = 7;
    v.clip = AudioClip::Silent("quiet", 0.5f);
    v.gain = 0.5f;
    backend->Render({v});
    EXPECT_EQ(backend->sourceCount(), sources);
    backend->Render({});
    EXPECT_EQ(backend->sourceCount(), sources);
}

}  // namespace
}  // namespace nh
