#pragma once

namespace nh {

// Cores this process may run on (its CPU mask, as taskset or a container sets it), at least 1.
// hardware_concurrency counts the machine's cores and would oversubscribe a pinned process.
int UsableCpuCount();

}  // namespace nh
