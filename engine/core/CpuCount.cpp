/*
 * Counts the CPUs in the calling thread's affinity mask, falling back to hardware_concurrency,
 * which may return 0.
 */
#include "engine/core/CpuCount.hpp"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace nh {

int UsableCpuCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    return std::max(1, int(std::thread::hardware_concurrency()));
}

}  // namespace nh
