// Jobs cut from one stream, the report title, page text, and the pages of real ktxlst streams.
#include "printout/page_model.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/testing/page_marks_testing.h"
#include "tests/testing/printer_sequences.h"
#include "tests/testing/scratch.h"

namespace ktx {
namespace {

using namespace std::string_literals;

const std::string kLaserSetUp = golden_sequences().laser_setup;
const std::string kEpsonSetUp = golden_sequences().epson_setup;
// How a laser list ends: its last page ejected, then the finish.
const std::string kLaserFinish =
    golden_sequences().laser_page_eject + golden_sequences().laser_finish;
const std::string kEpsonFinish = golden_sequences().epson_finish;
// How a catalogue ends: no page eject, only the finish.
const std::string kLaserReset = golden_sequences().laser_finish;

std::string kinds(const std::vector<PrinterJob>& jobs) {
  std::string s;
  for (const PrinterJob& j : jobs) s += j.kind == PrinterKind::kLaser ? 'L' : 'E';
  return s;
}

TEST(Jobs, KindFromTheSetUpOrTheFinish) {
  const std::string laser = kLaserSetUp + "L\r\n" + kLaserFinish;
  const std::string epson = kEpsonSetUp + "E\r\n" + kEpsonFinish;
  struct Case {
    const char* what;
    std::string stream;
    std::string kinds;
  };
  const Case cases[] = {
      {"a laser report, then an Epson report", laser + epson, "LE"},
      {"an Epson report, then a laser report", epson + laser, "EL"},
      {"a laser list of no maps", "\r\n   0 Maps\r\n" + kLaserFinish, "L"},
      {"an Epson list of no maps, then a laser report", kEpsonFinish + laser, "EL"},
      {"a laser catalogue of no maps", "\r\n\r\n   0 Maps\r\n" + kLaserReset + epson, "LE"},
      {"an Epson catalogue of no maps", "\r\n\r\n   0 Maps\r\n" + kEpsonFinish + laser, "EL"},
      {"bytes with no finish: as the printer before them", epson + "text", "EE"},
      {"bytes with no finish at the start: the laser printer", "text", "L"},
  };
  for (const Case& c : cases) EXPECT_EQ(kinds(split_jobs(c.stream, {})), c.kinds) << c.what;

  const std::string both = laser + epson;
  const std::vector<PrinterJob> jobs = split_jobs(both, {});
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].bytes, laser);
  EXPECT_EQ(jobs[1].bytes, epson);
  EXPECT_EQ(kinds(split_jobs(both, {Paper::kLetter, PrinterKind::kEpson})), "E");
}

TEST(Jobs, PagesOfBothPrintersInOrder) {
  const Printout out = read_printout(
      kLaserSetUp + "L\r\n" + kLaserFinish + kEpsonSetUp + "E\r\n" + kEpsonFinish + kEpsonFinish,
      {});
  // Three pages also show that a finish ejects its page once: the reset after the eject adds no
  // further sheet.
  ASSERT_EQ(out.pages.size(), 3u);
  EXPECT_EQ(out.pages[0].kind, PrinterKind::kLaser);
  EXPECT_EQ(out.pages[0].chars.at(0).code, 'L');
  EXPECT_EQ(out.pages[1].kind, PrinterKind::kEpson);
  EXPECT_EQ(out.pages[1].chars.at(0).code, 'E');
  EXPECT_TRUE(out.pages[2].chars.empty());  // a report of no maps: its form feed's blank page
}

TEST(PageText, LinesWithTheirBlanksAsUtf8) {
  // The two backspaces go from column 8 back to column 6, so "_" strikes over the "c". Two blanks
  // then lead from column 7 to column 9, where "x" lands. The text keeps the first strike, "c",
  // and byte 0x81 becomes a two-byte UTF-8 character.
  const Printout out = read_printout(kEpsonSetUp + "  Z\x81rich\b\b_  x\r\n\r\n3" + kEpsonFinish,
                                     {Paper::kLetter, PrinterKind::kEpson});
  ASSERT_EQ(out.pages.size(), 1u);
  const std::vector<TextLine> lines = page_text(out.pages[0], Paper::kLetter);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "  Z\xc3\xbcrich x");
  EXPECT_EQ(lines[0].baseline_pt, 43);
  EXPECT_EQ(lines[1].text, "3");
  // Two line ends of 9 pt below 43. The empty line between has no marks and so gives no TextLine.
  EXPECT_EQ(lines[1].baseline_pt, 61);
}

