// Whole reports in process: printed pages, the report limit, Esc, the screen rows they leave.
#include "report/report.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "mapindex/map_index.h"
#include "printer/printer_device.h"
#include "tests/testing/fake_host.h"
#include "tests/testing/fake_printer_port.h"
#include "tests/testing/memory_channel.h"
#include "tests/testing/printer_sequences.h"
#include "tests/testing/scratch.h"
#include "tests/testing/screen_text.h"

namespace ktx {
namespace {

const PrinterSequences& kPrinter = golden_sequences();

// An index of n maps numbered 1..n in stored order, each order column naming its own record.
std::string index_bytes(int n, int header_count) {
  // The header count is stored low byte first and is independent of n, so a test can make it
  // disagree with the records that follow.
  std::string out = {char(64), char(header_count & 255), char((header_count >> 8) & 255)};
  for (int i = 0; i < n; ++i) {
    std::string rec(kRecordSize, '\0');
    const int number = i + 1;
    rec[0] = char(number & 255);
    rec[1] = char(number >> 8);
    rec[29] = 'L';
    rec.replace(31, 21, "Map                  ");
    // Both order columns get the record's own number, low byte first (900 becomes 132, 3), so
    // either order lists the maps as stored.
    rec[58] = rec[60] = char(number & 255);
    rec[59] = rec[61] = char(number >> 8);
    out += rec;
  }
  return out;
}

std::vector<std::string> lines_of(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = bytes.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(bytes.substr(start, at - start));
  // Output ending in a line end therefore yields a last "" element, and empty output yields one ""
  // line.
  lines.push_back(bytes.substr(start));  // what follows the last line end
  return lines;
}

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rs_.printer.target = dir_ + "/lpt1.prn";
    rs_.printer.named = true;
    rs_.clock = &clock_;
    con_.host = &host_;
    rs_.install_dir = dir_ + "\\";
    rs_.index_name = "KTXMAPDB.BIN";
  }

  // Runs one report and returns what reached its destination.
  std::string report(int maps, SortOption sort, Destination destination, int header_count = -1) {
    std::ofstream(dir_ + "/KTXMAPDB.BIN", std::ios::binary)
        << index_bytes(maps, header_count < 0 ? maps : header_count);
    rs_.sort_option = sort;
    rs_.destination = destination;
    PrinterDevice printer(waiter_, rs_.printer);
    OutputChannel ch(rs_.printer_column, waiter_, printer, rs_.drives);
    run_report(con_, rs_, ch);
    ch.close();
    const std::string out =
        read_file(dir_ + (destination == Destination::kDisk ? "/KTXLST.TXT" : "/lpt1.prn"));
    std::remove((dir_ + "/lpt1.prn").c_str());
    return out;
  }

  ScratchDir scratch_;
  Waiter waiter_;
  const std::string dir_ = scratch_.path();
  FakeHost host_;
  Console con_;
  const FrozenWallClock clock_{{1999, 12, 31, 8, 0, 0, 0}};
  RunState rs_;
};

// Builds the expected footer in 14-column zones: "Page" ends at column 60 and the page text is
// padded to 70, so " 1 " gets 7 blanks and " 10 " gets 6. It holds for counts up to 999;
// print_map_count puts a blank before larger ones.
std::string footer(int count, int page, const char* sorted_by) {
  char count_text[8];
  std::snprintf(count_text, sizeof count_text, "%4d", count);
  std::string page_text = " " + std::to_string(page) + " ";
  return std::string(count_text) + " Maps     VGA           12-31-1999    08:00:00      Page" +
         page_text + std::string(70 - 60 - page_text.size(), ' ') +
         "Index File: KTXMAPDB.BIN    Sorted by:" + sorted_by;
}

TEST_F(ReportTest, LaserPagesOf75WithFillLinesToTheFooterLine) {
  const std::string header(kListHeader);
  struct Case {
    int maps;
    int fill;  // blank lines before the final footer
  };
  for (const Case c : {Case{1, 75}, Case{74, 2}, Case{75, 1}}) {
    SCOPED_TRACE(c.maps);
    const auto lines = lines_of(report(c.maps, SortOption::kSize, Destination::kLaser));
    std::size_t at = 2 + static_cast<std::size_t>(c.maps);
    if (c.maps == 75) {
      EXPECT_EQ(lines[at], "");
      EXPECT_EQ(lines[at + 1], footer(75, 1, " Map Size"));
      EXPECT_EQ(lines[at + 2], kPrinter.laser_page_eject + header);
      EXPECT_EQ(lines[at + 3], "");
      at += 4;
    }
    for (int i = 0; i < c.fill; ++i) EXPECT_EQ(lines[at++], "");
    EXPECT_EQ(lines[at++], footer(c.maps, c.maps / 75 + 1, " Map Size"));
    EXPECT_EQ(lines[at++], kPrinter.laser_page_eject + kPrinter.laser_finish);
    EXPECT_EQ(lines.size(), at);
  }
}

TEST_F(ReportTest, EpsonLastSheetHoldsOnlyTheHeader) {
  const auto lines = lines_of(report(150, SortOption::kNumber, Destination::kEpson));
  ASSERT_EQ(lines.size(), 2 + 75 + 4 + 75 + 4 + 1u);
  EXPECT_EQ(lines[0], kPrinter.epson_setup + std::string(kListHeader));
  EXPECT_EQ(lines[78], footer(150, 1, " Map Number"));
  EXPECT_EQ(lines[157], footer(150, 2, " Map Number"));
  EXPECT_EQ(lines[158], "\x0c" + std::string(kListHeader));
  EXPECT_EQ(lines[159], "");
  EXPECT_EQ(lines[160], kPrinter.epson_finish);
}

