#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/prefs/DataFolder.hpp"

namespace nh::testing {

// A private data folder for one test, so cache files never leak between tests or runs.
class NavTestDir {
public:
    NavTestDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        path = std::filesystem::temp_directory_path() / ("nh_nav_" + name + "_" + std::to_string(getpid()));
        std::filesystem::remove_all(path);
        DataFolder::Override(path);
    }
    ~NavTestDir() {
        DataFolder::ClearOverride();
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

}  // namespace nh::testing
