/*
 * Draws ImGui's finished draw data with one GL program, one vertex array and two streamed buffers.
 * Init builds these and uploads the font atlas, Render replays the draw lists, and Shutdown
 * deletes the GL objects. Init and the destructor both go through Shutdown, so the context that
 * made the handles must still be current then. Render needs SetUpState to bind the vertex array
 * and buffer before PointAttributes, which records its offsets against the buffer bound at that
 * moment.
 */
#include "engine/ui/ImGuiGlRenderer.hpp"

#include <epoxy/gl.h>
#include <imgui.h>

#include <cstdint>
#include <string>

#include "engine/render/GLShader.hpp"

namespace nh {

namespace {

// Neither shader has a #version line, since GLSL wants it ahead of everything else; Init puts it
// in front of both sources.
const char* kVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";

const char* kFs = R"(
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() { oColor = vColor * texture(uTex, vUv); }
)";

}  // namespace

ImGuiGlRenderer::~ImGuiGlRenderer() { Shutdown(); }

// Builds everything anew, so it can be called again. On false program_ stays 0, which makes Render
// return at once.
bool ImGuiGlRenderer::Init(const char* glslVersionLine) {
    Shutdown();
    // ES fragment shaders need a default precision; desktop GLSL accepts and ignores it.
    const std::string header = std::string(glslVersionLine) + "\nprecision mediump float;\n";
    program_ = gl::BuildProgram(header + kVs, header + kFs, "gui");
    if (!program_) return false;
    projLoc_ = glGetUniformLocation(program_, "uProj");
    texLoc_ = glGetUniformLocation(program_, "uTex");

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    // The vertex array comes first because it records the element buffer binding, the enabled
    // attributes and their pointers. Render then gets them all back with one bind.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    PointAttributes(0);
    glBindVertexArray(0);

    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The GL texture name travels as an ImTextureID and Render casts it back, so other textures
    // given to ImGui must be cast the same way.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fontTexture_)));
    io.BackendRendererName = "nh_gl";
    // Large meshes keep 16-bit indices: each command's vertex offset moves the attribute pointers.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    return true;
}

void ImGuiGlRenderer::Shutdown() {
    // GetIO needs a current context, so the ImGui side is undone only while one exists. The GL
    // handles are deleted either way and then zeroed, which makes a second call harmless.
    if (fontTexture_ && ImGui::GetCurrentContext()) {
        ImGuiIO& io = ImGui::GetIO();
        io.Fonts->SetTexID(nullptr);
        io.BackendRendererName = nullptr;
        io.BackendFlags &= ~ImGuiBackendFlags_RendererHasVtxOffset;
    }
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ebo_) glDeleteBuffers(1, &ebo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
    program_ = vao_ = vbo_ = ebo_ = fontTexture_ = 0;
}

// Vertex offsets count vertices and GL wants bytes: with ImGui's default 20-byte vertex, offset
// 1000 puts the position at byte 20000 and the colour at 20016.
void ImGuiGlRenderer::PointAttributes(unsigned vertexOffset) {
    const auto base = static_cast<uintptr_t>(vertexOffset) * sizeof(ImDrawVert);
    const auto at = [base](size_t field) { return reinterpret_cast<const void*>(base + field); };
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, uv)));
    // Normalised, so a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, col)));
}

void ImGuiGlRenderer::SetUpState(int fbWidth, int fbHeight, const ImDrawData* d) {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own source factor of one, so coverage adds up properly: alpha 0.5 over an
    // empty target leaves 0.5, where the colour factors would leave 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, fbWidth, fbHeight);
    // Pixels to clip space, top-left origin.
    const float l = d->DisplayPos.x, r = d->DisplayPos.x + d->DisplaySize.x;
    const float t = d->DisplayPos.y, b = d->DisplayPos.y + d->DisplaySize.y;
    // Column-major, with y flipped by the negative second scale. For an 800 by 600 display at the
    // origin the y scale is -2/600 and the y offset 1, so y 0 maps to 1 (top) and y 600 to -1
    // (bottom).
    const float proj[16] = {2.0f / (r - l), 0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, -1, 0,
                            (r + l) / (l - r), (t + b) / (b - t), 0, 1};
    glUseProgram(program_);
    glUniform1i(texLoc_, 0);
    glUniformMatrix4fv(projLoc_, 1, GL_FALSE, proj);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
}

void ImGuiGlRenderer::Render(const ImDrawData* d) {
    if (!program_ || !d || d->CmdListsCount == 0) return;
    const int fbW = int(d->DisplaySize.x * d->FramebufferScale.x);
    const int fbH = int(d->DisplaySize.y * d->FramebufferScale.y);
    if (fbW <= 0 || fbH <= 0) return;
    SetUpState(fbW, fbH, d);
    const ImVec2 clipOff = d->DisplayPos, clipScale = d->FramebufferScale;
    const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    for (int n = 0; n < d->CmdListsCount; ++n) {
        const ImDrawList* list = d->CmdLists[n];
        // Each list replaces the contents of both buffers, so its commands must be drawn before
        // the next list is uploaded.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list->VtxBuffer.Size) * GLsizeiptr(sizeof(ImDrawVert)),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list->IdxBuffer.Size) * GLsizeiptr(sizeof(ImDrawIdx)),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        unsigned vertexOffset = 0;
        PointAttributes(0);
        for (int c = 0; c < list->CmdBuffer.Size; ++c) {
            const ImDrawCmd& cmd = list->CmdBuffer[c];
            if (cmd.UserCallback) {
                // This value is a marker and not a real function, so it must be compared and never
                // called.
                if (cmd.UserCallback == ImDrawCallback_ResetRenderState)
                    SetUpState(fbW, fbH, d);
                else
                    cmd.UserCallback(list, &cmd);
                continue;
            }
            const float x0 = (cmd.ClipRect.x - clipOff.x) * clipScale.x;
            const float y0 = (cmd.ClipRect.y - clipOff.y) * clipScale.y;
            const float x1 = (cmd.ClipRect.z - clipOff.x) * clipScale.x;
            const float y1 = (cmd.ClipRect.w - clipOff.y) * clipScale.y;
            if (x1 <= x0 || y1 <= y0) continue;
            // GL measures the scissor box from the bottom left: in a framebuffer 600 high, a clip
            // from y 20 to 120 starts at 480 with height 100.
            glScissor(int(x0), int(float(fbH) - y1), int(x1 - x0), int(y1 - y0));
            if (cmd.VtxOffset != vertexOffset) {
                vertexOffset = cmd.VtxOffset;
                PointAttributes(vertexOffset);
            }
            glBindTexture(GL_TEXTURE_2D, GLuint(reinterpret_cast<intptr_t>(cmd.TextureId)));
            // The index offset counts indices, so it too is turned into bytes.
            glDrawElements(GL_TRIANGLES, GLsizei(cmd.ElemCount), indexType,
                           reinterpret_cast<const void*>(uintptr_t(cmd.IdxOffset) * sizeof(ImDrawIdx)));
        }
    }
    // Leave the state the renderer's passes expect.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace nh
