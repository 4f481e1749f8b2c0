// The catalogue report: headings due by map number, entries four to a line, the summary line.
#include "report/catalogue.h"

#include "report/menu_text.h"
#include "report/report.h"

namespace ktx {

namespace {

struct Category {
  int map_number;
  std::string_view heading;
};

constexpr Category kCategories[] = {
    {1, "World and Regional maps"},
    {100, "North American maps"},
    {300, "Central and South American maps"},
    {400, "European maps"},
    {600, "Asian maps"},
    {700, "Middle East maps"},
    {800, "African maps"},
    {900, "Pacific maps"},
    {1000, "Other resolution maps"},
    {2000, "Polar or other large area non-rectangular projection maps"},
    {2500, "OrthoGraphic maps"},
    {3000, "U.S. Small area city maps"},
    {3100, "Non-U.S. Small area city maps"},
    {4000, "Special maps"},
    {6000, "Super VGA maps"},
    {7000, "Various EGA maps"},
    {9000, "Equidistant-Azimuthal (Great Circle) maps"},
    {10000, "Other maps"},
};

}  // namespace

CatalogueState start_catalogue() { return {}; }

void write_catalogue_title(PrintTarget& ch) {
  // Four empty items, each moving to the next print zone counted from the device column.
  PrintStatement st = begin_print(&ch);
  for (int i = 0; i < 4; ++i) print_text(st, "", Sep::kComma);
  print_text(st, kCatalogueTitle, Sep::kEnd);
  print_line(ch, "");
}

void write_catalogue_entry(PrintTarget& ch, CatalogueState& cat, const MapEntry& entry) {
  const int n = entry.map_number;
  // The scan visits only the table's numbers between the scan start and n: the same headings,
  // in the same order, as examining every number in turn.
  for (const Category& c : kCategories) {
    if (c.map_number < cat.scan_start || c.map_number > n) continue;
    if (c.map_number == 1) {
      print_line(ch, c.heading);  // at the current position: no line end or blank line before it
    } else {
      if (cat.entry_count != 0) print_line(ch, "");
      print_line(ch, "");
      print_line(ch, c.heading);
    }
    cat.entry_count = 0;
  }
  cat.scan_start = n + 1;  // also when n lies below it: an out-of-order number

  PrintStatement st = begin_print(&ch);
  attach_template(st, kCatalogueEntryTemplate);
  print_number(st, static_cast<float>(n), Sep::kSemicolon);
  print_text(st, entry.title, Sep::kSemicolon);
  end_statement(st);
  if (++cat.entry_count == 4) {
    print_line(ch, "");
    cat.entry_count = 0;
  }
}

void write_summary_line(PrintTarget& ch, const RunState& rs) {
  // The first line end finishes a pending line of entries, or is a blank line.
  print_line(ch, "");
  print_line(ch, "");
  PrintStatement st = begin_print(&ch);
  print_count_class_and_clock(st, rs);
  print_text(st, "  Index File: " + rs.index_name, Sep::kComma);
  print_text(st, "Sorted by:", Sep::kSemicolon);
  print_text(st, entry_from(sort_entry(SortOption::kCatalogue), 4), Sep::kEnd);
}

}  // namespace ktx
