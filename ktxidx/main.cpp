// ktxidx: dumps a map index as CSV, builds a map index from a CSV of maps, and exports the maps'
// extents as GeoJSON, KML and a coverage picture.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "atlas/geojson.h"
#include "atlas/kml.h"
#include "atlas/picture_draw.h"
#include "atlas/web_page.h"
#include "ktxidx/export_args.h"
#include "ktxidx/index_csv.h"
#include "ktxidx/index_dump.h"
#include "mapindex/index_file.h"
#include "platform/command_options.h"
#include "platform/descriptor_io.h"
#include "platform/env.h"
#include "platform/hex_escape.h"
#include "platform/staged_output.h"
#include "platform/terminal_charset.h"
#include "platform/program_end.h"
#include "platform/unique_fd.h"

namespace ktx {
namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// A CSV of the most maps an index holds is about 3 MB; anything much longer is no CSV of maps
// (and /dev/zero never ends).
constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20;

// Every line fits an 80-column terminal.
constexpr const char* kHelp = R"(Usage: ktxidx dump FILE
       ktxidx build CSV FILE
       ktxidx geojson FILE [--sort size|number|title] [-o OUT]
       ktxidx kml FILE [--sort size|number|title] [-o OUT]
       ktxidx picture FILE -o OUT.png|OUT.svg|OUT.pdf [--width PIXELS]
                      [--region WEST,SOUTH,EAST,NORTH]
       ktxidx html FILE [--sort size|number|title] [-o OUT]
       ktxidx --help | --version

dump   prints the index FILE as CSV in UTF-8 on standard output: its header
       as '#' lines, then the column header and one row per record in stored
       order, each as the report reads it (extents and centre longitude above
       180 already folded), with both order columns. A damaged file is dumped
       as far as it goes; bytes past its end read as zero. FILE - is standard
       input.

build  writes the index FILE from the CSV of maps. Nothing is written unless
       the whole CSV is sound: a fault is reported with its line number (and
       column) and FILE is left as it was. CSV - is standard input, FILE -
       standard output; a device or FIFO as FILE is written directly
       (/dev/null checks a CSV).

geojson  writes the maps as a GeoJSON FeatureCollection (RFC 7946, with the
       OpenIndexMaps property names), one Feature per map, in stored order
       or by --sort through the order columns; a box across the antimeridian
       is two polygons.
kml    writes the maps as a KML 2.2 document, one Placemark per map, styled
       by resolution letter.
picture  draws where the maps lie on a world map: PNG, SVG or PDF by the
       extension of OUT, 1600 pixels wide unless --width says (200-8000);
       --region zooms to a box of the world, e.g. -15,35,35,72 for Europe.
html   writes one self-contained web page (nothing fetched, opens offline):
       the table of maps in the list report's columns, rows first in stored
       order or by --sort, beside the coverage map. Headers sort, a search
       box filters by title or map number, a row and its box point at each
       other; without JavaScript the page still shows the table and the map.
  FILE is an index file or an installation directory (its KTXMAPDB.BIN, or
  KTXWMPDB.BIN when windir holds anything but blanks). The maps are the
  header's count of them, as the reports list them without their 700-map
  stop; those without a usable extent (a latitude beyond 90, north below
  south, a longitude beyond 180, no width or height) are left out and
  counted on standard error. FILE - is standard input. Output goes to
  standard output, or to OUT, which is written whole or not at all.

CSV of maps
  UTF-8 text; a byte order mark at the start is skipped. Lines starting with
  '#' are comments, except one optional '#display_class,CODE' before the
  maps (0 EGA, 64 VGA, 65 SVGA; 64 when absent; a name after the code is
  ignored). Empty lines are skipped. The first other line is the column
  header, all on one line:
    map_number,max_lat,min_lat,min_lon,max_lon,north_south_km,
    projection,resolution,title,centre_lat,centre_lon
  optionally followed by ',number_order,title_order' as a dump writes it;
  those two columns are recomputed, so a row may leave them out or empty.
  map_number, north_south_km  0-65535
  projection                  code 0-255 (0-6 are named)
  max_lat .. max_lon          degrees as single-precision numbers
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

Exit status: 0 done, 1 a failure (nothing written), 2 a usage error.
)";

constexpr std::string_view kUsage =
    "Usage: ktxidx dump FILE | build CSV FILE | geojson FILE | kml FILE |\n"
    "       picture FILE -o OUT | html FILE | --help | --version\n";

// A failure the tool reports in one line: "ktxidx: WHAT".
struct Failure {
  std::string what;
};

