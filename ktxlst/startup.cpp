// Start-up: finds the installation directory and the index file, or shows the not-found screen.
#include "ktxlst/startup.h"

#include "basic/host_errors.h"
#include "basic/run_error.h"
#include "console/keyboard.h"
#include "console/screen_print.h"
#include "dos/installation.h"
#include "platform/host_file.h"
#include "platform/program_end.h"

namespace ktx {

namespace {

constexpr unsigned char kEndOfFileMark = 26;
constexpr std::size_t kConfigurationReadLimit = 1024 * 1024;

[[noreturn]] void not_found_screen(Console& con, const std::string& index_name) {
  clear_screen(con);
  print_at(con, 10, 27, index_name + " not found");
  print_at(con, 13, 25, "Hit any key to exit program");
  // Not finding the installation is a failure for whoever started the program, whatever ends
  // the wait at this screen: a key, the end of the piped keys, a signal.
  try {
    wait_keyboard(con);
  } catch (const ProgramEnd&) {
    throw ProgramEnd{kFileNotFound};
  }
  set_colours(con, kLightGrey, kBlack);
  clear_screen(con);
  throw ProgramEnd{kFileNotFound};
}

}  // namespace

void read_configuration(const std::string& install_dir, const DosDrives& drives) {
  const std::string path = host_path_to_open(install_dir + "KTXSETUP.DAT", drives, Op::kOpenConfig);
  HostFile file = as_run_error(DosFile::kConfiguration, [&] { return HostFile::open_read(path); });
  char buf[16 * 1024];
  const auto read = [&] {
    return as_run_error(DosFile::kConfiguration, [&] { return file.read(buf, sizeof buf); });
  };
  std::size_t n = read();
  // The first line is read before the end of the file is tested.
  if (n == 0 || static_cast<unsigned char>(buf[0]) == kEndOfFileMark) {
    RunError err(kInputPastEndOfFile, Op::kReadConfig);
    err.path = path;  // the failure line names the file a newcomer must fill
    err.reason = n == 0 ? "the file is empty" : "the file begins with the end-of-file mark";
    throw err;
  }
  // Nothing read is used: an endless file (a device) is read only so far.
  std::size_t total = n;
  for (;;) {
    for (std::size_t i = 0; i < n; ++i)
      if (static_cast<unsigned char>(buf[i]) == kEndOfFileMark) return;
    if (total >= kConfigurationReadLimit) return;
    n = read();
    if (n == 0) return;
    total += n;
  }
}

void show_please_wait(Console& con, int row) {
  print_at(con, row, 30, "Please Wait", Sep::kSemicolon);
  set_colours(con, kBlinkingYellow, kBlue);
  print_at(con, cursor_row(con), cursor_column(con), "....");
  set_colours(con, kYellow, kBlue);
}

void start_up(Console& con, RunState& rs, const InstallationPlaces& places) {
  set_colours(con, kYellow, kBlue);
  clear_screen(con);
  rs.index_name = index_file_name(places.windir);
  InstallationSearch found =
      find_installation(places.kartolux, places.path, rs.index_name, rs.drives);
  if (!found.directory) {
    rs.unopened_index = found.unopened;
    rs.unopened_error = found.unopened_error;
    not_found_screen(con, rs.index_name);
  }
  rs.install_dir = *found.directory;

  show_please_wait(con, 14);
  read_configuration(rs.install_dir, rs.drives);
}

}  // namespace ktx
