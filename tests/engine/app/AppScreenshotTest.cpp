/*
 * Plays two headless frames with a screenshot request and checks that the exit status says whether
 * the picture was written. The first run aims below a regular file, where nothing can be created,
 * and must fail. The second aims into a real folder, and since a machine may have no GL context,
 * its expected status follows from whether the file exists.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/app/App.hpp"
#include "engine/prefs/DataFolder.hpp"

namespace nh {
namespace {

int RunGame(std::vector<std::string> args) {
    args.insert(args.begin(), "app");
    std::vector<char*> argv;
    // argv points into the strings of args, so args must stay unchanged until RunApp returns.
    for (auto& a : args) argv.push_back(a.data());
    return RunApp(int(argv.size()), argv.data(), {{"S", nullptr}});
}

// A screenshot that could not be written fails the run; one that was written does not.
TEST(AppScreenshotTest, AScreenshotThatCannotBeWrittenEndsWithStatusOne) {
    const auto dir = std::filesystem::temp_directory_path() / ("nh-app-shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "plainfile") << "not a folder";
    const std::string save = (dir / "save").string();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunGame({"--headless", "--frames", "2", "--save-dir", save, "--screenshot",
                       (dir / "plainfile" / "s.png").string()}),
              1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("screenshot"), std::string::npos);
    const int ok = RunGame({"--headless", "--frames", "2", "--save-dir", save, "--screenshot", (dir / "s.png").string()});
    if (!std::filesystem::exists(dir / "s.png")) {
        EXPECT_EQ(ok, 1) << "no GL context here, so no shot, so status 1";
    } else {
        EXPECT_EQ(ok, 0);
    }
    DataFolder::ClearOverride();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace nh
