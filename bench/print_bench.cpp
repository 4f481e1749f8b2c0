// Micro-benchmarks of the print service: a map list line, a catalogue entry and a page footer,
// each formatted the way a report writes it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "format/print.h"
#include "mapindex/map_index.h"
#include "printer/printer_device.h"
#include "report/catalogue.h"
#include "report/progress.h"
#include "report/report.h"
#include "tests/testing/memory_channel.h"

namespace ktx {
namespace {

MapEntry sample_entry() {
  MapEntry e;
  e.map_number = 3107;
  e.extent[0] = 61.25f;
  e.extent[1] = 48.5f;
  e.extent[2] = -131.75f;
  e.extent[3] = 12.12f;  // not exact in single precision: a full 16-digit form
  e.north_south_km = 5388;
  e.projection_code = 2;
  e.projection_name = projection_name(2);
  e.resolution = 'M';
  e.title = "Map title 0301       ";
  e.centre_lat = 45.12f;
  e.centre_lon = -179.98f;
  return e;
}

void BM_ListLine(benchmark::State& state) {
  MemoryChannel t;
  const MapEntry e = sample_entry();
  // As a report does: the templates parsed once, every line filled from them.
  ListLineFormat format = list_line_format(kListLineTemplate.substr(kDiskFileCut));
  int k = 0;
  for (auto _ : state) {
    t.bytes.clear();  // keeps the buffer from growing over millions of iterations
    t.col = 0;
    write_list_line(t, format, k, e);
    k = (k + 1) % kReportLimit;
    benchmark::DoNotOptimize(t.bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * 107);
}
BENCHMARK(BM_ListLine);

// The digit field alone, on the values of a list line: whole numbers and fractions.
void BM_DigitField(benchmark::State& state) {
  const float values[] = {3107.0f, 5388.0f, 45.12f, -179.98f, 61.25f, 48.5f, -131.75f, 12.12f};
  for (auto _ : state) {
    for (float v : values) benchmark::DoNotOptimize(digit_field_text(4, 2, true, v));
  }
  state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_DigitField);

// The progress rows redrawn before every map, on a screen model with no terminal behind it.
void BM_ProgressUpdate(benchmark::State& state) {
  Console con;
  int k = 0;
  for (auto _ : state) {
    update_progress(con, k, kReportLimit);
    k = (k + 1) % kReportLimit;
  }
}
BENCHMARK(BM_ProgressUpdate);

// The catalogue entry and the page footer go through the real report functions, so they need
// an open output channel: a disk-file channel whose KTXLST.TXT is /dev/null.
class NullChannel {
 public:
  NullChannel() : printer_(waiter_, PrinterSettings{}), ch_(device_column_, waiter_, printer_) {
    char dir_template[] = "/tmp/ktx_bench_XXXXXX";
    dir_ = mkdtemp(dir_template) ? dir_template : "";
    if (dir_.empty()) std::abort();
    std::filesystem::create_symlink("/dev/null", dir_ + "/KTXLST.TXT");
    out_ = &ch_.open(Destination::kDisk, dir_ + "/");
  }
  ~NullChannel() {
    ch_.close();
    std::filesystem::remove_all(dir_);
  }
  ReportOutput& channel() { return *out_; }

 private:
  int device_column_ = 0;
  std::string dir_;
  Waiter waiter_;
  PrinterDevice printer_;  // never opened: the reports here go to the disk file
  OutputChannel ch_;
  ReportOutput* out_ = nullptr;
};

void BM_CatalogueEntry(benchmark::State& state) {
  NullChannel null;
  MapEntry e = sample_entry();
  CatalogueState cat = start_catalogue();
  cat.scan_start = 10001;  // past every category: entries only, four to a line
  int n = 0;
  for (auto _ : state) {
    e.map_number = static_cast<std::uint16_t>(10001 + n);
    n = (n + 1) % 50000;
    write_catalogue_entry(null.channel(), cat, e);
    cat.scan_start = 10001;
  }
}
BENCHMARK(BM_CatalogueEntry);

void BM_PageFooter(benchmark::State& state) {
  NullChannel null;
  const FrozenWallClock clock({2026, 12, 23, 10, 0, 0, 0});  // no clock reads in the figure
  RunState rs;
  rs.clock = &clock;
  rs.index_name = "KTXMAPDB.BIN";
  rs.sort_option = SortOption::kNumber;
  rs.display_class = "VGA";
  rs.map_count = 700;
  int page = 1;
  for (auto _ : state) {
    write_page_footer(null.channel(), rs, page);
    page = page % 10 + 1;
  }
}
BENCHMARK(BM_PageFooter);

}  // namespace
}  // namespace ktx

BENCHMARK_MAIN();
