#pragma once
#include <string>

namespace nh::gl {

// One shader stage from source; logs the compiler's message under `name` and returns 0 when it
// does not compile. Needs a current GL context.
unsigned CompileShader(unsigned type, const std::string& source, const char* name);
// A program from a vertex and a fragment source; 0 (logged) when either stage or the link fails.
unsigned BuildProgram(const std::string& vertex, const std::string& fragment, const char* name);

}  // namespace nh::gl
