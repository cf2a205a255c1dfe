#include "content/models/AutoDestroy.hpp"

#include "engine/core/Engine.hpp"

namespace nh {

void AutoDestroy::Awake() { Destroy(gameObject(), lifetime); }

}  // namespace nh
