#pragma once
// The ray type lives with the other math types.
#include "engine/math/Ray.hpp"
