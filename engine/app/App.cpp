#include "engine/app/App.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/AppOptions.hpp"
#include "engine/app/Application.hpp"
#include "engine/app/Playback.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/InputSdl.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/prefs/DataFolder.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Window.hpp"
#include "engine/ui/UISystem.hpp"

namespace nh {

namespace {

constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

std::string SceneNames(const std::vector<SceneEntry>& scenes) {
    std::string s;
    for (const auto& e : scenes) s += (s.empty() ? "" : ", ") + e.name;
    return s;
}

QualityLevel QualityFromName(const std::string& q) {
    if (q == "low") return QualityLevel::Low;
    if (q == "medium") return QualityLevel::Medium;
    return QualityLevel::High;
}

// A quit signal asks for the normal quit, which saves; a second one while quitting ends the
// process at once (the handler resets itself).
volatile std::sig_atomic_t gQuitSignal = 0;

extern "C" void OnQuitSignal(int sig) { gQuitSignal = sig; }

class QuitSignals {
public:
    QuitSignals() {
        gQuitSignal = 0;
        struct sigaction sa {};
        sa.sa_handler = &OnQuitSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND;
        for (size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &sa, &saved_[i]);
    }
    ~QuitSignals() {
        for (size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &saved_[i], nullptr);
    }
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, 3> saved_{};
};

const char* SignalName(int sig) {
    switch (sig) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

// Empty when a file can be made in `dir` (created if missing), else why not.
std::string FolderProblem(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return ec.message();
    if (!std::filesystem::is_directory(dir, ec)) return "not a folder";
    const std::filesystem::path probe = dir / (".write-test-" + std::to_string(::getpid()));
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

// SDL state owned by one run of the app.
struct SdlSession {
    bool video = false;
    ~SdlSession() {
        CloseSdlGamepads();
        if (video) SDL_Quit();
    }
};

// Handles the app-level events; the rest go to the window and input. A replay brings its own
// input and pauses: the devices' are left out.
void PumpEvents(Engine& engine, Window* window, RenderSystem& rs, Playback& playback) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: engine.RequestQuit(); break;
            case SDL_APP_WILLENTERBACKGROUND: playback.Pause(engine, true); break;
            case SDL_APP_DIDENTERFOREGROUND: playback.Pause(engine, false); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) playback.Pause(engine, true);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) playback.Pause(engine, false);
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat && e.key.keysym.sym == SDLK_F11 && window) window->ToggleFullscreen();
                if (!e.key.repeat && e.key.keysym.sym == SDLK_F3) rs.ToggleDebugOverlay();
                break;
            default: break;
        }
        if (window) window->HandleEvent(&e);
        if (playback.replaying()) continue;
        FeedSdlEvent(e);
        engine.System<UISystem>().ProcessSdlEvent(&e);
    }
    if (window) Screen::SetSize(window->width(), window->height());
    // Play captures the mouse; SDL drops the capture with the focus, so it is asked again then.
    static int applied = -1;
    const int want = Input::cursorLocked() ? 1 : 0;
    if (window && !window->offscreen() && want != applied &&
        SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE) == 0)
        applied = want;
    if (window && (SDL_GetWindowFlags(static_cast<SDL_Window*>(window->sdlWindow())) & SDL_WINDOW_INPUT_FOCUS) == 0)
        applied = -1;
    if (window) playback.ScreenSize(window->width(), window->height());
}

// A phone or tablet: a screen to touch and no keyboard to speak of. SDL cannot count keyboards,
// so a direct touch screen on a platform with an on-screen keyboard stands for one.
bool OnlyATouchScreen() {
    bool direct = false;
    for (int i = 0; i < SDL_GetNumTouchDevices(); ++i)
        direct |= SDL_GetTouchDeviceType(SDL_GetTouchDevice(i)) == SDL_TOUCH_DEVICE_DIRECT;
    return direct && SDL_HasScreenKeyboardSupport() == SDL_TRUE && SDL_NumJoysticks() == 0;
}

