/*
 * Opens an OpenGL context, either in an SDL window or on EGL with no surface, and shows and paces
 * its frames. Create tries the window first unless offscreen is asked for, then the offscreen path
 * where allowed, both on the same object. An offscreen context draws into its own framebuffer, so
 * renderers must bind framebuffer() rather than assume 0. Members are set as resources are won,
 * and the destructor frees by those members. Present both swaps and keeps the time stamps behind
 * the frame cap and the busy time.
 */
#include "engine/render/Window.hpp"

#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/render/RenderSystem.hpp"

namespace nh {

namespace {
// A steady clock, so changes to the system time cannot upset the frame pacing.
double NowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Matches whole names in a space-separated list: a search for EGL_foo does not accept EGL_foo_bar.
// A null list, which EGL may return, counts as empty.
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)); p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}
}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& o) {
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<Window> w(new Window());
    w->renderScale_ = Mathf::Clamp(o.renderScale, 0.25f, 2.0f);
    w->frameCap_ = std::max(0, o.frameCap);
    if (!o.offscreen && w->OpenSdl(o)) return w;
    // After a failed OpenSdl the object may still hold SDL's video subsystem; the destructor gives
    // it back even if the offscreen context succeeds.
    if ((o.offscreen || o.offscreenFallback) && w->OpenOffscreen(o)) return w;
    return nullptr;
}

bool Window::OpenSdl(const WindowOptions& o) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Warning("No window: SDL video failed to start (", SDL_GetError(), ")");
        return false;
    }
    // Set right after the start, so that every later failure still leads to SDL_QuitSubSystem in
    // the destructor.
    sdlVideo_ = true;
    gles_ = o.gles;
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles_ ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles_ ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    SDL_Window* win = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       std::max(1, o.width), std::max(1, o.height), flags);
    if (!win) {
        Log::Warning("No window: ", SDL_GetError());
        return false;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(win);
    if (!ctx) {
        Log::Warning(gles_ ? "No OpenGL ES 3.0 context: " : "No OpenGL 3.3 context: ", SDL_GetError());
        // The window is not yet in sdlWindow_, so the destructor would not know of it.
        SDL_DestroyWindow(win);
        return false;
    }
    sdlWindow_ = win;
    glContext_ = ctx;
    fullscreen_ = o.fullscreen;
    // Needs sdlWindow_ set and the context current, which SDL_GL_CreateContext has just made it.
    SetVSync(o.vsync);
    // On a high-DPI display the drawable has more pixels than the requested window size.
    SDL_GL_GetDrawableSize(win, &width_, &height_);
    framebuffer_ = 0;
    if (const GLubyte* r = glGetString(GL_RENDERER)) rendererName_ = reinterpret_cast<const char*>(r);
    Log::Info("Window ", width_, "x", height_, " (", rendererName_, ", ",
              reinterpret_cast<const char*>(glGetString(GL_VERSION)), ")");
    return true;
}

bool Window::OpenOffscreen(const WindowOptions& o) {
    EGLDisplay dpy = EGL_NO_DISPLAY;
    const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    // The platform call is made only when the client extension is listed; otherwise, or if it
    // yields no display, the default display is tried.
    if (HasExtension(clientExt, "EGL_MESA_platform_surfaceless"))
        dpy = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (dpy == EGL_NO_DISPLAY) dpy = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    EGLint major = 0, minor = 0;
    if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, &major, &minor)) {
        Log::Warning("No offscreen context: EGL is not available");
        return false;
    }
    gles_ = o.gles;
    // Chooses which API eglCreateContext makes a context for, so it must come first.
    eglBindAPI(gles_ ? EGL_OPENGL_ES_API : EGL_OPENGL_API);
    const EGLint renderable = gles_ ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT;
    const EGLint esAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    const EGLint coreAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                  EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    const EGLint* ctxAttribs = gles_ ? esAttribs : coreAttribs;
    // EGL asks for window support by default; a surface type of 0 lifts that demand, as no surface
    // is used here.
    const EGLint cfgAttribs[] = {EGL_RENDERABLE_TYPE, renderable, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig cfg = nullptr;
    EGLint count = 0;
    // Without a matching config, context creation is still tried with a null one, which some EGL
    // drivers accept.
    if (!eglChooseConfig(dpy, cfgAttribs, &cfg, 1, &count) || count < 1) cfg = nullptr;
    EGLContext ctx = eglCreateContext(dpy, cfg, EGL_NO_CONTEXT, ctxAttribs);
    if (ctx == EGL_NO_CONTEXT || !eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
        Log::Warning("No offscreen context: EGL could not make an ", gles_ ? "OpenGL ES 3.0" : "OpenGL 3.3",
                     " context current");
        // The members are not set yet, so this path must free the context and display itself.
        if (ctx != EGL_NO_CONTEXT) eglDestroyContext(dpy, ctx);
        eglTerminate(dpy);
        return false;
    }
    eglDisplay_ = dpy;
    eglContext_ = ctx;
    offscreen_ = true;
    vsync_ = false;
    width_ = std::max(1, o.width);
    height_ = std::max(1, o.height);
    // Needs the context current and the size set.
    MakeOffscreenTarget();
    if (const GLubyte* r = glGetString(GL_RENDERER)) rendererName_ = reinterpret_cast<const char*>(r);
    Log::Info("Offscreen ", width_, "x", height_, " (", rendererName_, ", ",
              reinterpret_cast<const char*>(glGetString(GL_VERSION)), ")");
    return true;
}