TEST_F(ReportTest, ReportLimitOf700ListsTheFirst700AndCountsThemAll) {
  const auto lines = lines_of(report(900, SortOption::kNumber, Destination::kLaser));
  // Nine full pages of 79 lines plus their headers, then 25 list lines, 51 fill lines, page 10.
  const std::size_t last_page = 9 * 79;
  ASSERT_EQ(lines.size(), last_page + 2 + 25 + 51 + 2);
  EXPECT_EQ(lines[last_page - 1], footer(900, 9, " Map Number"));
  EXPECT_EQ(lines[last_page + 2 + 24].substr(0, 26), "             700   700    ");
  EXPECT_EQ(lines[last_page + 2 + 25 + 51], footer(900, 10, " Map Number"));
  // The progress display stopped at the 700th map: 699 of 900 done.
  EXPECT_EQ(screen_row(con_.cells, 22, true).substr(29, 14), " 700  of  900 ");
  EXPECT_EQ(screen_row(con_.cells, 23, true).substr(64, 4), " 77%");
}

TEST_F(ReportTest, EscEndsTheListingAndOtherKeysAreTakenWithoutEffect) {
  host_.queue_keys("abcdefghi\x1bzz");
  const auto lines = lines_of(report(500, SortOption::kSize, Destination::kLaser));
  ASSERT_EQ(lines.size(), 2 + 10 + 66 + 2u);
  EXPECT_EQ(lines[2 + 10 + 66], footer(500, 1, " Map Size"));
  EXPECT_EQ(host_.keys.size(), 2u);  // the keys after Esc wait for the next poll
}

TEST_F(ReportTest, EscInAnOutputWaitStopsTheReportAndAbandonsTheChannel) {
  std::ofstream(dir_ + "/KTXMAPDB.BIN", std::ios::binary) << index_bytes(300, 300);
  rs_.sort_option = SortOption::kNumber;
  rs_.destination = Destination::kLaser;
  FakePrinterPort port;
  port.stop_after = 2000;  // the printer takes about 20 list lines, then nothing
  OutputChannel ch(rs_.printer_column, waiter_, port);
  run_report(con_, rs_, ch);
  EXPECT_FALSE(ch.is_open());
  EXPECT_EQ(port.abandons, 1);
  EXPECT_EQ(port.closes, 0);
  EXPECT_GT(rs_.maps_listed, 10);
  EXPECT_LT(rs_.maps_listed, 30);
  ch.close();  // nothing more is written or waited for
  EXPECT_LE(port.bytes.size(), 2000u);
}

TEST_F(ReportTest, ScreenShowsNoticeAndProgressBelowTheConfirmation) {
  set_colours(con_, 14, 1);
  clear_screen(con_);
  report(2, SortOption::kTitle, Destination::kDisk);
  EXPECT_EQ(screen_row(con_.cells, 20, true).substr(24, 28), "Printing Sorted Map List... ");
  EXPECT_EQ(screen_row(con_.cells, 22, true).substr(29, 10), " 2  of  2 ");
  EXPECT_EQ(screen_row(con_.cells, 23, true).substr(13, 26), std::string(25, '\xdb') + " ");
  EXPECT_EQ(screen_row(con_.cells, 23, true).substr(64, 4), " 50%");
  EXPECT_EQ(cell_at(con_, 20, 25).attr, 0x1E);
}

TEST_F(ReportTest, EmptyIndexWritesNoSetupSequenceAndNoScreenNotice) {
  EXPECT_EQ(report(0, SortOption::kSize, Destination::kDisk), "");
  EXPECT_EQ(report(0, SortOption::kSize, Destination::kEpson), kPrinter.epson_finish);
  EXPECT_EQ(screen_row(con_.cells, 20), "");
  EXPECT_EQ(host_.stdout_bytes, "");
}

TEST_F(ReportTest, CountsOf1000OrMoreAreWrittenWhole) {
  const std::string out = report(3, SortOption::kCatalogue, Destination::kDisk, 1234);
  EXPECT_NE(out.find("\r\n 1234 Maps    VGA           12-31-1999"), std::string::npos) << out;
  EXPECT_EQ(host_.stdout_bytes, "\a");  // the header count disagrees with the length
}

TEST(FooterCount, RightAlignedInFourColumnsOrWrittenWhole) {
  const std::pair<std::int16_t, const char*> cases[] = {
      {7, "   7 Maps"},     {52, "  52 Maps"},     {523, " 523 Maps"},
      {-5, "  -5 Maps"},    {0, "   0 Maps"},      {-999, "-999 Maps"},
      {1000, " 1000 Maps"}, {-1000, "-1000 Maps"}, {32767, " 32767 Maps"}};
  for (const auto& [count, text] : cases) {
    MemoryChannel ch;
    PrintStatement st = begin_print(&ch);
    print_map_count(st, count);
    print_text(st, " Maps", Sep::kComma);
    print_text(st, "VGA", Sep::kEnd);
    // The class name stays in the next print zone however wide the count grows.
    EXPECT_EQ(ch.bytes, std::string(text) + std::string(14 - std::strlen(text), ' ') + "VGA\r\n")
        << count;
  }
}

}  // namespace
}  // namespace ktx
