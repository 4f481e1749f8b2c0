// The affinity mask from sched_getaffinity and the quotas from the cgroup files under
// /sys/fs/cgroup.
#include "platform/usable_cpus.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <vector>

namespace ktx {
namespace {

// The CPUs of the affinity mask; the set is sized for the machine, which may have more CPUs
// than a cpu_set_t holds.
std::size_t affinity_cpus() {
  for (int cpus = 1024; cpus <= (1 << 20); cpus *= 2) {
    const std::size_t bytes = CPU_ALLOC_SIZE(cpus);
    std::vector<std::uint64_t> mask((bytes + 7) / 8);
    auto* set = reinterpret_cast<cpu_set_t*>(mask.data());
    if (sched_getaffinity(0, bytes, set) == 0) {
      return static_cast<std::size_t>(CPU_COUNT_S(bytes, set));
    }
    if (errno != EINVAL) break;  // EINVAL: the kernel's mask is larger than this one
  }
  return 1;
}

std::optional<std::string> file_text(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<std::uint64_t> whole(std::string_view text) {
  std::uint64_t n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return n;
}

}  // namespace

std::optional<std::string> cgroup_v2_path(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    if (line.starts_with("0::/")) return std::string(line.substr(3));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return std::nullopt;
}

std::optional<std::size_t> cpu_max_cpus(std::string_view text) {
  if (text.ends_with('\n')) text.remove_suffix(1);
  const std::size_t space = text.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const std::optional<std::uint64_t> quota = whole(text.substr(0, space));
  const std::optional<std::uint64_t> period = whole(text.substr(space + 1));
  if (!quota || !period || *quota == 0 || *period == 0) return std::nullopt;
  return static_cast<std::size_t>(*quota / *period + (*quota % *period != 0));
}

std::size_t usable_cpus() {
  std::size_t cpus = affinity_cpus();
  const std::optional<std::string> self = file_text("/proc/self/cgroup");
  std::optional<std::string> path = self ? cgroup_v2_path(*self) : std::nullopt;
  // Each cgroup up to the root may hold a quota of its own; the smallest binds. The root has
  // no cpu.max, and in a cgroup namespace the root seen is the namespace's own.
  while (path) {
    const std::optional<std::string> cpu_max = file_text("/sys/fs/cgroup" + *path + "/cpu.max");
    if (const std::optional<std::size_t> limit = cpu_max ? cpu_max_cpus(*cpu_max) : std::nullopt)
      cpus = std::min(cpus, *limit);
    if (*path == "/") break;
    const std::size_t slash = path->rfind('/');
    path = slash == 0 ? "/" : path->substr(0, slash);
  }
  return std::max<std::size_t>(cpus, 1);
}

}  // namespace ktx
