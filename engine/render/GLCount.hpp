/*
 * Rewraps epoxy's GL entry points so that a call written in the usual way first bumps one shared
 * counter and then reaches epoxy's function with the same arguments. Epoxy's header defines each
 * plain GL name as a macro for its own prefixed function, so each name is undefined here and
 * defined again as a counting macro. This must come after that header, because epoxy would
 * otherwise put its own names back over these. Only sources that include this header are counted,
 * and a name not listed below still goes straight to epoxy.
 */
#pragma once
// Included after <epoxy/gl.h> by the GL backend only: every GL call it makes goes through
// these wrappers, so a frame's call count is measured rather than guessed.
#include <cstdint>

namespace nh::glcount {
// Being an inline variable, this is one counter for the whole program, however many sources
// include the header. It is a plain integer without locking, which suits GL calls made from one
// thread. Nothing here resets it, so one frame's count is the difference between two readings.
inline uint64_t calls = 0;
// A function rather than a bare increment, so the macros below have a simple call to put before
// the comma.
inline void Tick() { ++calls; }
}  // namespace nh::glcount

#undef glActiveTexture
// The pattern all the wrappers share. The comma operator finishes the tick before the GL call and
// its arguments are evaluated, and the whole expression takes the GL call's type and value. The
// outer parentheses keep that comma from splitting an enclosing argument list, and the leading ::
// makes the name resolve from inside any namespace.
#define glActiveTexture(...) (::nh::glcount::Tick(), epoxy_glActiveTexture(__VA_ARGS__))
#undef glAttachShader
#define glAttachShader(...) (::nh::glcount::Tick(), epoxy_glAttachShader(__VA_ARGS__))
#undef glBindBuffer
#define glBindBuffer(...) (::nh::glcount::Tick(), epoxy_glBindBuffer(__VA_ARGS__))
#undef glBindFramebuffer
#define glBindFramebuffer(...) (::nh::glcount::Tick(), epoxy_glBindFramebuffer(__VA_ARGS__))
#undef glBindRenderbuffer
#define glBindRenderbuffer(...) (::nh::glcount::Tick(), epoxy_glBindRenderbuffer(__VA_ARGS__))
#undef glBindTexture
#define glBindTexture(...) (::nh::glcount::Tick(), epoxy_glBindTexture(__VA_ARGS__))
#undef glBindVertexArray
#define glBindVertexArray(...) (::nh::glcount::Tick(), epoxy_glBindVertexArray(__VA_ARGS__))
#undef glBlendFunc
#define glBlendFunc(...) (::nh::glcount::Tick(), epoxy_glBlendFunc(__VA_ARGS__))
#undef glBlendFuncSeparate
#define glBlendFuncSeparate(...) (::nh::glcount::Tick(), epoxy_glBlendFuncSeparate(__VA_ARGS__))
#undef glBlitFramebuffer
#define glBlitFramebuffer(...) (::nh::glcount::Tick(), epoxy_glBlitFramebuffer(__VA_ARGS__))
#undef glBufferData
// Counts calls, not work: an upload of a few bytes and one of several megabytes both add 1.
#define glBufferData(...) (::nh::glcount::Tick(), epoxy_glBufferData(__VA_ARGS__))
#undef glBufferSubData
#define glBufferSubData(...) (::nh::glcount::Tick(), epoxy_glBufferSubData(__VA_ARGS__))
#undef glClear
#define glClear(...) (::nh::glcount::Tick(), epoxy_glClear(__VA_ARGS__))
#undef glClearColor
#define glClearColor(...) (::nh::glcount::Tick(), epoxy_glClearColor(__VA_ARGS__))
#undef glCompileShader
#define glCompileShader(...) (::nh::glcount::Tick(), epoxy_glCompileShader(__VA_ARGS__))
#undef glCreateProgram
// Returns a value through the comma expression, so the new program's name reaches the caller just
// as it would without the wrapper.
#define glCreateProgram(...) (::nh::glcount::Tick(), epoxy_glCreateProgram(__VA_ARGS__))
#undef glCreateShader
#define glCreateShader(...) (::nh::glcount::Tick(), epoxy_glCreateShader(__VA_ARGS__))
#undef glCullFace
#define glCullFace(...) (::nh::glcount::Tick(), epoxy_glCullFace(__VA_ARGS__))
#undef glDeleteBuffers
#define glDeleteBuffers(...) (::nh::glcount::Tick(), epoxy_glDeleteBuffers(__VA_ARGS__))
#undef glDeleteFramebuffers
#define glDeleteFramebuffers(...) (::nh::glcount::Tick(), epoxy_glDeleteFramebuffers(__VA_ARGS__))
#undef glDeleteProgram
#define glDeleteProgram(...) (::nh::glcount::Tick(), epoxy_glDeleteProgram(__VA_ARGS__))
#undef glDeleteRenderbuffers
#define glDeleteRenderbuffers(...) (::nh::glcount::Tick(), epoxy_glDeleteRenderbuffers(__VA_ARGS__))
#undef glDeleteShader
#define glDeleteShader(...) (::nh::glcount::Tick(), epoxy_glDeleteShader(__VA_ARGS__))
#undef glDeleteTextures
// Takes an array of names, so deleting eight textures in one call adds 1, while eight separate
// calls add 8.
#define glDeleteTextures(...) (::nh::glcount::Tick(), epoxy_glDeleteTextures(__VA_ARGS__))
#undef glDeleteVertexArrays
#define glDeleteVertexArrays(...) (::nh::glcount::Tick(), epoxy_glDeleteVertexArrays(__VA_ARGS__))
#undef glDepthFunc
#define glDepthFunc(...) (::nh::glcount::Tick(), epoxy_glDepthFunc(__VA_ARGS__))
#undef glDepthMask
#define glDepthMask(...) (::nh::glcount::Tick(), epoxy_glDepthMask(__VA_ARGS__))
#undef glDisable
#define glDisable(...) (::nh::glcount::Tick(), epoxy_glDisable(__VA_ARGS__))
#undef glDisableVertexAttribArray
#define glDisableVertexAttribArray(...) (::nh::glcount::Tick(), epoxy_glDisableVertexAttribArray(__VA_ARGS__))
#undef glDrawArrays
#define glDrawArrays(...) (::nh::glcount::Tick(), epoxy_glDrawArrays(__VA_ARGS__))
#undef glDrawArraysInstanced
// One tick whatever the instance count: drawing 500 instances here adds 1, where 500 single draws
// would add 500. The counter therefore shows what instancing saves.
#define glDrawArraysInstanced(...) (::nh::glcount::Tick(), epoxy_glDrawArraysInstanced(__VA_ARGS__))
#undef glDrawBuffers
#define glDrawBuffers(...) (::nh::glcount::Tick(), epoxy_glDrawBuffers(__VA_ARGS__))
#undef glDrawElements
#define glDrawElements(...) (::nh::glcount::Tick(), epoxy_glDrawElements(__VA_ARGS__))
#undef glDrawElementsInstanced
#define glDrawElementsInstanced(...) (::nh::glcount::Tick(), epoxy_glDrawElementsInstanced(__VA_ARGS__))
#undef glEnable
// The preprocessor matches whole identifiers, so this leaves glEnableVertexAttribArray alone; that
// name needs its own wrapper below.
#define glEnable(...) (::nh::glcount::Tick(), epoxy_glEnable(__VA_ARGS__))
#undef glEnableVertexAttribArray
#define glEnableVertexAttribArray(...) (::nh::glcount::Tick(), epoxy_glEnableVertexAttribArray(__VA_ARGS__))
#undef glFramebufferRenderbuffer
#define glFramebufferRenderbuffer(...) (::nh::glcount::Tick(), epoxy_glFramebufferRenderbuffer(__VA_ARGS__))
#undef glFramebufferTexture2D
#define glFramebufferTexture2D(...) (::nh::glcount::Tick(), epoxy_glFramebufferTexture2D(__VA_ARGS__))
#undef glFramebufferTextureLayer
#define glFramebufferTextureLayer(...) (::nh::glcount::Tick(), epoxy_glFramebufferTextureLayer(__VA_ARGS__))
#undef glFrontFace
#define glFrontFace(...) (::nh::glcount::Tick(), epoxy_glFrontFace(__VA_ARGS__))
#undef glGenBuffers
// The generated names come back through the pointer argument, which passes through unchanged.
#define glGenBuffers(...) (::nh::glcount::Tick(), epoxy_glGenBuffers(__VA_ARGS__))
#undef glGenFramebuffers
#define glGenFramebuffers(...) (::nh::glcount::Tick(), epoxy_glGenFramebuffers(__VA_ARGS__))
#undef glGenRenderbuffers
#define glGenRenderbuffers(...) (::nh::glcount::Tick(), epoxy_glGenRenderbuffers(__VA_ARGS__))
#undef glGenTextures
#define glGenTextures(...) (::nh::glcount::Tick(), epoxy_glGenTextures(__VA_ARGS__))
#undef glGenVertexArrays
#define glGenVertexArrays(...) (::nh::glcount::Tick(), epoxy_glGenVertexArrays(__VA_ARGS__))
#undef glGenerateMipmap
#define glGenerateMipmap(...) (::nh::glcount::Tick(), epoxy_glGenerateMipmap(__VA_ARGS__))
#undef glGetError
// Called with no arguments, which works because the macro has only a variadic parameter and that
// may be empty. Error polling is counted like any other call, so checks added while debugging
// raise the figure.
#define glGetError(...) (::nh::glcount::Tick(), epoxy_glGetError(__VA_ARGS__))
#undef glGetIntegerv
#define glGetIntegerv(...) (::nh::glcount::Tick(), epoxy_glGetIntegerv(__VA_ARGS__))
#undef glGetProgramInfoLog
#define glGetProgramInfoLog(...) (::nh::glcount::Tick(), epoxy_glGetProgramInfoLog(__VA_ARGS__))
#undef glGetProgramiv
#define glGetProgramiv(...) (::nh::glcount::Tick(), epoxy_glGetProgramiv(__VA_ARGS__))
#undef glGetShaderInfoLog
#define glGetShaderInfoLog(...) (::nh::glcount::Tick(), epoxy_glGetShaderInfoLog(__VA_ARGS__))
#undef glGetShaderiv
#define glGetShaderiv(...) (::nh::glcount::Tick(), epoxy_glGetShaderiv(__VA_ARGS__))
#undef glGetUniformLocation
// Often nested in a uniform call. Setting a float with the location looked up in place expands
// both macros and adds 2, whereas a cached location adds 1.
#define glGetUniformLocation(...) (::nh::glcount::Tick(), epoxy_glGetUniformLocation(__VA_ARGS__))
#undef glInvalidateFramebuffer
#define glInvalidateFramebuffer(...) (::nh::glcount::Tick(), epoxy_glInvalidateFramebuffer(__VA_ARGS__))
#undef glLinkProgram
#define glLinkProgram(...) (::nh::glcount::Tick(), epoxy_glLinkProgram(__VA_ARGS__))
#undef glPixelStorei
#define glPixelStorei(...) (::nh::glcount::Tick(), epoxy_glPixelStorei(__VA_ARGS__))
#undef glPolygonOffset
#define glPolygonOffset(...) (::nh::glcount::Tick(), epoxy_glPolygonOffset(__VA_ARGS__))
#undef glReadBuffer
#define glReadBuffer(...) (::nh::glcount::Tick(), epoxy_glReadBuffer(__VA_ARGS__))
#undef glReadPixels
#define glReadPixels(...) (::nh::glcount::Tick(), epoxy_glReadPixels(__VA_ARGS__))
#undef glRenderbufferStorage
#define glRenderbufferStorage(...) (::nh::glcount::Tick(), epoxy_glRenderbufferStorage(__VA_ARGS__))
#undef glRenderbufferStorageMultisample
#define glRenderbufferStorageMultisample(...) (::nh::glcount::Tick(), epoxy_glRenderbufferStorageMultisample(__VA_ARGS__))
#undef glScissor
#define glScissor(...) (::nh::glcount::Tick(), epoxy_glScissor(__VA_ARGS__))
#undef glShaderSource
// Variadic arguments keep their commas, so the count, string array and length array arrive as
// separate arguments.
#define glShaderSource(...) (::nh::glcount::Tick(), epoxy_glShaderSource(__VA_ARGS__))
#undef glTexImage2D
#define glTexImage2D(...) (::nh::glcount::Tick(), epoxy_glTexImage2D(__VA_ARGS__))
#undef glTexImage3D
#define glTexImage3D(...) (::nh::glcount::Tick(), epoxy_glTexImage3D(__VA_ARGS__))
#undef glTexParameteri
#define glTexParameteri(...) (::nh::glcount::Tick(), epoxy_glTexParameteri(__VA_ARGS__))
#undef glUniform1f
#define glUniform1f(...) (::nh::glcount::Tick(), epoxy_glUniform1f(__VA_ARGS__))
#undef glUniform1fv
#define glUniform1fv(...) (::nh::glcount::Tick(), epoxy_glUniform1fv(__VA_ARGS__))
#undef glUniform1i
#define glUniform1i(...) (::nh::glcount::Tick(), epoxy_glUniform1i(__VA_ARGS__))
#undef glUniform2f
#define glUniform2f(...) (::nh::glcount::Tick(), epoxy_glUniform2f(__VA_ARGS__))
#undef glUniform3f
#define glUniform3f(...) (::nh::glcount::Tick(), epoxy_glUniform3f(__VA_ARGS__))
#undef glUniform4f
#define glUniform4f(...) (::nh::glcount::Tick(), epoxy_glUniform4f(__VA_ARGS__))
#undef glUniform4fv
// An array of 16 vectors sent in one call adds 1; sending them element by element would add 16.
#define glUniform4fv(...) (::nh::glcount::Tick(), epoxy_glUniform4fv(__VA_ARGS__))
#undef glUniformMatrix4fv
#define glUniformMatrix4fv(...) (::nh::glcount::Tick(), epoxy_glUniformMatrix4fv(__VA_ARGS__))
#undef glUseProgram
#define glUseProgram(...) (::nh::glcount::Tick(), epoxy_glUseProgram(__VA_ARGS__))
#undef glVertexAttrib4f
#define glVertexAttrib4f(...) (::nh::glcount::Tick(), epoxy_glVertexAttrib4f(__VA_ARGS__))
#undef glVertexAttrib4fv
#define glVertexAttrib4fv(...) (::nh::glcount::Tick(), epoxy_glVertexAttrib4fv(__VA_ARGS__))
#undef glVertexAttribDivisor
#define glVertexAttribDivisor(...) (::nh::glcount::Tick(), epoxy_glVertexAttribDivisor(__VA_ARGS__))
#undef glVertexAttribPointer
#define glVertexAttribPointer(...) (::nh::glcount::Tick(), epoxy_glVertexAttribPointer(__VA_ARGS__))
#undef glViewport
// A new GL entry point needs the same pair of lines as those above. Without them it still compiles
// through epoxy's macro, but its calls are missing from the count.
#define glViewport(...) (::nh::glcount::Tick(), epoxy_glViewport(__VA_ARGS__))
