// The line a scripted run leaves on standard error for each report it made.
#pragma once

#include <string>

#include "platform/message_text.h"
#include "report/run_state.h"

namespace ktx {

struct ReportOutcome {
  SortOption sort_option = SortOption::kSize;
  Destination destination = Destination::kDisk;
  int listed = 0;     // maps written
  int map_count = 0;  // maps in the index
  std::string where;  // the host path of the disk file, or what stands for the printer
};

// "ktxlst: Map Number list, 700 of 900 maps, to /srv/maps/KTXLST.TXT (a report stops after 700
// maps)"; the note only when the limit cut the report.
MessageText report_summary(const ReportOutcome& outcome);

// An absolute path, so that a line in a log still says where the file is.
std::string absolute_path(const std::string& path);

// The report that has just ended: its choices and counts in the run state, and where it went.
ReportOutcome report_outcome(const RunState& rs);

}  // namespace ktx
