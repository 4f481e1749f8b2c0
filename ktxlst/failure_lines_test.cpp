// The failure lines on standard error: run errors and the installation not found.
#include "ktxlst/failure_lines.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>

#include "tests/testing/terminal_text.h"

namespace ktx {
namespace {

RunError error_at(int code, int host_error, std::string path, std::string reason = "") {
  RunError err(code, Op::kOpenDiskFile, host_error);
  err.path = std::move(path);
  err.reason = std::move(reason);
  return err;
}

TEST(FailureLine, MessageCodePathAndTheSystemsReason) {
  const struct {
    RunError err;
    std::string_view want;
  } cases[] = {
      {error_at(kPathFileAccessError, EACCES, "/srv/maps/KTXLST.TXT"),
       "ktxlst: Path/File access error (75): /srv/maps/KTXLST.TXT: Permission denied"},
      // The code alone would send the user looking for a missing file.
      {error_at(kFileNotFound, EMFILE, "/srv/maps/KTXSETUP.DAT"),
       "ktxlst: File not found (53): /srv/maps/KTXSETUP.DAT: Too many open files"},
      {error_at(kInputPastEndOfFile, 0, "/srv/maps/KTXSETUP.DAT"),
       "ktxlst: Input past end of file (62): /srv/maps/KTXSETUP.DAT"},
      {error_at(kOverflow, 0, ""), "ktxlst: Overflow (6)"},
      // A printer command's exit status is no errno: its reason is said in words.
      {error_at(kDeviceFault, 3, "|lp -s", "the command ended with status 3"),
       "ktxlst: Device fault (25): |lp -s: the command ended with status 3"},
      {error_at(kDeviceUnavailable, ENOENT, "/dev/lp0"),
       "ktxlst: Device unavailable (68): /dev/lp0: No such file or directory"},
      // A DOS path that could not be resolved is shown as it was given.
      {error_at(kDeviceUnavailable, 0, "Q:\\KARTOLUX\\KTXLST.TXT"),
       "ktxlst: Device unavailable (68): Q:\\KARTOLUX\\KTXLST.TXT"},
  };
  for (const auto& c : cases) EXPECT_EQ(failure_line(c.err).text(false), c.want);
}

TEST(FailureLine, RelativePathIsMadeAbsolute) {
  const std::string line =
      failure_line(error_at(kDiskFull, ENOSPC, "./inst/KTXLST.TXT")).text(false);
  EXPECT_TRUE(line.starts_with("ktxlst: Disk full (61): /")) << line;
  EXPECT_TRUE(line.ends_with("/inst/KTXLST.TXT: No space left on device")) << line;
}

TEST(NotFoundLine, NamesEachPlaceLookedAtAsResolved) {
  const std::map<std::string, std::string> drives = {
      {"C:\\KARTOLUX", "/mnt/c/KARTOLUX"}, {"/srv/mapz", "/srv/mapz"}, {"maps", "/home/u/maps"}};
  const ResolveDirectory resolve = [&](const std::string& dir) {
    const auto it = drives.find(dir);
    return it == drives.end() ? std::string() : it->second;
  };
  const struct {
    std::string index_name, kartolux;
    std::string_view want;
  } cases[] = {
      {"KTXMAPDB.BIN", "/srv/mapz",
       "ktxlst: no installation found: KTXMAPDB.BIN is not in $KARTOLUX (/srv/mapz), "
       "C:\\KARTOLUX (/mnt/c/KARTOLUX), D:\\KARTOLUX, the working directory or a PATH entry"},
      {"KTXWMPDB.BIN", "maps",
       "ktxlst: no installation found: KTXWMPDB.BIN is not in $KARTOLUX (/home/u/maps), "
       "C:\\KARTOLUX (/mnt/c/KARTOLUX), D:\\KARTOLUX, the working directory or a PATH entry"},
      // Unset or empty, the first place is the fixed one; one on no drive is named as set.
      {"KTXMAPDB.BIN", "",
       "ktxlst: no installation found: KTXMAPDB.BIN is not in H:\\KARTOLUX, "
       "C:\\KARTOLUX (/mnt/c/KARTOLUX), D:\\KARTOLUX, the working directory or a PATH entry"},
      {"KTXMAPDB.BIN", "E:\\MAPS",
       "ktxlst: no installation found: KTXMAPDB.BIN is not in $KARTOLUX (E:\\MAPS), "
       "C:\\KARTOLUX (/mnt/c/KARTOLUX), D:\\KARTOLUX, the working directory or a PATH entry"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(not_found_line(c.index_name, c.kartolux, resolve).text(false), c.want);
}

// An index that is there but did not open is named with the reason, not called missing.
TEST(NotFoundLine, AnIndexThatDidNotOpenSaysWhy) {
  EXPECT_EQ(
      not_found_line("KTXMAPDB.BIN", "/srv/maps", DosDrives{}, "/srv/maps/KTXMAPDB.BIN", EMFILE)
          .text(false),
      "ktxlst: no installation found: /srv/maps/KTXMAPDB.BIN: Too many open files");
}

// The environment's KARTOLUX and the paths in a failure line, for every hostile value.
TEST(FailureLine, EveryLineThatNamesOutsideTextEscapesIt) {
  const ResolveDirectory none = [](const std::string&) { return std::string(); };
  for (const std::string& v : testing_text::hostile_values()) {
    const MessageText lines[] = {
        not_found_line("KTXMAPDB.BIN", v, none),
        not_found_line("KTXMAPDB.BIN", v, [&](const std::string&) { return "/" + v; }),
        not_found_line("KTXMAPDB.BIN", "", DosDrives{}, "/" + v, EMFILE),
        failure_line(error_at(kPathFileAccessError, EACCES, "/" + v)),
        failure_line(error_at(kDeviceFault, 3, "|" + v, "the command ended with status 3")),
    };
    for (const MessageText& line : lines)
      for (const bool utf8 : {false, true})
        EXPECT_EQ(testing_text::what_would_act(line.text(utf8), utf8), "");
  }
}

}  // namespace
}  // namespace ktx
