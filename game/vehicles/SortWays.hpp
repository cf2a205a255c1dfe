#pragma once
#include "engine/core/Behaviour.hpp"

namespace nh {

// Marks the object whose children are the way controllers.
class SortWays : public Behaviour {};

}  // namespace nh