// Names from the command line shown safely on the terminal.
std::string shown(std::string_view name) {
  return escaped(name, EscapePolicy::kMessage,
                 locale_terminal_charset() == TerminalCharset::kUtf8);
}

std::string read_input(Waiter& waiter, const std::string& path) {
  const bool stdin_input = path == "-";
  const std::string what = stdin_input ? "standard input" : shown(path);
  UniqueFd own;
  if (!stdin_input) {
    own = open_for_reading(path);
    if (!own) throw Failure{"cannot open " + what + ": " + error_text(errno)};
  }
  std::string text;
  const int err = read_to_end(waiter, stdin_input ? 0 : own.get(), text, kMaxInputBytes,
                              waiter.deadline(-1));
  if (err == EFBIG)
    throw Failure{what + ": more than " + std::to_string(kMaxInputBytes >> 20) + " MiB"};
  if (err != 0) throw Failure{"cannot read " + what + ": " + error_text(err)};
  return text;
}

void write_stdout(Waiter& waiter, std::string_view bytes) {
  Deadline endless = waiter.deadline(-1);
  const IoResult r = write_all(waiter, 1, bytes, endless);
  if (r.done < bytes.size())
    throw Failure{"cannot write standard output: " + error_text(r.error != 0 ? r.error : ENOSPC)};
}

int build(Waiter& waiter, const std::string& csv_path, const std::string& index_path) {
  const std::string text = read_input(waiter, csv_path);
  MapCsv csv;
  try {
    csv = parse_map_csv(text);
  } catch (const CsvError& e) {
    throw Failure{(csv_path == "-" ? "standard input" : shown(csv_path)) + ":" +
                  std::to_string(e.line) + (e.column > 0 ? ":" + std::to_string(e.column) : "") +
                  ": " + e.what()};
  }
  const std::string image = index_image(csv.display_class, csv.maps);
  if (index_path == "-") {
    write_stdout(waiter, image);
    return 0;
  }
  try {
    StagedOutput out(waiter, index_path, Op::kNone);
    out.write(image);
    out.commit();
  } catch (const RunError& e) {
    throw Failure{"cannot write " + shown(index_path) + ": " + error_text(e.host_error)};
  }
  return 0;
}

// The whole index in one read, opened as the reader opens it (a FIFO or device is read as far
// as it has data at once); standard input is read to its end.
std::string index_bytes(Waiter& waiter, const std::string& path) {
  if (path == "-") return read_input(waiter, "-");
  try {
    return read_index_file(path);
  } catch (const RunError& e) {
    throw Failure{shown(path) + ": " + error_message(e.code)};
  }
}

int dump(Waiter& waiter, const std::string& index_path) {
  const std::string bytes = index_bytes(waiter, index_path);
  std::string text;
  try {
    text = dump_index(IndexBytes(bytes));
  } catch (const RunError& e) {
    // The reader's run errors name no file; the tool's messages do.
    throw Failure{(index_path == "-" ? "standard input" : shown(index_path)) + ": " +
                  error_message(e.code)};
  }
  write_stdout(waiter, text);
  return 0;
}

// A failure of the host names the file and the system's reason: "OUT: Permission denied".
Failure file_failure(const std::string& path, const RunError& e) {
  return Failure{shown(path) + ": " +
                 (e.host_error ? error_text(e.host_error) : error_message(e.code))};
}

// Where an export goes: standard output, or a file written whole or not at all.
class Output {
 public:
  Output(Waiter& waiter, const std::optional<std::string>& path) : waiter_(waiter), path_(path) {
    if (!path_) return;
    try {
      staged_.emplace(waiter_, *path_, Op::kNone);
    } catch (const RunError& e) {
      throw file_failure(*path_, e);
    }
  }

  void write(std::string_view bytes) {
    if (!staged_) return write_stdout(waiter_, bytes);
    try {
      staged_->write(bytes);
    } catch (const RunError& e) {
      throw file_failure(*path_, e);
    }
  }

  // Until this, a file named by -o is left as it was.
  void commit() {
    if (!staged_) return;
    try {
      staged_->commit();
    } catch (const RunError& e) {
      throw file_failure(*path_, e);
    }
  }

  TextSink sink() {
    return [this](std::string_view bytes) { write(bytes); };
  }

 private:
  Waiter& waiter_;
  std::optional<std::string> path_;
  std::optional<StagedOutput> staged_;
};

// An installation directory names its index file as ktxlst chooses it; the name is matched
// ignoring case, as every DOS path is.
std::string index_path_for(const std::string& file) {
  std::error_code ec;
  if (file == "-" || !std::filesystem::is_directory(file, ec)) return file;
  return file + "/" + index_file_name(env_value("windir"));
}

