// The verbs of ktxidx's command line: one row each, from which dispatch, --help and the usage
// message are made.
#include "ktxidx/verbs.h"

#include <algorithm>
#include <vector>

#include "ktxidx/covering.h"
#include "ktxidx/exports.h"
#include "ktxidx/index_verbs.h"
#include "mapindex/map_index.h"

namespace ktx {
namespace {

constexpr Verb kVerbs[] = {
    {"dump", "FILE", "FILE", VerbKind::kOneOperand,
     R"(prints the index FILE as CSV in UTF-8 on standard output: its header
       as '#' lines, then the column header and one row per record in stored
       order, each as the report reads it (extents and centre longitude above
       180 already folded), with both order columns. A damaged file is dumped
       as far as it goes; bytes past its end read as zero; one longer than
       the reports count (32767 records) as far as its header's map count.
       FILE may be an installation directory, as below; - is standard input.
)",
     &run_dump},
    {"build", "CSV FILE", "CSV FILE", VerbKind::kTwoOperands,
     R"(writes the index FILE from the CSV of maps. Nothing is written unless
       the whole CSV is sound: a fault is reported with its line number (and
       column) and FILE is left as it was. CSV - is standard input, FILE -
       standard output; a device or FIFO as FILE is written directly
       (/dev/null checks a CSV).
)",
     &run_build},
    {"geojson", "FILE [--sort size|number|title] [-o OUT]\n[--url-template FIELD=PATTERN]...",
     "FILE", VerbKind::kOwnOptions,
     R"(writes the maps as a GeoJSON FeatureCollection (RFC 7946, with the
       OpenIndexMaps property names), one Feature per map, in stored order
       or by --sort through the order columns; a box across the antimeridian
       is two polygons. --url-template gives each map a link: FIELD is
       websiteUrl, thumbUrl, iiifUrl or downloadUrl, and {mapNumber},
       {record}, {title} and {label} in PATTERN are the map's (the title and
       label percent-encoded as UTF-8), as in
       websiteUrl=https://example.org/maps/{mapNumber}; with any link,
       available is true.
)",
     &run_export<ExportVerb::kGeojson>},
    {"kml", "FILE [--sort size|number|title] [-o OUT]\n[--url-template FIELD=PATTERN]...", "FILE",
     VerbKind::kOwnOptions,
     R"(writes the maps as a KML 2.2 document, one Placemark per map, styled
       by resolution letter, with the GeoJSON's properties and links as typed
       data (a Schema); the maps of the whole world in a folder hidden at
       first, so that a globe shows the maps under them.
)",
     &run_export<ExportVerb::kKml>},
    {"picture",
     "FILE -o OUT.png|OUT.svg|OUT.pdf [--width PIXELS]\n[--region WEST,SOUTH,EAST,NORTH] "
     "[--paper letter|a4]",
     "FILE -o OUT", VerbKind::kOwnOptions,
     R"(draws where the maps lie on a world map: PNG, SVG or PDF by the
       extension of OUT, 1600 pixels wide unless --width says (200-8000);
       --region zooms to a box of the world, e.g. -15,35,35,72 for Europe
       (WEST above EAST crosses 180). The land and borders are Natural
       Earth's at 1:110m, 1:50m or 1:10m as the scale needs, with the places
       of the gazetteer by size. A PDF is one page of the paper --paper
       names, else PAPERSIZE's, PAPERCONF's or /etc/papersize's as for ktxpdf
       (letter unless a4), upright for a picture taller than wide, its map
       numbers 6 pt at least.
)",
     &run_export<ExportVerb::kPicture>},
    {"html", "FILE [--sort size|number|title] [--places N] [-o OUT]", "FILE",
     VerbKind::kOwnOptions,
     R"(writes one self-contained web page (nothing fetched, opens offline):
       the table of maps in the list report's columns, rows first in stored
       order or by --sort, beside the coverage map. Headers sort, a search
       box filters by title or map number and finds coordinates and the
       places of the gazetteer (up to --places N of them, largest first, in
       and about the maps' extent: 1000 unless N says, 0 for none); a row
       and its box point at each other; without JavaScript the page still
       shows the table and the map (past 5000 maps, the boxes merged per
       grid cell and the maps as the list report's lines, as covering
       lists them). The CSV it downloads is dump's, which build takes back.
)",
     &run_export<ExportVerb::kHtml>},
    {"covering",
     "FILE --at PLACE | --place NAME | --box W,S,E,N\n"
     "[--sort size|number|title] [--csv]",
     "FILE", VerbKind::kOwnOptions,
     R"(lists the maps that cover a point, as list report lines (in UTF-8,
       without the printers' first blanks), smallest first (area on the
       sphere, then map number) or in --sort's order; --csv gives dump's
       column header and rows instead. A map covers a point on its edge, and
       across 180 as its box is written. --at takes latitude and longitude
       as people write them: 48.85,2.35 or '48.85 2.35' (latitude first),
       48.85N,2.35E or 2.35E,48.85N, "48°51'N 2°21'E", '48 51 N 2 21 E'; S
       and W or a minus go south and west. --place names a place of the
       gazetteer (share/ktxlst/places.tsv: GeoNames' places of 10,000 people
       or more): a name that places in several countries share asks for the
       country, as --place 'Paris, FR'. --box WEST,SOUTH,EAST,NORTH lists the
       maps that meet a box (WEST above EAST crosses 180). Status 0 when
       some map covers it, 1 when none does, 2 on a usage error or any
       failure (as grep).
)",
     &run_covering},
};

