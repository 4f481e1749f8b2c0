// The summary line of a scripted report, and where its output went on the host.
#include "ktxlst/report_summary.h"

#include <filesystem>

#include "dos/dos_path.h"
#include "report/menu_text.h"
#include "report/report.h"

namespace ktx {

namespace {

std::string report_name(SortOption sort_option) {
  // The menu entry without its key: "Map Number list", but the catalogue is "Catalog of Maps".
  const std::string name(entry_from(sort_entry(sort_option), 5));
  return sort_option == SortOption::kCatalogue ? name : name + " list";
}

}  // namespace

std::string absolute_path(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(path, ec);
  return ec ? path : abs.lexically_normal().string();
}

MessageText report_summary(const ReportOutcome& o) {
  MessageText line = "ktxlst: " + MessageText::own(report_name(o.sort_option)) + ", " +
                     MessageText::own(std::to_string(o.listed)) + " of " +
                     MessageText::own(std::to_string(o.map_count)) +
                     (o.map_count == 1 ? MessageText(" map") : MessageText(" maps"));
  const OutsideText where(o.where);
  switch (o.destination) {
    case Destination::kLaser:
      line += ", to the laser printer (" + where + ")";
      break;
    case Destination::kEpson:
      line += ", to the Epson printer (" + where + ")";
      break;
    default:
      line += ", to " + where;
      break;
  }
  if (o.listed == kReportLimit && o.map_count > kReportLimit)
    line += " (a report stops after " + MessageText::own(std::to_string(kReportLimit)) + " maps)";
  return line;
}

ReportOutcome report_outcome(const RunState& rs) {
  ReportOutcome o{rs.sort_option, rs.destination, rs.maps_listed, rs.map_count, {}};
  if (rs.destination == Destination::kDisk) {
    const std::string dos_path = rs.install_dir + "KTXLST.TXT";
    try {
      o.where = absolute_path(resolve_dos_path(dos_path, rs.drives, Op::kOpenDiskFile));
    } catch (const RunError&) {
      o.where = dos_path;  // the file was written there a moment ago; this is not expected
    }
  } else {
    o.where = rs.printer.target;
  }
  return o;
}

}  // namespace ktx
