#pragma once
#include <string_view>

// The web pages the menus open, set here for the whole build rather than inside any screen.
namespace nh::GameLinks {

inline constexpr std::string_view kPrivacyPolicy = "https://neonharbor.example.org/privacy";
inline constexpr std::string_view kTerms = "https://neonharbor.example.org/terms";
inline constexpr std::string_view kStorePage = "https://neonharbor.example.org/store";
inline constexpr std::string_view kMoreGames = "https://neonharbor.example.org/games";

}  // namespace nh::GameLinks
