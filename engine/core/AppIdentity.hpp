#pragma once
#include <string>

namespace nh {

// What the application calls itself. The engine names no product: the application sets this
// as it starts (RunApp does), and the log, the data folder and the window use it.
struct AppIdentity {
    // The window's title.
    std::string title = "App";
    // The log's prefix and the command in the usage text.
    std::string command = "app";
    // The per-user data folder is <user data>/<organization>/<folder>/.
    std::string organization = "App";
    std::string folder = "App";
    // What --version prints after the command, e.g. "1.2.0 (commit 0123abcd)".
    std::string version = "unknown";

    static const AppIdentity& Current();
    // Before anything uses it: the data folder keeps the first path it works out.
    static void Set(AppIdentity identity);
};

}  // namespace nh
