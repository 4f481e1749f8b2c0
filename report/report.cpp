// The report loop shared by both report kinds, and the map list with its printed pages.
#include "report/report.h"

#include "console/keyboard.h"
#include "console/screen_print.h"
#include "mapindex/index_file.h"
#include "platform/program_end.h"
#include "report/catalogue.h"
#include "report/clock_text.h"
#include "report/menu_text.h"
#include "report/progress.h"
#include "terminal/console_host.h"

namespace ktx {

namespace {

constexpr char kEsc = 27;

}  // namespace

void print_map_count(PrintStatement& st, std::int16_t map_count) {
  // Counts of 1000 or more (or -1000 or less) have no blanks before them and push " Maps" right
  // by the extra characters; the next print zone still puts the rest of the line in place.
  const std::string count = number_text(map_count);
  const std::size_t blanks = count.size() < 4 ? 4 - count.size() : 0;
  print_text(st, std::string(blanks, ' '), Sep::kSemicolon);
  print_text(st, count, Sep::kSemicolon);
}

void print_count_class_and_clock(PrintStatement& st, const RunState& rs) {
  print_map_count(st, rs.map_count);
  print_text(st, " Maps", Sep::kComma);
  print_text(st, rs.display_class, Sep::kComma);
  // The clock is read anew for the date and again for the time, as DATE$ and TIME$ are.
  print_text(st, date_text(rs.clock->now()), Sep::kComma);
  print_text(st, time_text(rs.clock->now()), Sep::kComma);
}

void write_page_footer(PrintTarget& ch, const RunState& rs, int page) {
  PrintStatement st = begin_print(&ch);
  print_count_class_and_clock(st, rs);
  print_text(st, "Page", Sep::kSemicolon);
  print_integer(st, static_cast<std::int16_t>(page), Sep::kComma);
  print_text(st, "Index File: " + rs.index_name, Sep::kComma);
  print_text(st, "Sorted by:", Sep::kSemicolon);
  print_text(st, entry_from(sort_entry(rs.sort_option), 4), Sep::kEnd);
}

namespace {

// Esc stops a report also while it waits for its output, for as long as the report runs.
class EscStopsOutputWaits {
 public:
  explicit EscStopsOutputWaits(Console& con) : con_(con) {
    if (con_.host) con_.host->set_esc_stops_output_waits(true);
  }
  ~EscStopsOutputWaits() {
    if (con_.host) con_.host->set_esc_stops_output_waits(false);
  }
  EscStopsOutputWaits(const EscStopsOutputWaits&) = delete;
  EscStopsOutputWaits& operator=(const EscStopsOutputWaits&) = delete;

 private:
  Console& con_;
};

void list_maps(Console& con, RunState& rs, OutputChannel& ch);

}  // namespace

void run_report(Console& con, RunState& rs, OutputChannel& ch) {
  EscStopsOutputWaits esc(con);
  try {
    list_maps(con, rs, ch);
    // Handed over here, so that Esc can stop this wait too.
    ch.close();
  } catch (const OutputStopped&) {
    // The output took nothing and Esc was pressed: nothing more is written or waited for.
    ch.abandon();
  }
}

namespace {

void list_maps(Console& con, RunState& rs, OutputChannel& ch) {
  rs.maps_listed = 0;
  IndexFile file = IndexFile::open(rs.install_dir + rs.index_name, rs.drives);
  const MapIndex index = read_index(file);
  // The only sign of a damaged index; the reports still list the header's count.
  if (index.count_mismatch) beep(con);
  rs.display_class = index.header.display_class;
  rs.map_count = index.header.map_count;
  ReportOutput& out = ch.open(rs.destination, rs.install_dir);

  const bool catalogue = rs.sort_option == SortOption::kCatalogue;
  const bool paged = !catalogue && is_printer(rs.destination);
  const MapOrder order = index_order(rs.sort_option);
  const std::size_t cut = rs.destination == Destination::kDisk ? kDiskFileCut : 0;
  const std::string_view header = kListHeader.substr(cut);
  ListLineFormat line_format = list_line_format(kListLineTemplate.substr(cut));
  CatalogueState cat = start_catalogue();

  ProgressDisplay progress;
  int listed = 0;
  for (int k = 0; k < index.header.map_count; ++k) {
    update_progress(con, progress, k, index.header.map_count);
    const MapEntry entry = map_entry_at(file, k, order);
    if (k == 0) {
      write_device_setup(out);
      print_at(con, 20, 25, "Printing Sorted Map List...");
      if (catalogue) {
        write_catalogue_title(out);
      } else {
        print_line(out, header);
        print_line(out, "");
      }
    }
    if (catalogue) {
      write_catalogue_entry(out, cat, entry);
    } else {
      write_list_line(out, line_format, k, entry);
    }
    listed = k + 1;
    rs.maps_listed = listed;  // as far as it went, should the output stop it
    if (paged && listed % kMapsPerPage == 0) {
      print_line(out, "");
      write_page_footer(out, rs, listed / kMapsPerPage);
      write_page_eject(out);
      print_line(out, header);
      print_line(out, "");
    }
    // One pending key is taken on every pass, whatever it is.
    const std::string key = poll_keyboard(con);
    if (key == std::string(1, kEsc) || listed == kReportLimit) break;
  }
  show_screen_now(con);  // the count and bar where the report ended, not a frame before
  file.close();
  rs.maps_listed = listed;

  if (paged && rs.destination == Destination::kLaser) {
    // Fill lines bring the footer to the line it has on a full page.
    int fill = 1;
    while ((listed - 1 + fill) % kMapsPerPage != 0) ++fill;
    for (int i = 0; i < fill; ++i) print_line(out, "");
    write_page_footer(out, rs, listed / kMapsPerPage + 1);
    write_page_eject(out);
  }
  if (catalogue) write_summary_line(out, rs);
  write_device_finish(out);
}

}  // namespace

}  // namespace ktx