constexpr std::string_view kGeneralUsage = "--help | --version";

// After the verbs that read their own options: what their FILE and output are.
constexpr std::string_view kExportFiles =
    R"(  FILE is an index file or an installation directory (its KTXMAPDB.BIN, or
  KTXWMPDB.BIN when windir holds anything but blanks). The maps are the
  header's count of them, as the reports list them without their 700-map
  stop; those without a usable extent (a latitude beyond 90, north below
  south, a longitude beyond 180, no width or height) are left out and
  counted on standard error. FILE - is standard input. Output goes to
  standard output, or to OUT, which is written whole or not at all. Every
  file named is a host path, taken as it is written.
)";

// The rest of --help, after the verbs: the CSV's columns up to the projection's, which the
// projection table names, and the rest.
constexpr std::string_view kHelpTopics = R"(
CSV of maps
  UTF-8 text; a byte order mark at the start is skipped. Lines starting with
  '#' are comments of any characters, except one optional '#display_class,CODE'
  before the maps (0 EGA, 64 VGA, 65 SVGA; 64 when absent; a name after the
  code is ignored). Empty lines are skipped. The first other line is the column
  header, all on one line:
    map_number,max_lat,min_lat,min_lon,max_lon,north_south_km,
    projection,resolution,title,centre_lat,centre_lon
  optionally followed by ',number_order,title_order' as a dump writes it;
  those two columns are recomputed, so a row may leave them out or empty.
  map_number, north_south_km  0-65535
)";
constexpr std::string_view kHelpTopicsAfterProjection =
    R"(  max_lat .. max_lon          degrees as single-precision numbers
  resolution                  exactly one character
  title                       up to 21 characters, padded with blanks
  centre_lat                  degrees in hundredths (a 16-bit count of 1/100)
  centre_lon                  degrees in fiftieths (a 16-bit count of 1/50)
  Values are given as the report shows them: a value above 180 is stored 360
  higher so that the reader's fold brings it back; a value that cannot be
  read back exactly is refused. Fields are never trimmed. A field starting
  with '"' runs to the closing quote ('""' is one quote).
  Resolution and title are code page 437 text: a character is stored as its
  byte 0x20-0x7E or 0x80-0xFE (u-umlaut as 0x81); one that has no such byte
  is an error. The other bytes are control codes on the printers (0xFF a
  blank), given as '\xHH'; '\\' is a backslash. A dump writes them so.