// The density the touch controls are sized for: the option, else what the display says.
void ApplyDisplayDpi(UISystem& ui, float option, SDL_Window* window) {
    if (option > 0) {
        ui.SetDisplayDpi(option);
        return;
    }
    float ddpi = 0;
    if (window && SDL_GetDisplayDPI(std::max(0, SDL_GetWindowDisplayIndex(window)), &ddpi, nullptr, nullptr) == 0 &&
        ddpi > 0)
        ui.SetDisplayDpi(ddpi);
    else
        Log::Info("The display gives no density: touch controls sized for ", ui.displayDpi(), " dpi");
}

// Reads the command line into `parsed`; the exit status when the run ends here (a bad option,
// --help, --version), else nothing.
std::optional<int> ReadCommandLine(int argc, char** argv, const AppIdentity& app, AppOptionsResult& parsed) {
    const char* const cmd = app.command.c_str();
    std::vector<std::string> args(argv + 1, argv + argc);
    parsed = ParseAppOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s: %s (see --help)\n", cmd, parsed.error.c_str());
        return 2;
    }
    AppOptions& opt = parsed.options;
    if (opt.help) {
        std::fputs(AppUsage(app.command).c_str(), stdout);
        return 0;
    }
    if (opt.version) {
        std::printf("%s %s\n", cmd, app.version.c_str());
        return 0;
    }
    return std::nullopt;
}

// Settles what the run plays: the replay's scene, seed and size, the first scene's index, the
// progress folder. The exit status when one of them cannot be had, else nothing.
std::optional<int> SettleTheRun(AppOptions& opt, Playback& playback, const std::vector<SceneEntry>& scenes,
                                const AppIdentity& app, const AppHooks& hooks, int& firstScene) {
    const char* const cmd = app.command.c_str();
    if (std::string why = playback.Open(); !why.empty()) {
        std::fprintf(stderr, "%s: %s\n", cmd, why.c_str());
        return 2;
    }
    opt.scene = playback.Scene(opt.scene);
    opt.seed = playback.Seed(opt.seed);
    opt.width = playback.Width(opt.width);
    opt.height = playback.Height(opt.height);
    if (!opt.timedemo.empty()) {
        opt.vsync = false;
        opt.fpsCap = 0;
    }
    if (opt.autoplay && !hooks.startAutoplay) {
        std::fprintf(stderr, "%s: this build has no autoplay\n", cmd);
        return 2;
    }
    if (scenes.empty()) {
        std::fprintf(stderr, "%s: no scenes are built into this binary\n", cmd);
        return 1;
    }
    firstScene = 0;
    if (!opt.scene.empty()) {
        firstScene = -1;
        for (size_t i = 0; i < scenes.size(); ++i)
            if (scenes[i].name == opt.scene) firstScene = int(i);
        if (firstScene < 0) {
            std::fprintf(stderr, "%s: unknown scene '%s' (scenes: %s)\n", cmd, opt.scene.c_str(),
                         SceneNames(scenes).c_str());
            return 2;
        }
    }
    if (!opt.saveDir.empty()) {
        // Progress that cannot be kept is an output that cannot be written: say so before playing.
        if (std::string why = FolderProblem(opt.saveDir); !why.empty()) {
            std::fprintf(stderr, "%s: cannot keep progress in '%s': %s\n", cmd, opt.saveDir.c_str(), why.c_str());
            return 1;
        }
        DataFolder::Override(opt.saveDir);
    }
    return std::nullopt;
}

