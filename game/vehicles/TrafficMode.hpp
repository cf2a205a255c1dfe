#pragma once

namespace nh {

enum class TrafficMode { Go = 1, Wait = 2, Stop = 3 };

}  // namespace nh
