// The cores this process may run on: the affinity mask's count where the
// system tells it (a container or `taskset` may allow fewer than the
// machine has), else the machine's count; at least 1.
#pragma once

#include <sched.h>

#include <algorithm>
#include <thread>

namespace korvida {

inline unsigned usable_cores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0)
            return static_cast<unsigned>(n);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace korvida
