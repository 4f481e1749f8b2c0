// Failure lines for standard error, where scripts and cron look.
#include "ktxlst/failure_lines.h"

#include <cstring>

#include "console/error_report.h"
#include "dos/dos_path.h"
#include "ktxlst/report_summary.h"

namespace ktx {

namespace {

// A printer command's status travels in host_error too, so only a reason given or an errno
// reads as the system's word.
std::string reason_of(const RunError& err) {
  if (!err.reason.empty()) return err.reason;
  if (err.host_error == 0) return {};
  return std::strerror(err.host_error);
}

// A printer command ("|lp -s") and a DOS path that could not be resolved are shown as given; a
// file or device by its absolute path, so that a line in a log still says where it is.
std::string shown_path(const std::string& path) {
  if (path.empty() || path[0] == '|' || path.find('\\') != std::string::npos) return path;
  return absolute_path(path);
}

MessageText place(const MessageText& name, const std::string& host) {
  return host.empty() ? name : name + " (" + OutsideText(host) + ")";
}

}  // namespace

MessageText failure_line(const RunError& err) {
  MessageText line = "ktxlst: " + MessageText::own(error_message(err.code)) + " (" +
                     MessageText::own(std::to_string(err.code)) + ")";
  if (!err.path.empty()) line += ": " + OutsideText(shown_path(err.path));
  if (const std::string reason = reason_of(err); !reason.empty())
    line += ": " + MessageText::own(reason);
  return line;
}

MessageText not_found_line(const std::string& index_name, const std::string& kartolux,
                           const ResolveDirectory& resolve) {
  MessageText first = place("H:\\KARTOLUX", resolve("H:\\KARTOLUX"));
  if (!kartolux.empty()) {
    const std::string host = resolve(kartolux);
    first = "$KARTOLUX (" + OutsideText(host.empty() ? kartolux : host) + ")";
  }
  return "ktxlst: no installation found: " + MessageText::own(index_name) + " is not in " + first +
         ", " + place("C:\\KARTOLUX", resolve("C:\\KARTOLUX")) + ", " +
         place("D:\\KARTOLUX", resolve("D:\\KARTOLUX")) + ", the working directory or a PATH entry";
}

MessageText not_found_line(const std::string& index_name, const std::string& kartolux,
                           const DosDrives& drives, const std::string& unopened, int error) {
  if (!unopened.empty())
    return "ktxlst: no installation found: " + OutsideText(absolute_path(unopened)) + ": " +
           MessageText::own(std::strerror(error));
  return not_found_line(index_name, kartolux, [&drives](const std::string& dos_dir) {
    try {
      return absolute_path(resolve_dos_path(dos_dir, drives, Op::kProbeIndex));
    } catch (const RunError&) {
      return std::string();  // a drive that does not exist, a missing directory on the way
    }
  });
}

}  // namespace ktx
