#pragma once
#include "engine/core/Behaviour.hpp"

namespace nh {

// Marks the object whose children are the traffic paths.
class SortPaths : public Behaviour {};

}  // namespace nh
