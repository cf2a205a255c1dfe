/*
 * Holds the list of static resets and runs it at the start of each test, before the fixture is set
 * up.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/StaticReset.hpp"

namespace nh::testing {

namespace {
std::vector<std::function<void()>>& Resets() {
    // A function-local static exists from its first use, so resets declared in other source files
    // can register whatever order their statics are built in.
    static std::vector<std::function<void()>> all;
    return all;
}

class ResetBeforeEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { ResetStatics(); }
};
}  // namespace

StaticReset::StaticReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void ResetStatics() {
    // Order between source files is not fixed, so no reset may rely on one from another file.
    for (auto& r : Resets()) r();
}

}  // namespace nh::testing

// Googletest takes ownership of the appended listener and deletes it.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new nh::testing::ResetBeforeEachTest);
    return RUN_ALL_TESTS();
}
