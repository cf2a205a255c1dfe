#pragma once
#include <cstdlib>
#include <memory>

#include "engine/render/Window.hpp"

namespace nh::testing {

// A hidden window of the given size for GL tests: on the display when there is one, else an
// offscreen EGL context; null when neither can be had (the test then skips).
inline std::unique_ptr<Window> OpenTestWindow(int width, int height) {
    WindowOptions o;
    o.width = width;
    o.height = height;
    o.hidden = true;
    o.vsync = false;
    o.offscreen = std::getenv("DISPLAY") == nullptr;
    o.offscreenFallback = true;
    return Window::Create(o);
}

}  // namespace nh::testing
