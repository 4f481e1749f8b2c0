// The cgroup texts read as the kernel writes them, and the count of this process's CPUs.
#include "platform/usable_cpus.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <thread>

namespace ktx {
namespace {

TEST(UsableCpus, TheQuotaOfCpuMaxIsRoundedUpToWholeCpus) {
  const struct {
    const char* text;
    std::optional<std::size_t> cpus;
  } cases[] = {
      {"max 100000\n", std::nullopt},  // no limit
      {"100000 100000\n", 1},          // one CPU
      {"150000 100000\n", 2},          // a CPU and a half keeps two busy part of the time
      {"50000 100000\n", 1},           // half a CPU is still one
      {"400000 100000", 4},            // no line end
      {"1 1000000\n", 1},              // the least quota
      {"0 100000\n", std::nullopt},    // not a quota the kernel writes
      {"100000\n", std::nullopt},      // no period
      {"100000 0\n", std::nullopt},    // no period
      {"-1 100000\n", std::nullopt},   // cgroup version 1's "none"
      {"100000  100000\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(cpu_max_cpus(c.text), c.cpus) << c.text;
}

TEST(UsableCpus, TheVersion2CgroupIsTheZeroLine) {
  const struct {
    const char* text;
    std::optional<std::string> path;
  } cases[] = {
      {"0::/user.slice/user-1000.slice/session-2.scope\n",
       "/user.slice/user-1000.slice/session-2.scope"},
      {"0::/\n", "/"},
      {"12:cpu,cpuacct:/a\n1:name=systemd:/b\n0::/c/d\n", "/c/d"},  // hybrid: v1 lines first
      {"4:memory:/a\n1:cpu:/\n", std::nullopt},                     // version 1 only
      {"10::/x\n", std::nullopt},                                   // not the zero line
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(cgroup_v2_path(c.text), c.path) << c.text;
}

TEST(UsableCpus, NeverMoreThanTheAffinityMaskAllows) {
  cpu_set_t set;
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  const std::size_t cpus = usable_cpus();
  EXPECT_GE(cpus, 1u);
  EXPECT_LE(cpus, static_cast<std::size_t>(CPU_COUNT(&set)));
}

// As under taskset -c N: a thread bound to one CPU counts one.
TEST(UsableCpus, AThreadBoundToOneCpuHasOne) {
  cpu_set_t set;
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  int first = 0;
  while (!CPU_ISSET(first, &set)) ++first;
  std::size_t cpus = 0;
  std::thread([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    if (sched_setaffinity(0, sizeof one, &one) == 0) cpus = usable_cpus();
  }).join();
  EXPECT_EQ(cpus, 1u);
}

}  // namespace
}  // namespace ktx
