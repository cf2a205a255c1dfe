#pragma once

#include <filesystem>

namespace nh {

// Checks a screenshot against the golden image kept beside its test, with a small tolerance
// for driver rounding. With NH_UPDATE_GOLDEN set it writes the golden anew instead (on purpose
// only, after looking at it).
void ExpectMatchesGolden(const std::filesystem::path& shot, const std::filesystem::path& golden);

}  // namespace nh
