// Fuzz target: arbitrary bytes as the map index, listed in every sort order to every destination
// through the whole report loop, with the outputs checked against what any index must give.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "basic/run_error.h"
#include "mapindex/map_index.h"
#include "printer/printer_device.h"
#include "report/output_channel.h"
#include "report/report.h"
#include "report/run_state.h"
#include "tests/testing/fake_host.h"
#include "tests/testing/scratch.h"

namespace {

using namespace ktx;

// 800 records: past the report limit, and still quick for one input.
constexpr std::size_t kMaxInput = kHeaderSize + kRecordSize * 800;

// Made once for the whole run, removed at its end.
const std::string& scratch_dir() {
  static const ScratchDir dir;
  return dir.path();
}

void fail(const char* what, SortOption sort, Destination destination) {
  std::fprintf(stderr, "fuzz_report: %s (sort option %d, destination %d)\n", what, menu_key(sort),
               menu_key(destination));
  std::abort();
}

void write_file(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::size_t count_of(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

bool starts_with(const std::string& s, std::string_view p) {
  return s.compare(0, p.size(), p) == 0;
}
bool ends_with(const std::string& s, std::string_view p) {
  return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

std::int16_t header_count(const std::uint8_t* data, std::size_t size) {
  const unsigned lo = size > 1 ? data[1] : 0, hi = size > 2 ? data[2] : 0;
  return static_cast<std::int16_t>(lo | (hi << 8));
}

// Checks what every report of this index must show, whatever its records hold.
void check_output(const RunState& rs, const std::string& out, const std::uint8_t* data,
                  std::size_t size) {
  const SortOption sort = rs.sort_option;
  const Destination dest = rs.destination;
  const int listed = std::min<int>(std::max<int>(rs.map_count, 0), kReportLimit);
  const DeviceSequences seq = device_sequences(dest);
  if (!ends_with(out, seq.finish)) fail("output does not end with the finish sequence", sort, dest);
  if (listed > 0 && !starts_with(out, seq.setup))
    fail("output does not start with the set-up sequence", sort, dest);
  if (dest != Destination::kDisk || sort == SortOption::kCatalogue) return;

  // Only titles and resolution letters can hold line ends of their own.
  bool stray_line_ends = false;
  for (std::size_t i = 0; i < size; ++i) stray_line_ends |= data[i] == '\r' || data[i] == '\n';
  if (listed == 0) {
    if (!out.empty()) fail("an empty listing wrote to the disk file", sort, dest);
  } else if (!starts_with(out, std::string(kListHeader.substr(kDiskFileCut)) + "\r\n\r\n")) {
    fail("the disk file does not start with the header", sort, dest);
  } else if (!stray_line_ends && count_of(out, "\r\n") != static_cast<std::size_t>(listed) + 2) {
    fail("the disk file does not hold one line per listed map", sort, dest);
  }
}

void run_one(const std::uint8_t* data, std::size_t size, SortOption sort, Destination destination,
             int& printer_column) {
  FakeHost host;
  Console con;
  con.host = &host;
  RunState rs;
  rs.install_dir = scratch_dir() + "\\";
  rs.index_name = "KTXMAPDB.BIN";
  rs.printer.target = scratch_dir() + "/lpt1.prn";
  rs.printer.named = true;
  static const FrozenWallClock clock({1999, 12, 31, 23, 59, 59, 50});
  rs.clock = &clock;
  rs.sort_option = sort;
  rs.destination = destination;
  rs.printer_column = printer_column;
  const std::string out_path =
      scratch_dir() + (destination == Destination::kDisk ? "/KTXLST.TXT" : "/lpt1.prn");
  std::ofstream(out_path, std::ios::trunc).close();  // the printer file is appended to

  try {
    Waiter waiter;
    PrinterDevice printer(waiter, rs.printer);
    OutputChannel ch(rs.printer_column, waiter, printer, rs.drives);
    run_report(con, rs, ch);
    ch.close();
  } catch (const RunError& e) {
    // Reads past the end give zeros and writes go to a scratch directory: nothing may fail.
    std::fprintf(stderr, "fuzz_report: run error %d at %04x (errno %d)\n", e.code,
                 static_cast<unsigned>(e.op), e.host_error);
    fail("a report raised a run error", sort, destination);
  }
  printer_column = rs.printer_column;

  if (rs.map_count != header_count(data, size))
    fail("map count is not the header's", sort, destination);
  if (rs.display_class != display_class_name(size > 0 ? data[0] : 0))
    fail("display class is not the header's", sort, destination);
  const double records = std::nearbyint((static_cast<double>(size) - 3) / 62);
  const bool mismatch = records != rs.map_count;
  if (host.stdout_bytes != (mismatch ? "\a" : ""))
    fail("not exactly one beep on a count mismatch, and none otherwise", sort, destination);
  if (con.row < 1 || con.row > kScreenRows || con.col < 1 || con.col > kScreenColumns + 1)
    fail("cursor left the screen", sort, destination);
  check_output(rs, read_file(out_path), data, size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return -1;  // not worth adding to the corpus
  write_file(scratch_dir() + "/KTXMAPDB.BIN", data, size);
  int printer_column = 0;  // the device column lives for the run: carried across the reports
  for (SortOption sort :
       {SortOption::kSize, SortOption::kNumber, SortOption::kTitle, SortOption::kCatalogue})
    for (Destination destination : {Destination::kLaser, Destination::kEpson, Destination::kDisk})
      run_one(data, size, sort, destination, printer_column);
  return 0;
}
