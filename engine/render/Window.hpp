#pragma once
#include <memory>
#include <string>

namespace nh {

struct WindowOptions {
    std::string title;
    int width = 1280;  // pixels
    int height = 720;
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
    // Frames per second at most (0: no cap); applied in Present.
    int frameCap = 0;
    // Fraction of the window's pixels the 3D scene renders at (0.25 to 2).
    float renderScale = 1;
    // Render into an offscreen buffer (EGL surfaceless), no window at all.
    bool offscreen = false;
    // When no window can be opened, try the offscreen context before giving up.
    bool offscreenFallback = false;
    bool hidden = false;
#ifdef NH_GLES
    bool gles = true;
#else
    // An OpenGL ES 3.0 context, the phones' API, instead of desktop OpenGL 3.3 core.
    bool gles = false;
#endif
};

// The game window and its OpenGL 3.3 core (or ES 3.0) context, or an offscreen
// context of a fixed size. The context is current from Create until destruction.
class Window {
public:
    // Null (with one log line saying why) when neither a window nor an offscreen context can be had.
    static std::unique_ptr<Window> Create(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drawable size in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    bool offscreen() const { return offscreen_; }
    // The context is OpenGL ES 3.0 (else desktop OpenGL 3.3 core).
    bool gles() const { return gles_; }
    bool fullscreen() const { return fullscreen_; }
    float renderScale() const { return renderScale_; }
    // Clamped to 0.25..2.
    void SetRenderScale(float scale);
    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
    void SetVSync(bool on);
    bool vsync() const { return vsync_; }
    // Frames per second at most; 0 for no cap.
    void SetFrameCap(int fps) { frameCap_ = fps < 0 ? 0 : fps; }
    int frameCap() const { return frameCap_; }
    // Offscreen only: new buffer size in pixels.
    void Resize(int width, int height);

    // Takes an SDL_Event; handles resizes of this window. True when it was a window event of ours.
    bool HandleEvent(const void* sdlEvent);
    // Shows the finished frame (and waits out the frame cap).
    void Present();

    // The framebuffer that is shown (0 for a real window).
    unsigned framebuffer() const { return framebuffer_; }
    // SDL_Window* and SDL_GLContext for libraries that need them (ImGui backends); null offscreen.
    void* sdlWindow() const { return sdlWindow_; }
    void* glContext() const { return glContext_; }
    const char* glslVersionLine() const;
    // GL_RENDERER of the context ("llvmpipe (LLVM 15.0.6, 256 bits)").
    const std::string& rendererName() const { return rendererName_; }
    // Time the last frame kept the CPU and GPU busy, milliseconds: from the end of the previous
    // Present to the swap, without the frame cap's wait.
    float busyMilliseconds() const { return busyMs_; }

private:
    Window() = default;
    bool OpenSdl(const WindowOptions& o);
    bool OpenOffscreen(const WindowOptions& o);
    void MakeOffscreenTarget();

    int width_ = 0, height_ = 0;
    bool offscreen_ = false, fullscreen_ = false, vsync_ = true, gles_ = false;
    int frameCap_ = 0;
    float renderScale_ = 1;
    unsigned framebuffer_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
    void* sdlWindow_ = nullptr;
    void* glContext_ = nullptr;
    void* eglDisplay_ = nullptr;
    void* eglContext_ = nullptr;
    bool sdlVideo_ = false;
    double lastPresent_ = 0;
    double presentEnd_ = 0;
    float busyMs_ = 0;
    std::string rendererName_;
};

}  // namespace nh
