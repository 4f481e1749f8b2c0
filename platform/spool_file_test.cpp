// The spool on real files: in TMPDIR with no name there, copied whole, a short copy said.
#include "platform/spool_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "platform/os_error.h"
#include "tests/testing/scratch.h"

namespace ktx {
namespace {

TEST(SpoolFile, HoldsTheBytesUnnamedAndCopiesThemWhole) {
  ScratchDir dir;
  Waiter waiter;
  {
    SpoolFile spool(dir.path());
    const std::string big(300 * 1024, 'x');
    spool.write(waiter, "head ");
    spool.write(waiter, big);
    DIR* d = opendir(dir.path().c_str());
    int names = 0;
    while (const dirent* e = readdir(d)) names += e->d_name[0] != '.';
    closedir(d);
    EXPECT_EQ(names, 0);
    const std::string copy = dir.path() + "/copy";
    UniqueFd out(::open(copy.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    Deadline endless = waiter.deadline(-1);
    const IoResult r = spool.copy_to(waiter, out.get(), endless);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.done, big.size() + 5);
    EXPECT_EQ(read_file(copy), "head " + big);

    UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    EXPECT_EQ(spool.copy_to(waiter, full.get(), endless).error, ENOSPC);
  }
}

// The failure names the directory, as the spool's own, so that no target is blamed.
TEST(SpoolFile, AnUnusableDirectoryFailsItsOpenNamingIt) {
  ScratchDir dir;
  const std::string file = dir.path() + "/file";
  std::ofstream(file) << "x";
  const struct {
    std::string dir;
    int error;
  } cases[] = {{"/nonexistent/spool", ENOENT}, {file, ENOTDIR}};
  for (const auto& c : cases) {
    try {
      SpoolFile spool(c.dir);
      ADD_FAILURE() << c.dir;
    } catch (const OsError& e) {
      EXPECT_EQ(e.action, OsAction::kSpool);
      EXPECT_EQ(e.error, c.error);
      EXPECT_EQ(e.path, c.dir);
    }
  }
}

}  // namespace
}  // namespace ktx
