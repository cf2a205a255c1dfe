/*
 * An empty component; vehicle code looks for its presence alone.
 */
#include "game/player/FireChecker.hpp"

namespace nh {

FireChecker::~FireChecker() = default;

}  // namespace nh
