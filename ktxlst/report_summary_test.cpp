// The summary line of each scripted report.
#include "ktxlst/report_summary.h"

#include <gtest/gtest.h>

namespace ktx {
namespace {

TEST(ReportSummary, NamesTheReportItsCountsAndWhereItWent) {
  const struct {
    ReportOutcome outcome;
    std::string_view want;
  } cases[] = {
      {{SortOption::kNumber, Destination::kDisk, 700, 900, "/srv/maps/KTXLST.TXT"},
       "ktxlst: Map Number list, 700 of 900 maps, to /srv/maps/KTXLST.TXT (a report stops "
       "after 700 maps)"},
      {{SortOption::kCatalogue, Destination::kLaser, 170, 170, "/tmp/lpt1.prn"},
       "ktxlst: Catalog of Maps, 170 of 170 maps, to the laser printer (/tmp/lpt1.prn)"},
      {{SortOption::kSize, Destination::kEpson, 6, 6, "|lp -s"},
       "ktxlst: Map Size list, 6 of 6 maps, to the Epson printer (|lp -s)"},
      {{SortOption::kTitle, Destination::kDisk, 700, 700, "/m/KTXLST.TXT"},
       "ktxlst: Map Title list, 700 of 700 maps, to /m/KTXLST.TXT"},  // all of them: no note
      {{SortOption::kTitle, Destination::kDisk, 1, 1, "/m/KTXLST.TXT"},
       "ktxlst: Map Title list, 1 of 1 map, to /m/KTXLST.TXT"},
      {{SortOption::kCatalogue, Destination::kDisk, 0, 0, "/m/KTXLST.TXT"},
       "ktxlst: Catalog of Maps, 0 of 0 maps, to /m/KTXLST.TXT"},
  };
  for (const auto& c : cases) EXPECT_EQ(report_summary(c.outcome).text(false), c.want);
}

}  // namespace
}  // namespace ktx