void Window::MakeOffscreenTarget() {
    // The names are made once and only the storage is replaced, so after Resize the framebuffer()
    // id is still the same.
    if (!framebuffer_) glGenFramebuffers(1, &framebuffer_);
    if (!colorBuffer_) glGenRenderbuffers(1, &colorBuffer_);
    if (!depthBuffer_) glGenRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Window::~Window() {
    // GPU resources of the renderer die with this context, so release them while it is current.
    if (Engine* e = Engine::TryGet())
        if (auto* rs = e->FindSystem<RenderSystem>())
            if (rs->window() == this) rs->AttachWindow(nullptr);
    // The GL objects go first, while the context is current; then the context is released,
    // destroyed and the display closed.
    if (offscreen_) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(1, &colorBuffer_);
        glDeleteRenderbuffers(1, &depthBuffer_);
        eglMakeCurrent(eglDisplay_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(eglDisplay_, eglContext_);
        eglTerminate(eglDisplay_);
    }
    // Undone in reverse order of creation: context, window, subsystem.
    if (glContext_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(glContext_));
    if (sdlWindow_) SDL_DestroyWindow(static_cast<SDL_Window*>(sdlWindow_));
    if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::SetRenderScale(float scale) { renderScale_ = Mathf::Clamp(scale, 0.25f, 2.0f); }

void Window::SetFullscreen(bool on) {
    if (!sdlWindow_ || on == fullscreen_) return;
    auto* win = static_cast<SDL_Window*>(sdlWindow_);
    if (SDL_SetWindowFullscreen(win, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning("Fullscreen switch failed: ", SDL_GetError());
        return;
    }
    // Reached only when SDL made the switch, so a failure keeps the old state and size.
    fullscreen_ = on;
    SDL_GL_GetDrawableSize(win, &width_, &height_);
}

void Window::SetVSync(bool on) {
    vsync_ = on;
    // A refusal is logged only when turning vsync on.
    if (sdlWindow_ && SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on)
        Log::WarningOnce("Window.vsync", "VSync is not available: ", SDL_GetError());
}

void Window::Resize(int w, int h) {
    // A real window takes its size from SDL events instead.
    if (!offscreen_) return;
    width_ = std::max(1, w);
    height_ = std::max(1, h);
    MakeOffscreenTarget();
}

bool Window::HandleEvent(const void* ev) {
    if (!ev || !sdlWindow_) return false;
    const auto& e = *static_cast<const SDL_Event*>(ev);
    // Events of other SDL windows are left to the caller.
    if (e.type != SDL_WINDOWEVENT || e.window.windowID != SDL_GetWindowID(static_cast<SDL_Window*>(sdlWindow_)))
        return false;
    // The event carries window units, so the size in pixels is asked for anew.
    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
        SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(sdlWindow_), &width_, &height_);
    return true;
}

void Window::Present() {
    if (sdlWindow_) SDL_GL_SwapWindow(static_cast<SDL_Window*>(sdlWindow_));
    else glFinish();  // offscreen: the frame is done when it is shown
    const double swapped = NowSeconds();
    // The first Present has no earlier end to measure from, so busyMs_ stays 0.
    if (presentEnd_ > 0) busyMs_ = float((swapped - presentEnd_) * 1000.0);
    if (frameCap_ > 0) {
        // With a cap of 50 and the last slot at 10.00 s, the next is 10.02; a swap done at 10.015
        // sleeps 5 ms.
        double next = lastPresent_ + 1.0 / frameCap_;
        double now = NowSeconds();
        if (now < next) std::this_thread::sleep_for(std::chrono::duration<double>(next - now));
        // Counting from the planned slot keeps small oversleeps from adding up. After a stall
        // until 10.50 the slot becomes 10.48 rather than 10.02, so there is no burst of uncapped
        // frames to catch up.
        lastPresent_ = std::max(next, NowSeconds() - 1.0 / frameCap_);
    } else {
        lastPresent_ = NowSeconds();
    }
    // Taken after the sleep, which keeps the cap's wait out of the next busyMs_.
    presentEnd_ = NowSeconds();
}

// Must match the kind of context that was opened, and GLSL wants it ahead of the other shader
// code.
const char* Window::glslVersionLine() const { return gles_ ? "#version 300 es" : "#version 330 core"; }

}  // namespace nh
