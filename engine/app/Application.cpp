/*
 * Gives the game a few platform services through SDL: opening web addresses, asking for the end of
 * the run, and control of the screen saver. OpenURL passes an address on only after
 * IsOpenableWebAddress accepts it. Headless runs make no SDL calls here. The sleep setting and
 * window size live in file-level variables shared by the Screen methods.
 */
#include "engine/app/Application.hpp"

#include <SDL.h>

#include <cctype>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"

namespace nh {

namespace {
int gSleepTimeout = Screen::SystemSetting;
int gWidth = 1280, gHeight = 720;
}  // namespace

bool IsOpenableWebAddress(std::string_view url) {
    std::string lower;
    for (char c : url.substr(0, 8)) lower += char(std::tolower(static_cast<unsigned char>(c)));
    size_t prefix = 0;
    if (lower.rfind("https://", 0) == 0) {
        prefix = 8;
    } else if (lower.rfind("http://", 0) == 0) {
        prefix = 7;
    } else {
        return false;
    }
    if (url.size() <= prefix) return false;
    // The host must start right away: no "http:///etc" or userinfo tricks with spaces.
    char first = url[prefix];
    if (first == '/' || first == '?' || first == '#' || first == '@') return false;
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x21 || u == 0x7f) return false;  // spaces and control characters
    }
    return true;
}

bool Application::OpenURL(std::string_view url) {
    if (!IsOpenableWebAddress(url)) {
        Log::Warning("refused to open '", url, "': only http and https addresses are opened");
        return false;
    }
    if (isHeadless()) {
        Log::Info("would open ", url, " (headless)");
        return true;
    }
    // SDL hands the address to the desktop's opener as one argument, never through a shell.
    std::string s(url);
    // The copy supplies the terminating zero that a string_view need not have.
    if (SDL_OpenURL(s.c_str()) != 0) {
        Log::Warning("could not open ", url, ": ", SDL_GetError());
        return false;
    }
    return true;
}

void Application::Quit() {
    if (Engine* e = Engine::TryGet()) e->RequestQuit();
}

bool Application::isHeadless() {
    Engine* e = Engine::TryGet();
    // Having no engine counts as headless.
    return !e || e->headless();
}

void Screen::SetSleepTimeout(int value) {
    // Stored before the headless check so that sleepTimeout() reports it either way. Any value but
    // NeverSleep turns the screen saver on.
    gSleepTimeout = value;
    if (Application::isHeadless()) return;
    if (value == NeverSleep) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

int Screen::sleepTimeout() { return gSleepTimeout; }
int Screen::width() { return gWidth; }
int Screen::height() { return gHeight; }
void Screen::SetSize(int w, int h) {
    gWidth = w;
    gHeight = h;
}

}  // namespace nh
