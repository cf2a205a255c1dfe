#pragma once
#include <string>
#include <string_view>

namespace nh {

// What the platform offers the game beyond the engine loop.
class Application {
public:
    // Opens an http or https address in the user's browser; anything else is refused.
    static bool OpenURL(std::string_view url);
    // Ends the app after the current frame.
    static void Quit();
    static bool isHeadless();
};

// Screen settings.
class Screen {
public:
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
    // Seconds before the screen dims, or NeverSleep / SystemSetting.
    static void SetSleepTimeout(int value);
    static int sleepTimeout();
    static int width();
    static int height();
    // Set by the app when the window changes size.
    static void SetSize(int w, int h);
};

// True if `url` is an absolute http(s) address with a host and no control characters.
bool IsOpenableWebAddress(std::string_view url);

}  // namespace nh
