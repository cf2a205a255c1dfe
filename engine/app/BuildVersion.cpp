/*
 * Hands out the build's version text, with which Playback compares a recording's.
 */
#include <string>

#include "engine/app/Replay.hpp"

#ifndef NH_BUILD_VERSION
#define NH_BUILD_VERSION "unknown"
#endif

namespace nh {

const std::string& BuildVersion() {
    static const std::string v = NH_BUILD_VERSION;
    return v;
}

}  // namespace nh
