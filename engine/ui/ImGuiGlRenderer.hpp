#pragma once

struct ImDrawData;

namespace nh {

// Draws Dear ImGui's draw lists with the calls desktop OpenGL 3.3 and OpenGL ES 3.0 share, so
// the GUI looks the same on both paths (the prebuilt backend speaks desktop GL only).
class ImGuiGlRenderer {
public:
    ImGuiGlRenderer() = default;
    ~ImGuiGlRenderer();
    ImGuiGlRenderer(const ImGuiGlRenderer&) = delete;
    ImGuiGlRenderer& operator=(const ImGuiGlRenderer&) = delete;

    // Needs the current ImGui context and a current GL context; `glslVersionLine` starts the
    // shaders ("#version 330 core" or "#version 300 es").
    bool Init(const char* glslVersionLine);
    void Shutdown();
    void Render(const ImDrawData* data);

private:
    void SetUpState(int fbWidth, int fbHeight, const ImDrawData* data);
    void PointAttributes(unsigned vertexOffset);

    unsigned program_ = 0, vao_ = 0, vbo_ = 0, ebo_ = 0, fontTexture_ = 0;
    int projLoc_ = -1, texLoc_ = -1;
};

}  // namespace nh