// A window unless headless; headless runs still get an offscreen context for --screenshot.
// `headless` comes back true when there is no display to draw on. The exit status when a
// screenshot was asked for and nothing can draw it, else nothing.
std::optional<int> OpenWindow(const AppOptions& opt, const AppIdentity& app, SdlSession& sdl,
                              std::unique_ptr<Window>& window, bool& headless) {
    headless = opt.headless;
    if (!headless || !opt.screenshot.empty()) {
        Uint32 flags = SDL_INIT_EVENTS | (headless ? 0 : SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        sdl.video = SDL_Init(flags) == 0;
        if (!sdl.video) Log::Warning("SDL could not start (", SDL_GetError(), ")");
        // Vibration is a nicety: without it the game plays the same.
        if (sdl.video && !headless && SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0)
            Log::Info("No vibration: ", SDL_GetError());
        if (sdl.video && !headless) OpenSdlHaptics();
        if (sdl.video && !headless && !opt.touch && OnlyATouchScreen()) {
            Input::SetTouchFirst(true);
            Log::Info("A touch screen is the only input: the touch controls are shown");
        }
        WindowOptions wo;
        wo.title = app.title;
        wo.width = opt.width;
        wo.height = opt.height;
        wo.fullscreen = opt.fullscreen;
        wo.vsync = opt.vsync;
        wo.frameCap = opt.fpsCap;
        wo.renderScale = opt.renderScale;
        if (opt.gles) wo.gles = true;
        wo.offscreen = headless || !sdl.video;
        wo.offscreenFallback = !opt.screenshot.empty();
        window = Window::Create(wo);
        if (!window) {
            if (!headless) Log::Warning("no display: running headless");
            headless = true;
        } else if (window->offscreen() && !headless) {
            Log::Warning("no display: drawing offscreen");
            headless = true;
        }
    }
    if (!opt.screenshot.empty() && !window) {
        std::fprintf(stderr, "%s: cannot write the screenshot '%s': no GL context here\n", app.command.c_str(),
                     opt.screenshot.c_str());
        return 1;
    }
    return std::nullopt;
}

// Creates the frame-start systems before any frame so none is added mid-loop, and points the
// renderer at the window. The exit status when the audio dump cannot be written, else nothing.
std::optional<int> StartSystems(Engine& engine, const AppOptions& opt, const AppIdentity& app, Window* window) {
    engine.System<InputSystem>();
    AudioSystem& audio = engine.System<AudioSystem>();
    if (!opt.audioDump.empty() && !audio.StartDump(opt.audioDump)) {
        std::fprintf(stderr, "%s: cannot write the audio dump '%s'\n", app.command.c_str(), opt.audioDump.c_str());
        return 1;
    }
    RenderSystem& rs = engine.System<RenderSystem>();
    // The F3 overlay's body count.
    rs.SetBodyCounter([] {
        PhysicsWorld* w = PhysicsWorld::Find();
        return w ? w->bodyCount() : 0;
    });
    ApplyDisplayDpi(engine.System<UISystem>(), opt.dpi,
                    window ? static_cast<SDL_Window*>(window->sdlWindow()) : nullptr);
    if (opt.quality == "auto") rs.SetAutoQuality();  // applied when the window is attached
    else rs.SetQuality(QualityFromName(opt.quality));
    rs.SetDynamicResolution(opt.dynamicResolution);
    if (window) {
        rs.AttachWindow(window);
        SetSdlInputWindow(static_cast<SDL_Window*>(window->sdlWindow()));
        Screen::SetSize(window->width(), window->height());
    } else {
        rs.SetScreenSize(opt.width, opt.height);
        Screen::SetSize(opt.width, opt.height);
    }
    return std::nullopt;
}

// A long scene build reports its steps: show the UI (the loading panel kept up for it).
void ShowBuildProgress(Engine& engine, Window* window, bool pumpEvents) {
    RenderSystem* rs = &engine.System<RenderSystem>();
    UISystem* uiSystem = &engine.System<UISystem>();
    SceneManager::onBuildProgress = [window, pumpEvents, rs, uiSystem] {
        if (!window) return;
        if (pumpEvents) SDL_PumpEvents();
        rs->OnRender();
        uiSystem->OnGUIBegin();
        uiSystem->OnGUIEnd();
        rs->OnGUIEnd();
        rs->OnFrameEnd();
        window->Present();
    };
}

// When the process began and when its first scene was built, for the start-up line.
struct StartTimes {
    std::chrono::steady_clock::time_point launched, built;
};

// Steps the engine frame by frame until quit, a signal, the end of a replay or --frames.
void RunFrames(Engine& engine, const AppOptions& opt, Playback& playback, Window* window, bool headless,
               bool pumpEvents, const StartTimes& start) {
    RenderSystem& rs = engine.System<RenderSystem>();
    auto last = std::chrono::steady_clock::now();
    for (int frame = 0; !engine.quitRequested() && (opt.frames < 0 || frame < opt.frames); ++frame) {
        if (gQuitSignal) {
            Log::Info("quitting on ", SignalName(gQuitSignal));
            engine.RequestQuit();
            break;
        }
        if (pumpEvents || window) PumpEvents(engine, window, rs, playback);
        float dt = kHeadlessFrameTime;
        if (!headless) {
            auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        if (!playback.BeforeFrame(engine, dt)) break;
        if (!opt.screenshot.empty() && window && opt.frames >= 0 && frame == opt.frames - 1)
            rs.RequestScreenshot(opt.screenshot);
        engine.Step(dt);
        const auto presentStart = std::chrono::steady_clock::now();
        if (window) window->Present();
        playback.AfterFrame(engine, std::chrono::duration<double>(std::chrono::steady_clock::now() - presentStart).count());
        if (frame == 0) {
            using Ms = std::chrono::duration<double, std::milli>;
            const auto now = std::chrono::steady_clock::now();
            Log::Info("start: first frame ", int(std::lround(Ms(now - start.launched).count())),
                      " ms after launch (scene built in ", int(std::lround(Ms(start.built - start.launched).count())),
                      " ms, first frame ", int(std::lround(Ms(now - start.built).count())), " ms)");
        }
    }
}

// After the last frame: every output asked for is checked, and a missing one fails the run.
int FinishRun(Engine& engine, const AppOptions& opt, Playback& playback, const AppIdentity& app,
              const AppHooks& hooks) {
    const char* const cmd = app.command.c_str();
    AudioSystem& audio = engine.System<AudioSystem>();
    RenderSystem& rs = engine.System<RenderSystem>();
    SceneManager::onBuildProgress = nullptr;
    int status = playback.End(engine);
    engine.SendApplicationQuit();
    if (!audio.StopDump()) {
        std::fprintf(stderr, "%s: the audio dump '%s' could not be written in full\n", cmd, opt.audioDump.c_str());
        status = 1;
    }
    if (!PlayerPrefs::Close()) {
        std::fprintf(stderr, "%s: progress could not be saved in '%s'\n", cmd, DataFolder::Get().string().c_str());
        status = 1;
    }
    if (!opt.screenshot.empty() && rs.lastScreenshot() != opt.screenshot) {
        std::fprintf(stderr, "%s: the screenshot '%s' was not written\n", cmd, opt.screenshot.c_str());
        status = 1;
    }
    if (opt.autoplay && hooks.autoplayStatus && status == 0) status = hooks.autoplayStatus();
    rs.AttachWindow(nullptr);
    return status;
}

}  // namespace

int RunApp(int argc, char** argv, std::vector<SceneEntry> scenes, const AppIdentity& app, const AppHooks& hooks) {
    StartTimes start;
    start.launched = std::chrono::steady_clock::now();
    AppIdentity::Set(app);
    AppOptionsResult parsed;
    if (auto status = ReadCommandLine(argc, argv, app, parsed)) return *status;
    AppOptions& opt = parsed.options;
    // A replay brings its own scene, seed and display size; a timedemo does not wait for the display.
    Playback playback(opt);
    int firstScene = 0;
    if (auto status = SettleTheRun(opt, playback, scenes, app, hooks, firstScene)) return *status;
    Input::SetTouchFirst(opt.touch);
    QuitSignals signals;
    // SDL's own handlers would only cover two of the three signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

    SdlSession sdl;
    std::unique_ptr<Window> window;
    bool headless = false;
    if (auto status = OpenWindow(opt, app, sdl, window, headless)) return *status;

    EngineConfig cfg;
    cfg.seed = opt.seed;
    cfg.headless = headless;
    Engine engine(cfg);
    // Opened before any system reads a setting from it, so the file is read once.
    PlayerPrefs::Open(DataFolder::Get());
    playback.OpenStore(engine, scenes[size_t(firstScene)].name, window ? window->width() : opt.width,
                       window ? window->height() : opt.height);
    if (auto status = StartSystems(engine, opt, app, window.get())) {
        PlayerPrefs::Close();
        return *status;
    }
    SceneManager::SetBuildList(std::move(scenes));
    ShowBuildProgress(engine, window.get(), sdl.video);
    engine.sceneManager().LoadNow(firstScene);
    start.built = std::chrono::steady_clock::now();
    playback.Begin(engine);
    if (opt.autoplay) hooks.startAutoplay(opt.soakMinutes == 0);

    RunFrames(engine, opt, playback, window.get(), headless, sdl.video, start);
    return FinishRun(engine, opt, playback, app, hooks);
}

}  // namespace nh
