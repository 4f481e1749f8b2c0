// The report cycle: sort menu, output menu, confirmation, report, close, another report; and the
// exit sequence that ends the dialogue.
#include "ktxlst/report_cycle.h"

#include "basic/run_error.h"
#include "console/keyboard.h"
#include "console/screen_print.h"
#include "ktxlst/startup.h"
#include "platform/program_end.h"
#include "printer/printer_device.h"
#include "report/menu_text.h"
#include "report/output_channel.h"
#include "report/report.h"

namespace ktx {

namespace {

SortOption choose_sort_option(Console& con) {
  clear_screen(con);
  print_at(con, 8, 25, "Select Sort Option:");
  for (int i = 1; i <= 4; ++i) print_at(con, 8 + 2 * i, 25, kSortEntries[i - 1]);
  for (;;) {
    // Keys other than 1-4 are taken and ignored, with no sound.
    if (const auto sort = sort_option_for_key(numeric_value(wait_keyboard(con)))) return *sort;
  }
}

int choose_output_key(Console& con) {
  clear_screen(con);
  print_at(con, 8, 25, "Select Output Destination:");
  for (int d = 2; d <= 4; ++d) print_at(con, 8 + 2 * d, 25, kOutputEntries[d - 2]);
  return numeric_value(wait_keyboard(con));
}

void show_confirmation(Console& con, const RunState& rs) {
  clear_screen(con);
  print_at(con, 10, 25, "Your Selections Are:");
  print_at(con, 12, 25,
           "Sort Maps by:   " + std::string(entry_from(sort_entry(rs.sort_option), 3)));
  print_at(con, 14, 25,
           "Output Maps to: " + std::string(entry_from(output_entry(rs.destination), 3)));
  show_please_wait(con, 18);
}

bool another_report(Console& con) {
  set_colours(con, kYellow, kBlue);
  clear_screen(con);
  print_at(con, 14, 25, "Do you want another report? (Y/N)");
  beep(con);
  for (;;) {
    const std::string key = upper_case(wait_keyboard(con));
    if (key == "Y") return true;
    if (key == "N") return false;
  }
}

}  // namespace

void exit_sequence(Console& con) {
  set_colours(con, kLightGrey, kBlack);
  clear_screen(con);
  throw ProgramEnd{0};
}

void run_report_cycle(Console& con, RunState& rs, Waiter& waiter,
                      void (*after_report)(const RunState&)) {
  PrinterDevice printer(waiter, rs.printer);
  OutputChannel channel(rs.printer_column, waiter, printer, rs.drives);
  for (;;) {
    rs.sort_option = choose_sort_option(con);
    const int key = choose_output_key(con);
    bool reported = false;
    const std::optional<Destination> destination = destination_for_key(key);
    if (key == 1 && rs.sort_option == SortOption::kCatalogue) {
      // The catalogue with key 1 skips the report: nothing is opened.
    } else if (destination) {
      rs.destination = *destination;
      show_confirmation(con, rs);
      try {
        run_report(con, rs, channel);
      } catch (const ProgramEnd& end) {
        // The keyboard input ran out mid-report: a normal end, so what was written is handed
        // to the printer as at the end of a report (a signal's end abandons it instead).
        if (end.exit_status == 0) channel.close();
        throw;
      }
      reported = true;
    } else {
      exit_sequence(con);
    }
    channel.close();
    if (reported && after_report) after_report(rs);
    if (!another_report(con)) exit_sequence(con);
  }
}

}  // namespace ktx
