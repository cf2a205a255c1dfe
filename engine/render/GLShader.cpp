/*
 * Turns GLSL text into GL objects: each stage is compiled on its own, then the pair is linked, and
 * the driver's log is reported on failure. A result of 0 means failure, and whatever was created
 * on the way is deleted.
 */
#include "engine/render/GLShader.hpp"

#include <epoxy/gl.h>

#include "engine/core/Log.hpp"

namespace nh::gl {

unsigned CompileShader(unsigned type, const std::string& source, const char* name) {
    unsigned s = glCreateShader(type);
    const char* p = source.c_str();
    // Null lengths tell GL that the string ends at its terminator.
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error("Shader ", name, " failed to compile: ", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

unsigned BuildProgram(const std::string& vertex, const std::string& fragment, const char* name) {
    const unsigned v = CompileShader(GL_VERTEX_SHADER, vertex, name);
    // Compiled even if the vertex stage failed, so one run reports the errors of both.
    const unsigned f = CompileShader(GL_FRAGMENT_SHADER, fragment, name);
    unsigned prog = 0;
    if (v && f) {
        prog = glCreateProgram();
        glAttachShader(prog, v);
        glAttachShader(prog, f);
        glLinkProgram(prog);
        GLint ok = 0;
        glGetProgramiv(prog, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048];
            glGetProgramInfoLog(prog, sizeof log, nullptr, log);
            Log::Error("Shader ", name, " failed to link: ", log);
            glDeleteProgram(prog);
            prog = 0;
        }
    }
    // A shader attached to a live program is only marked here and goes when the program does.
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return prog;
}

}  // namespace nh::gl
