// How many CPUs this process may keep busy at once: the CPUs its affinity mask allows, capped by
// the CPU quota of its cgroup (version 2) and of the cgroups above it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ktx {

// At least 1.
std::size_t usable_cpus();

// The path of the process's version 2 cgroup in the text of /proc/self/cgroup (its "0::" line),
// for example "/user.slice/session-2.scope"; none when the process is in none.
std::optional<std::string> cgroup_v2_path(std::string_view proc_self_cgroup);

// The CPUs the text of a cgroup's cpu.max file ("QUOTA PERIOD" in microseconds, or "max PERIOD")
// allows, rounded up: "150000 100000" is 2. None for no limit or text that is no such line.
std::optional<std::size_t> cpu_max_cpus(std::string_view cpu_max);

}  // namespace ktx
