// Start-up: finds the installation directory and the index file, or shows the not-found screen.
#include "ktxlst/startup.h"

#include "console/keyboard.h"
#include "console/screen_print.h"
#include "platform/env.h"
#include "platform/host_file.h"
#include "platform/run_error.h"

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

CandidateList build_candidates(const std::string& kartolux, const std::string& path) {
  CandidateList list;
  if (kartolux.empty()) {
    list.slots[0].assign("H:\\KARTOLUX");
  } else {
    list.slots[0].assign(kartolux);
  }
  list.slots[1] = "C:\\KARTOLUX";
  list.slots[2] = "D:\\KARTOLUX";
  list.slots[3] = ".";
  list.count = 4;
  // PATH entries beyond the last slot are ignored.
  std::string_view rest = path;
  do {
    const std::size_t semi = rest.find(';');
    std::string_view entry = semi == std::string_view::npos ? rest : rest.substr(0, semi);
    rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
    if (list.count < kCandidateSlots) list.slots[static_cast<std::size_t>(list.count++)] = entry;
  } while (!rest.empty() && list.count < kCandidateSlots);
  return list;
}

std::optional<std::string> probe_candidates(CandidateList& list, const std::string& index_name,
                                            const std::function<bool(const std::string&)>& opens) {
  for (int i = 0; i < list.count; ++i) {
    std::string& dir = list.slots[static_cast<std::size_t>(i)];
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    if (opens(dir + index_name)) return dir;
  }
  return std::nullopt;
}

void read_configuration(const std::string& install_dir) {
  HostFile file = HostFile::open_read(install_dir + "KTXSETUP.DAT", Op::kOpenConfig);
  char buf[16 * 1024];
  std::size_t n = file.read(buf, sizeof buf, Op::kReadConfig);
  // The first line is read before the end of the file is tested.
  if (n == 0 || static_cast<unsigned char>(buf[0]) == kEndOfFileMark)
    throw RunError(kInputPastEndOfFile, Op::kReadConfig);
  // Nothing read is used: an endless file (a device) is read only so far.
  std::size_t total = n;
  for (;;) {
    for (std::size_t i = 0; i < n; ++i)
      if (static_cast<unsigned char>(buf[i]) == kEndOfFileMark) return;
    if (total >= kConfigurationReadLimit) return;
    n = file.read(buf, sizeof buf, Op::kReadConfig);
    if (n == 0) return;
    total += n;
  }
}

void start_up(Console& con, RunState& rs) {
  set_colours(con, kYellow, kBlue);
  clear_screen(con);
  const std::string path = env_value("PATH");
  CandidateList list = build_candidates(env_value("KARTOLUX"), path);
  rs.index_name = index_file_name(env_value("windir"));

  auto opens = [](const std::string& file) {
    try {
      HostFile::open_read(file, Op::kProbeIndex);  // closed again at once
      return true;
    } catch (const RunError&) {
      return false;  // every failure of the probe's open is only a miss
    }
  };
  std::optional<std::string> found = probe_candidates(list, rs.index_name, opens);
  if (!found) not_found_screen(con, rs.index_name);
  rs.install_dir = *found;

  print_at(con, 14, 30, "Please Wait", Sep::kSemicolon);
  set_colours(con, kBlinkingYellow, kBlue);
  print_at(con, cursor_row(con), cursor_column(con), "....");
  set_colours(con, kYellow, kBlue);

  read_configuration(rs.install_dir);
}

}  // namespace ktx
