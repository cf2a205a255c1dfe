/*
 * Owns a private Dear ImGui context and runs its frames for the GUI calls. BeginFrame follows a
 * change of window, feeds in the input and opens one full-screen window; widgets are added until
 * EndFrame closes it and builds the draw lists, which RenderDrawData then draws. The SDL and GL
 * halves start and stop separately, so frames also run with no window or no renderer. The methods
 * that run a frame make the context current first, since ImGui keeps that choice in a global.
 */
#include "engine/ui/ImGuiBridge.hpp"

#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <fstream>

#include "engine/core/Log.hpp"
#include "engine/input/InputState.hpp"
#include "engine/render/Window.hpp"
#include "engine/ui/ImGuiGlRenderer.hpp"

#ifndef NH_FONT_PATH
#define NH_FONT_PATH "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace nh {

ImGuiBridge::ImGuiBridge() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written beside the game
    io.LogFilename = nullptr;
    if (std::ifstream(NH_FONT_PATH).good())
        io.Fonts->AddFontFromFileTTF(NH_FONT_PATH, 16.0f);
    else
        io.Fonts->AddFontDefault();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);  // headless frames need a built atlas
    ImGui::StyleColorsDark();
    ImGuiStyle& st = ImGui::GetStyle();
    st.WindowPadding = {0, 0};
    st.WindowBorderSize = 0;
    st.FrameRounding = 4;
    st.GrabRounding = 4;
    // A caller with its own context gets it back; with none, the new one stays current.
    if (previous) ImGui::SetCurrentContext(previous);
}

ImGuiBridge::~ImGuiBridge() {
    // The backends shut down against the current context, so it must be this one and must still
    // exist.
    ImGui::SetCurrentContext(context_);
    Detach();
    ImGui::DestroyContext(context_);
}

bool ImGuiBridge::Attach(Window* window) {
    window_ = window;
    if (window->sdlWindow()) sdl_ = ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window->sdlWindow()),
                                                                 window->glContext());
    if (!renderer_) renderer_ = std::make_unique<ImGuiGlRenderer>();
    gl_ = renderer_->Init(window->glslVersionLine());
    if (!gl_) {
        // Remembered so that BeginFrame does not try to attach again.
        glFailed_ = true;
        Log::Warning("The GUI's renderer did not start: OnGUI widgets work but are not drawn");
    }
    return gl_;
}

void ImGuiBridge::Detach() {
    // The flags make a second call do nothing here, so the destructor may follow Shutdown.
    if (gl_) renderer_->Shutdown();
    if (sdl_) ImGui_ImplSDL2_Shutdown();
    gl_ = sdl_ = false;
    window_ = nullptr;
}

void ImGuiBridge::Shutdown(Window*) {
    ImGui::SetCurrentContext(context_);
    Detach();
}

bool ImGuiBridge::ProcessSdlEvent(const void* sdlEvent) {
    if (!sdl_ || !sdlEvent) return false;
    ImGui::SetCurrentContext(context_);
    return ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(sdlEvent));
}

void ImGuiBridge::BeginFrame(float dt, Vector2 size, const InputState& input, Window* window) {
    ImGui::SetCurrentContext(context_);
    // A frame left open is closed first, as ImGui expects each NewFrame to be ended before the
    // next.
    if (inFrame_) EndFrame();
    if (window != window_) {
        if (window_) Shutdown(window);
        if (window && !glFailed_) Attach(window);
    }
    // The SDL backend writes the display size, time step and mouse itself, so it runs before the
    // values below replace them and NewFrame reads them.
    if (sdl_) ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // GUI rectangles are drawable pixels, top-left origin.
    io.DisplaySize = {std::max(1.0f, size.x), std::max(1.0f, size.y)};
    io.DisplayFramebufferScale = {1, 1};
    // ImGui wants a time step above zero, so a dt of 0 becomes 0.0001.
    io.DeltaTime = std::max(dt, 1e-4f);
    // Input has y going up: 700 on a 720-pixel screen becomes 20.
    io.MousePos = {input.mousePosition.x, size.y - input.mousePosition.y};
    for (int b = 0; b < 3; ++b) io.MouseDown[b] = (input.mouseButtons[size_t(b)] & kInputHeld) != 0;
    io.MouseWheel = input.scrollDelta.y;
    io.MouseWheelH = input.scrollDelta.x;
    ImGui::NewFrame();
    inFrame_ = true;
    nextId_ = 0;
    origins_.clear();
    // One transparent window over the whole screen; widgets go at absolute positions in it.
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("##nh_gui", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                     ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoFocusOnAppearing);
}

void ImGuiBridge::EndFrame() {
    if (!inFrame_) return;
    ImGui::SetCurrentContext(context_);
    // Scroll views left open by a caller are closed so the frame stays balanced.
    while (!origins_.empty()) {
        ImGui::EndChild();
        origins_.pop_back();
    }
    // The screen window can close only after the child windows in it.
    ImGui::End();
    ImGui::Render();
    inFrame_ = false;
    hasDrawData_ = true;
}

void ImGuiBridge::RenderDrawData() {
    if (!gl_ || !hasDrawData_) return;
    ImGui::SetCurrentContext(context_);
    // Setting up the GUI's GL state is wasted on an empty list: skip it then.
    if (ImDrawData* d = ImGui::GetDrawData(); d && d->TotalVtxCount > 0) renderer_->Render(d);
    // Cleared even when the list was empty, so one EndFrame leads to at most one draw.
    hasDrawData_ = false;
}

}  // namespace nh