TEST(Title, FromTheReports) {
  struct Case {
    const char* fixture;
    const char* title;
  };
  const Case cases[] = {
      {"laser_number.prn", "Map list by Map Number"},
      {"laser_empty.prn", "Map list by Map Size"},
      {"laser_catalogue.prn", "Catalog of Kartolux maps by catagory"},
      {"epson_catalogue.prn", "Catalog of Kartolux maps by catagory"},
      {"epson_size.prn", "Map list"},  // too short for a page footer
      {"laser_list_then_catalogue.prn", "Map Title list and Catalog of Maps"},
      {"epson_empty.prn", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(read_printout(golden_file(c.fixture), {}).title, c.title) << c.fixture;
  EXPECT_EQ(
      read_printout("\r\n\r\n   0 Maps   Sorted by: Catalog of Maps\r\n" + kLaserReset, {}).title,
      "Catalog of Maps");
  EXPECT_EQ(read_printout(kEpsonFinish + golden_file("laser_number.prn"), {}).title,
            "Map list by Map Number");
}

TEST(Title, OfSeveralReports) {
  const auto titles = [](std::vector<std::string> first, std::size_t count) {
    return ReportTitles{std::move(first), count};
  };
  struct Case {
    ReportTitles titles;
    const char* title;
  };
  const Case cases[] = {
      {titles({}, 0), ""},
      {titles({"Map list by Map Number"}, 1), "Map list by Map Number"},
      {titles({"Map list by Map Number", "Catalog of Kartolux maps by catagory"}, 2),
       "Map Number list and Catalog of Maps"},
      {titles({"Map list by Map Size", "Map list", "Catalog of Maps"}, 3),
       "Map Size list, Map list and Catalog of Maps"},
      {titles({"Map list by Map Title", "Map list", "Map list"}, 738),
       "Map Title list and 737 more reports"},
  };
  for (const Case& c : cases) EXPECT_EQ(printout_title(c.titles), c.title) << c.title;
  // Reports appended to one file, each with its own.
  std::string appended;
  for (int i = 0; i < 5; ++i) appended += golden_file("laser_number.prn");
  EXPECT_EQ(read_printout(appended, {}).title, "Map Number list and 4 more reports");
}

// Pieces of any size give the pages and the jobs of the whole: sequences, titles and job kinds
// cut anywhere between two pieces.
TEST(Pieces, AnyCutGivesThePagesOfTheWhole) {
  const std::string streams[] = {
      golden_file("laser_list_then_catalogue.prn"),
      golden_file("epson_catalogue.prn") + golden_file("laser_empty.prn") +
          golden_file("epson_empty.prn"),
      "\x1b*b5W\x1b"
      "EEEEA\x1b(s12H\x1b&l8dB\x1b"
      "C\x00\x02"
      "C\x1bK\x02\x00"
      "EE"
      "\x1b"
      "D\x01\x02\x00"
      "D\x1b@",
  };
  for (const std::string& stream : streams) {
    const Printout whole = read_printout(stream, {});
    std::string whole_jobs;
    for (const PrinterJob& job : split_jobs(stream, {}))
      whole_jobs += std::to_string(job.bytes.size()) + " ";
    for (std::size_t piece : {1, 2, 3, 7, 64}) {
      Printout cut{whole.paper, {}, ""};
      std::string jobs;
      StreamReader reader(
          {}, [&](Page&& page) { cut.pages.push_back(std::move(page)); },
          [&](PrinterKind, std::size_t bytes) { jobs += std::to_string(bytes) + " "; });
      for (std::size_t at = 0; at < stream.size(); at += piece)
        reader.read(std::string_view(stream).substr(at, piece));
      reader.finish();
      EXPECT_EQ(marks(cut), marks(whole)) << "pieces of " << piece;
      EXPECT_EQ(jobs, whole_jobs) << "pieces of " << piece;
      EXPECT_EQ(printout_title(reader.titles()), whole.title) << "pieces of " << piece;
    }
  }
}

// The header on line 1 and the footer on line 79, at the printer's positions.
TEST(RealStreams, LinesWhereThePrinterPutsThem) {
  struct Case {
    const char* fixture;
    Paper paper;
    std::size_t pages;
    double first_baseline;
    double column0;
    double pitch;
  };
  const Case cases[] = {
      {"laser_number.prn", Paper::kLetter, 1, 42.75, 18, 4.32},
      {"laser_number.prn", Paper::kA4, 1, 42.75, 17.04, 4.32},
      {"laser_catalogue.prn", Paper::kLetter, 1, 42.75, 18, 4.32},
      {"laser_list_then_catalogue.prn", Paper::kLetter, 2, 42.75, 18, 4.32},
      {"epson_size.prn", Paper::kLetter, 1, 43, 18, 4.2},
      {"epson_catalogue.prn", Paper::kA4, 1, 43, 18, 4.2},
  };
  for (const Case& c : cases) {
    const Printout out = read_printout(golden_file(c.fixture), {c.paper, std::nullopt});
    ASSERT_EQ(out.pages.size(), c.pages) << c.fixture;
    const std::vector<TextLine> lines = page_text(out.pages[0], c.paper);
    ASSERT_FALSE(lines.empty()) << c.fixture;
    EXPECT_NEAR(lines[0].baseline_pt, c.first_baseline, 1e-9) << c.fixture;
    const PrintedChar& first = out.pages[0].chars.at(0);
    EXPECT_NEAR(first.pitch_pt, c.pitch, 1e-9) << c.fixture;
    EXPECT_NEAR(first.left_pt, c.column0 + c.pitch * (lines[0].text.find_first_not_of(' ')), 1e-9)
        << c.fixture;
  }
  const Printout list = read_printout(golden_file("laser_number.prn"), {});
  const std::vector<TextLine> lines = page_text(list.pages.at(0), Paper::kLetter);
  EXPECT_EQ(lines.front().text.substr(0, 22), "             Cnt MapNo");
  EXPECT_EQ(list.pages[0].chars.front().left_pt, 18 + 4.32 * 13);
  EXPECT_NEAR(lines.back().baseline_pt, 36 + 9 * 78.75, 1e-9);
  EXPECT_EQ(lines.back().text.substr(0, 9), "   6 Maps");
}

// A list as the report writes it to a printer: 75 maps a page under the header, each page closed
// by its footer; on the laser printer the last page is filled out to the footer's line.
std::string list_report(bool laser, int maps) {
  const std::string header = "             Cnt MapNo   N-S";
  const std::string eject = laser ? golden_sequences().laser_page_eject : "\f";
  const auto footer = [](int page) {
    return "   900 Maps  Page " + std::to_string(page) + " \r\n";
  };
  std::string s = (laser ? kLaserSetUp : kEpsonSetUp) + header + "\r\n\r\n";
  for (int k = 1; k <= maps; ++k) {
    s += "  " + std::to_string(k) + "\r\n";
    if (k % 75 == 0) s += "\r\n" + footer(k / 75) + eject + header + "\r\n\r\n";
  }
  if (!laser) return s + kEpsonFinish;
  for (int fill = maps % 75 == 0 ? 1 : 76 - maps % 75; fill > 0; --fill) s += "\r\n";
  return s + footer(maps / 75 + 1) + kLaserFinish;
}

// A catalogue sends no page ejects: the laser printer breaks it after its text length.
std::string catalogue_report(int lines) {
  std::string s = kLaserSetUp + "    Catalog of maps\r\n";
  for (int n = 2; n <= lines; ++n) s += std::to_string(n) + "\r\n";
  return s + kLaserReset;
}

TEST(RealStreams, PagesOfLongReports) {
  struct Case {
    const char* what;
    std::string stream;
    Paper paper;
    std::vector<std::string> first_lines;  // of each page, at line 1
    double line1_baseline;
    double footer_baseline;  // of every page with a footer
  };
  const std::string laser_list = list_report(true, 700);
  // 700 maps make nine full pages and one of 25.
  std::vector<std::string> headers(10, "             Cnt MapNo   N-S");
  const Case cases[] = {
      {"laser list, Letter", laser_list, Paper::kLetter, headers, 42.75, 36 + 9 * 78.75},
      {"laser list, A4", laser_list, Paper::kA4, headers, 42.75, 36 + 9 * 78.75},
      {"Epson list: the last sheet holds only the header", list_report(false, 150), Paper::kLetter,
       std::vector<std::string>(3, headers[0]), 43, 43 + 9 * 78},
      {"laser catalogue, Letter",
       catalogue_report(200),
       Paper::kLetter,
       {"    Catalog of maps", "81", "161"},
       42.75,
       0},
      {"laser catalogue, A4",
       catalogue_report(200),
       Paper::kA4,
       {"    Catalog of maps", "86", "171"},
       42.75,
       0},
  };
  for (const Case& c : cases) {
    const Printout out = read_printout(c.stream, {c.paper, std::nullopt});
    ASSERT_EQ(out.pages.size(), c.first_lines.size()) << c.what;
    for (std::size_t p = 0; p < out.pages.size(); ++p) {
      const std::vector<TextLine> lines = page_text(out.pages[p], c.paper);
      ASSERT_FALSE(lines.empty()) << c.what;
      EXPECT_EQ(lines.front().text, c.first_lines[p]) << c.what << ", page " << p + 1;
      EXPECT_EQ(lines.front().baseline_pt, c.line1_baseline) << c.what << ", page " << p + 1;
      // Zero stands for a report without footers. A page with a single line is the Epson list's
      // last sheet, which has only its header.
      if (c.footer_baseline == 0 || lines.size() == 1) continue;
      EXPECT_EQ(lines.back().baseline_pt, c.footer_baseline) << c.what << ", page " << p + 1;
      // The blank that footer() writes after the page number leaves no mark, so it is absent here.
      EXPECT_EQ(lines.back().text, "   900 Maps  Page " + std::to_string(p + 1)) << c.what;
    }
  }
}

}  // namespace
}  // namespace ktx
