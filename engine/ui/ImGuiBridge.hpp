#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/Rect.hpp"
#include "engine/math/Vector2.hpp"

struct ImGuiContext;

namespace nh {

struct InputState;
class Window;
class ImGuiGlRenderer;

// Owns the Dear ImGui context behind GUI. With a window it uses ImGui's SDL backend and the
// engine's own GL renderer (attached lazily to the renderer's window); headless the same frames run without
// drawing, so OnGUI code runs and tests can press its widgets. The pointer always comes from
// the engine's input state, so recorded sessions replay the GUI exactly.
class ImGuiBridge {
public:
    ImGuiBridge();
    ~ImGuiBridge();
    ImGuiBridge(const ImGuiBridge&) = delete;
    ImGuiBridge& operator=(const ImGuiBridge&) = delete;

    // Starts a frame of `displaySize` pixels; `dt` real seconds; `window` null when headless.
    void BeginFrame(float dt, Vector2 displaySize, const InputState& input, Window* window);
    void EndFrame();
    // Draws the finished frame with the GL backend (the renderer calls this after the overlay).
    void RenderDrawData();
    // Releases the backends; `window` is the one still attached, if any.
    void Shutdown(Window* window);
    bool ProcessSdlEvent(const void* sdlEvent);

    bool inFrame() const { return inFrame_; }
    bool backendsAttached() const { return gl_; }
    ImGuiContext* context() const { return context_; }

    // GUI's helpers: the next widget id, and the origin of the current scroll view.
    int NextId() { return nextId_++; }
    Vector2 origin() const { return origins_.empty() ? Vector2{} : origins_.back(); }
    void PushOrigin(Vector2 o) { origins_.push_back(o); }
    void PopOrigin() {
        if (!origins_.empty()) origins_.pop_back();
    }
    int scrollDepth() const { return int(origins_.size()); }
    // The scroll position a scroll view last returned, by widget id.
    std::unordered_map<int, Vector2>& lastScroll() { return lastScroll_; }

private:
    bool Attach(Window* window);
    void Detach();

    ImGuiContext* context_ = nullptr;
    Window* window_ = nullptr;
    std::unique_ptr<ImGuiGlRenderer> renderer_;
    bool sdl_ = false, gl_ = false, glFailed_ = false;
    bool inFrame_ = false, hasDrawData_ = false;
    int nextId_ = 0;
    std::vector<Vector2> origins_;
    std::unordered_map<int, Vector2> lastScroll_;
};

}  // namespace nh