Stored order and the order columns
  Records are stored in the order of the CSV rows; that is the Map Size
  listing, so give the maps in that order. The map-number order column
  follows ascending map numbers, the title order column the 21 stored title
  bytes compared as unsigned bytes (code page order, so upper case before
  lower case, blanks before letters); ties keep stored order.

Exit status: 0 done, 1 a failure (nothing written), 2 a usage error; covering
  as above.
)";

constexpr std::size_t kColumns = 80;
// Where the lines after a usage message's first start.
constexpr std::string_view kUsageIndent = "       ";
// A verb's paragraph starts after this many columns, or two blanks after a longer name.
constexpr std::size_t kHelpIndent = 7;

// The projection column's row: each code the table names with its name, wrapped under the
// column's text, so that a CSV written by hand needs no guess.
std::string projection_help() {
  constexpr std::string_view kLead = "  projection                  ";
  std::vector<std::string> items = {"code", "0-255:"};
  const int count = named_projection_count();
  std::string name;
  for (int code = 0; code < count; ++code) {
    name = projection_name(static_cast<std::uint8_t>(code));
    name.erase(name.find_last_not_of(' ') + 1);
    items.push_back(std::to_string(code) + " " + name + (code + 1 < count ? "," : ";"));
  }
  for (const char* word : {"codes", "past", "them", "are"}) items.emplace_back(word);
  items.push_back(name + " too");
  std::string text(kLead);
  std::size_t line_start = 0;
  bool first = true;
  for (const std::string& item : items) {
    if (!first && text.size() - line_start + 1 + item.size() > kColumns) {
      text += '\n';
      line_start = text.size();
      text += std::string(kLead.size(), ' ');
      first = true;
    }
    text += (first ? "" : " ") + item;
    first = false;
  }
  return text + '\n';
}

}  // namespace

std::string help_text() {
  std::string text;
  for (const Verb& verb : kVerbs) {
    text += text.empty() ? "Usage: " : kUsageIndent;
    const std::string lead = "ktxidx " + std::string(verb.name) + " ";
    text += lead;
    for (const char c : verb.usage) {
      text += c;
      if (c == '\n') text += std::string(kUsageIndent.size() + lead.size(), ' ');
    }
    text += '\n';
  }
  text += std::string(kUsageIndent) + "ktxidx " + std::string(kGeneralUsage) + "\n";
  for (std::size_t i = 0; i < std::size(kVerbs); ++i) {
    const Verb& verb = kVerbs[i];
    // The verbs that read their own options stand together, before what is said of them all.
    if (i == 0 || verb.kind != VerbKind::kOwnOptions || kVerbs[i - 1].kind != VerbKind::kOwnOptions)
      text += '\n';
    text += verb.name;
    text += std::string(std::max(kHelpIndent, verb.name.size() + 2) - verb.name.size(), ' ');
    text += verb.help;
  }
  text += kExportFiles;
  text += kHelpTopics;
  text += projection_help();
  text += kHelpTopicsAfterProjection;
  return text;
}

// Every verb's brief form, on as few lines as fit.
std::string usage_text() {
  std::vector<std::string> items;
  for (const Verb& verb : kVerbs)
    items.push_back(std::string(verb.name) + " " + std::string(verb.brief) + " |");
  items.emplace_back(kGeneralUsage);
  std::string text = "Usage: ktxidx";
  std::size_t line_start = 0;
  for (const std::string& item : items) {
    if (text.size() - line_start + 1 + item.size() > kColumns) {
      text += '\n';
      line_start = text.size();
      text += kUsageIndent.substr(1);
    }
    text += ' ' + item;
  }
  return text + '\n';
}

const Verb* verb_named(std::string_view name) {
  for (const Verb& verb : kVerbs)
    if (verb.name == name) return &verb;
  return nullptr;
}

}  // namespace ktx