int export_maps(Waiter& waiter, ExportVerb verb, int argc, char** argv) {
  auto args = read_export_args(verb, argc, argv);
  if (const std::string* fault = std::get_if<std::string>(&args)) {
    const std::string text = "ktxidx: " + *fault + "\n" + try_help_line("ktxidx") + "\n";
    Deadline endless = waiter.deadline(-1);
    write_all(waiter, 2, text, endless);
    return kExitUsage;
  }
  const ExportRequest& req = std::get<ExportRequest>(args);
  const std::string path = index_path_for(req.file);
  const std::string bytes = index_bytes(waiter, path);
  const IndexListing listing = list_maps(bytes, req.order);
  const std::string name =
      path == "-" ? "standard input" : std::filesystem::path(path).filename().string();
  Output out(waiter, req.output);
  switch (verb) {
    case ExportVerb::kGeojson:
      write_geojson(listing, out.sink());
      break;
    case ExportVerb::kKml:
      write_kml(listing, name, out.sink());
      break;
    case ExportVerb::kPicture: {
      PictureOptions options;
      options.width = req.width;
      options.region = req.region;
      options.index_name = name;
      draw_picture(picture_layout(listing, options), req.format, out.sink());
      break;
    }
    case ExportVerb::kHtml: {
      write_web_page(listing, listed_records(bytes, MapOrder::kTitle), {name, req.order},
                     out.sink());
      break;
    }
  }
  out.commit();
  const std::string note = unusable_note(listing);
  if (!note.empty()) {
    Deadline endless = waiter.deadline(-1);
    write_all(waiter, 2, "ktxidx: " + note + "\n", endless);
  }
  return 0;
}

constexpr KnownOption kOptions[] = {{"help", 'h', false}, {"version", 'V', false}};

int usage_error(Waiter& waiter, const std::string& what) {
  std::string text = what.empty() ? std::string() : "ktxidx: " + what + "\n";
  text += std::string(kUsage) + try_help_line("ktxidx") + "\n";
  Deadline endless = waiter.deadline(-1);
  write_all(waiter, 2, text, endless);
  return kExitUsage;
}

int run(Waiter& waiter, int argc, char** argv) {
  // The export verbs have options of their own.
  const std::string_view verb = argc > 1 ? argv[1] : "";
  if (verb == "geojson") return export_maps(waiter, ExportVerb::kGeojson, argc - 1, argv + 1);
  if (verb == "kml") return export_maps(waiter, ExportVerb::kKml, argc - 1, argv + 1);
  if (verb == "picture") return export_maps(waiter, ExportVerb::kPicture, argc - 1, argv + 1);
  if (verb == "html") return export_maps(waiter, ExportVerb::kHtml, argc - 1, argv + 1);
  const CommandArgs args = read_command_args(argc, argv, kOptions);
  if (args.fault != CommandArgs::Fault::kNone) {
    const std::string arg = "'" + shown(args.faulty) + "'";
    switch (args.fault) {
      case CommandArgs::Fault::kMissingValue: return usage_error(waiter, "option " + arg + " needs a value");
      case CommandArgs::Fault::kUnwantedValue: return usage_error(waiter, "option " + arg + " takes no value");
      default: return usage_error(waiter, "unknown option " + arg);
    }
  }
  if (!args.options.empty()) {
    const bool version = kOptions[args.options.front().which].short_name == 'V';
    write_stdout(waiter, version ? std::string("ktxidx " KTX_VERSION "\n") : std::string(kHelp));
    return 0;
  }
  const auto& ops = args.operands;
  if (ops.size() == 2 && ops[0] == "dump") return dump(waiter, ops[1]);
  if (ops.size() == 3 && ops[0] == "build") return build(waiter, ops[1], ops[2]);
  return usage_error(waiter, "");
}

}  // namespace
}  // namespace ktx

int main(int argc, char** argv) {
  ktx::install_stop_signals_at_once("ktxidx", nullptr);
  ktx::Waiter waiter;
  std::string message;
  try {
    return ktx::run(waiter, argc, argv);
  } catch (const ktx::Failure& f) {
    message = f.what;
  } catch (const ktx::RunError& e) {
    message = ktx::error_message(e.code);
  } catch (const std::bad_alloc&) {
    message = ktx::error_message(ktx::kOutOfMemory);
  } catch (const std::exception& e) {  // cairo's failures
    message = e.what();
  }
  const std::string line = "ktxidx: " + message + "\n";
  ktx::Deadline endless = waiter.deadline(-1);
  ktx::write_all(waiter, 2, line, endless);
  return ktx::kExitFailure;
}
