// ktxidx: dumps a map index as CSV, builds a map index from a CSV of maps, and exports the maps'
// extents as GeoJSON, KML and a coverage picture.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "atlas/geojson.h"
#include "atlas/kml.h"
#include "atlas/picture_draw.h"
#include "atlas/web_page.h"
#include "basic/host_errors.h"
#include "dos/dos_path.h"
#include "ktxidx/export_args.h"
#include "ktxidx/index_csv.h"
#include "ktxidx/index_dump.h"
#include "ktxidx/settings.h"
#include "mapindex/index_file.h"
#include "mapindex/index_image.h"
#include "mapindex/map_index.h"
#include "platform/command_options.h"
#include "platform/descriptor_io.h"
#include "platform/hex_escape.h"
#include "platform/message_text.h"
#include "platform/out_of_memory.h"
#include "platform/paper.h"
#include "platform/program_end.h"
#include "platform/staged_output.h"
#include "platform/unique_fd.h"

namespace ktx {
namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// A CSV of the most maps an index holds is about 3 MB; anything much longer is no CSV of maps
// (and /dev/zero never ends).
constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20;

// A verb's function takes the words from the verb on (argv[0] is the verb).
int run_dump(Waiter& waiter, int argc, char** argv);
int run_build(Waiter& waiter, int argc, char** argv);
template <ExportVerb kVerb>
int run_export(Waiter& waiter, int argc, char** argv);

// Marks a verb that reads its own options and operands (the exports).
constexpr int kOwnOptions = -1;

// A verb of the command line, and what --help and a usage message say of it. Every line of them
// fits an 80-column terminal.
struct Verb {
  std::string_view name;
  // Its lines in --help after "ktxidx NAME "; a line after a line end is lined up under the first.
  std::string_view usage;
  std::string_view brief;  // its form in a usage message, after the name
  int operands;            // the operands after the name, or kOwnOptions
  std::string_view help;   // its paragraph in --help, after the name
  int (*run)(Waiter& waiter, int argc, char** argv);
};

constexpr Verb kVerbs[] = {
    {"dump", "FILE", "FILE", 1,
     R"(prints the index FILE as CSV in UTF-8 on standard output: its header
       as '#' lines, then the column header and one row per record in stored
       order, each as the report reads it (extents and centre longitude above
       180 already folded), with both order columns. A damaged file is dumped
       as far as it goes; bytes past its end read as zero; one longer than
       the reports count (32767 records) as far as its header's map count.
       FILE may be an installation directory, as below; - is standard input.
)",
     &run_dump},
    {"build", "CSV FILE", "CSV FILE", 2,
     R"(writes the index FILE from the CSV of maps. Nothing is written unless
       the whole CSV is sound: a fault is reported with its line number (and
       column) and FILE is left as it was. CSV - is standard input, FILE -
       standard output; a device or FIFO as FILE is written directly
       (/dev/null checks a CSV).
)",
     &run_build},
    {"geojson", "FILE [--sort size|number|title] [-o OUT]", "FILE", kOwnOptions,
     R"(writes the maps as a GeoJSON FeatureCollection (RFC 7946, with the
       OpenIndexMaps property names), one Feature per map, in stored order
       or by --sort through the order columns; a box across the antimeridian
       is two polygons.
)",
     &run_export<ExportVerb::kGeojson>},
    {"kml", "FILE [--sort size|number|title] [-o OUT]", "FILE", kOwnOptions,
     R"(writes the maps as a KML 2.2 document, one Placemark per map, styled
       by resolution letter.
)",
     &run_export<ExportVerb::kKml>},
    {"picture",
     "FILE -o OUT.png|OUT.svg|OUT.pdf [--width PIXELS]\n[--region WEST,SOUTH,EAST,NORTH] "
     "[--paper letter|a4]",
     "FILE -o OUT", kOwnOptions,
     R"(draws where the maps lie on a world map: PNG, SVG or PDF by the
       extension of OUT, 1600 pixels wide unless --width says (200-8000);
       --region zooms to a box of the world, e.g. -15,35,35,72 for Europe
       (WEST above EAST crosses 180). A PDF is one landscape page of the
       paper --paper names, else PAPERSIZE's, PAPERCONF's or /etc/papersize's
       as for ktxpdf (letter unless a4).
)",
     &run_export<ExportVerb::kPicture>},
    {"html", "FILE [--sort size|number|title] [-o OUT]", "FILE", kOwnOptions,
     R"(writes one self-contained web page (nothing fetched, opens offline):
       the table of maps in the list report's columns, rows first in stored
       order or by --sort, beside the coverage map. Headers sort, a search
       box filters by title or map number, a row and its box point at each
       other; without JavaScript the page still shows the table and the map.
)",
     &run_export<ExportVerb::kHtml>},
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

// The rest of --help, after the verbs.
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

constexpr std::size_t kColumns = 80;
// Where the lines after a usage message's first start.
constexpr std::string_view kUsageIndent = "       ";
// A verb's paragraph starts after this many columns, or two blanks after a longer name.
constexpr std::size_t kHelpIndent = 7;

bool reads_own_options(const Verb& verb) { return verb.operands == kOwnOptions; }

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
    if (i == 0 || !reads_own_options(verb) || !reads_own_options(kVerbs[i - 1])) text += '\n';
    text += verb.name;
    text += std::string(std::max(kHelpIndent, verb.name.size() + 2) - verb.name.size(), ' ');
    text += verb.help;
  }
  text += kExportFiles;
  text += kHelpTopics;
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

// A failure the tool reports in one line: "ktxidx: WHAT".
struct Failure {
  MessageText what;
};

// The environment, read once at the start of main.
IdxSettings g_settings;

// The system's reason for an errno, in its own words.
MessageText reason(int error) { return MessageText::own(error_text(error)); }

// An input as the messages name it: "-" is standard input.
MessageText input_name(const std::string& path) {
  return path == "-" ? MessageText("standard input") : OutsideText(path);
}

// A CSV named on the command line is a host path, read as it is written; a file, a FIFO or
// standard input alike to its end.
std::string read_input(Waiter& waiter, const std::string& path) {
  const bool stdin_input = path == "-";
  const MessageText what = input_name(path);
  UniqueFd own;
  if (!stdin_input) {
    own = open_for_reading(path);
    if (const int error = errno; !own) throw Failure{"cannot open " + what + ": " + reason(error)};
  }
  std::string text;
  const int err =
      read_to_end(waiter, stdin_input ? 0 : own.get(), text, kMaxInputBytes, waiter.deadline(-1));
  if (err == EFBIG)
    throw Failure{what + ": more than " + MessageText::own(std::to_string(kMaxInputBytes >> 20)) +
                  " MiB"};
  if (err != 0) throw Failure{"cannot read " + what + ": " + reason(err)};
  return text;
}

void write_stdout(Waiter& waiter, std::string_view bytes) {
  if (const int error = write_all_untimed(waiter, 1, bytes); error != 0)
    throw Failure{"cannot write standard output: " + reason(error)};
}

// Standard error, where every message goes: outside text in it escaped.
void write_message(Waiter& waiter, const MessageText& line) {
  write_all_untimed(waiter, 2, ("ktxidx: " + line).text(g_settings.utf8) + "\n");
}

int build(Waiter& waiter, const std::string& csv_path, const std::string& index_path) {
  const std::string text = read_input(waiter, csv_path);
  MapCsv csv;
  try {
    csv = parse_map_csv(text);
  } catch (const CsvError& e) {
    const std::string column = e.column > 0 ? ":" + std::to_string(e.column) : "";
    throw Failure{input_name(csv_path) + MessageText::own(":" + std::to_string(e.line) + column) +
                  ": " + e.message};
  }
  const std::string image = index_image(csv.display_class, csv.maps);
  if (index_path == "-") {
    write_stdout(waiter, image);
    return 0;
  }
  try {
    StagedOutput out(waiter, index_path);
    out.write(image);
    out.commit();
  } catch (const OsError& e) {
    throw Failure{"cannot write " + OutsideText(index_path) + ": " + reason(e.error)};
  }
  return 0;
}

// An installation directory names its index file as ktxlst chooses it, found ignoring case as
// ktxlst finds it; any other FILE is the file itself.
std::string index_path_for(const std::string& file) {
  std::error_code ec;
  if (file == "-" || !std::filesystem::is_directory(file, ec)) return file;
  return host_entry(file, index_file_name(g_settings.windir));
}

// An index, by path or through standard input alike: no further than the reports' longest file
// and one record more, the rest ignored.
std::string index_bytes(Waiter& waiter, const std::string& path) {
  if (path == "-") {
    std::string bytes;
    if (const int err = read_up_to(waiter, 0, bytes, kIndexReadLimit, waiter.deadline(-1));
        err != 0)
      throw Failure{"cannot read standard input: " + reason(err)};
    return bytes;
  }
  try {
    return read_index_file(path);
  } catch (const RunError& e) {
    throw Failure{OutsideText(path) + ": " + MessageText::own(error_message(e.code))};
  }
}

int dump(Waiter& waiter, const std::string& file) {
  const std::string index_path = index_path_for(file);
  const std::string bytes = index_bytes(waiter, index_path);
  std::string text;
  try {
    text = dump_index(IndexBytes(bytes));
  } catch (const RunError& e) {
    // The reader's run errors name no file; the tool's messages do.
    throw Failure{input_name(index_path) + ": " + MessageText::own(error_message(e.code))};
  }
  write_stdout(waiter, text);
  return 0;
}

// Runs f; a failure of the host names the file and the system's reason: "OUT: Permission denied".
template <typename F>
void naming_file(const std::string& path, F&& f) {
  try {
    f();
  } catch (const OsError& e) {
    throw Failure{OutsideText(path) + ": " + reason(e.error)};
  }
}

// Where an export goes: standard output, or a file written whole or not at all.
class Output {
 public:
  Output(Waiter& waiter, const std::optional<std::string>& path) : waiter_(waiter), path_(path) {
    if (path_) naming_file(*path_, [&] { staged_.emplace(waiter_, *path_); });
  }

  void write(std::string_view bytes) {
    if (!staged_) return write_stdout(waiter_, bytes);
    naming_file(*path_, [&] { staged_->write(bytes); });
  }

  // Until this, a file named by -o is left as it was.
  void commit() {
    if (staged_) naming_file(*path_, [&] { staged_->commit(); });
  }

  TextSink sink() {
    return [this](std::string_view bytes) { write(bytes); };
  }

 private:
  Waiter& waiter_;
  std::optional<std::string> path_;
  std::optional<StagedOutput> staged_;
};

int export_maps(Waiter& waiter, ExportVerb verb, int argc, char** argv) {
  auto args = read_export_args(verb, argc, argv);
  if (const MessageText* fault = std::get_if<MessageText>(&args)) {
    write_message(waiter, *fault + "\n" + MessageText::own(try_help_line("ktxidx")));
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
      // The system's paper is looked up only for a PDF that names none.
      Paper paper = Paper::kLetter;
      if (req.format == PictureFormat::kPdf)
        paper = req.paper ? *req.paper : system_paper(g_settings.papersize, g_settings.paperconf);
      draw_picture(picture_layout(listing, options), listing, req.format, out.sink(), paper);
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
  if (!note.empty()) write_message(waiter, MessageText::own(note));
  return 0;
}

int run_dump(Waiter& waiter, int, char** argv) { return dump(waiter, argv[1]); }
int run_build(Waiter& waiter, int, char** argv) { return build(waiter, argv[1], argv[2]); }
template <ExportVerb kVerb>
int run_export(Waiter& waiter, int argc, char** argv) {
  return export_maps(waiter, kVerb, argc, argv);
}

constexpr KnownOption kOptions[] = {{"help", 'h', false}, {"version", 'V', false}};

int usage_error(Waiter& waiter, const MessageText& what) {
  std::string text =
      what.empty() ? std::string() : ("ktxidx: " + what).text(g_settings.utf8) + "\n";
  text += usage_text() + try_help_line("ktxidx") + "\n";
  write_all_untimed(waiter, 2, text);
  return kExitUsage;
}

int run(Waiter& waiter, int argc, char** argv) {
  // The verbs that read their own options are known by the first word alone.
  const std::string_view first = argc > 1 ? argv[1] : "";
  for (const Verb& verb : kVerbs)
    if (reads_own_options(verb) && verb.name == first) return verb.run(waiter, argc - 1, argv + 1);
  CommandArgs args = read_command_args(argc, argv, kOptions);
  if (args.fault != CommandArgs::Fault::kNone) return usage_error(waiter, fault_message(args));
  if (!args.options.empty()) {
    const bool version = kOptions[args.options.front().which].short_name == 'V';
    write_stdout(waiter, version ? std::string("ktxidx " KTX_VERSION "\n") : help_text());
    return 0;
  }
  std::vector<char*> words;
  for (std::string& operand : args.operands) words.push_back(operand.data());
  for (const Verb& verb : kVerbs) {
    if (!reads_own_options(verb) && !words.empty() && verb.name == words[0] &&
        words.size() == static_cast<std::size_t>(verb.operands) + 1)
      return verb.run(waiter, static_cast<int>(words.size()), words.data());
  }
  return usage_error(waiter, {});
}

}  // namespace
}  // namespace ktx

// Before any static object is made, so that not even they can end the run in an abort.
[[gnu::constructor(101)]] static void end_out_of_memory_as_a_failure() {
  ktx::install_out_of_memory_end({nullptr, "ktxidx: Out of memory\n", ktx::kExitFailure});
}

int main(int argc, char** argv) {
  ktx::g_settings = ktx::read_idx_settings();
  ktx::install_stop_signals_at_once("ktxidx", nullptr);
  ktx::Waiter waiter;
  using ktx::MessageText;
  MessageText message;
  try {
    return ktx::run(waiter, argc, argv);
  } catch (const ktx::Failure& f) {
    message = f.what;
  } catch (const ktx::RunError& e) {
    message = MessageText::own(ktx::error_message(e.code));
  } catch (const ktx::OsError& e) {
    message = MessageText::own(ktx::error_message(ktx::error_code_for(e)));
  } catch (const std::bad_alloc&) {
    message = MessageText::own(ktx::error_message(ktx::kOutOfMemory));
  } catch (const std::exception& e) {  // cairo's failures
    message = MessageText::own(e.what());
  }
  ktx::write_message(waiter, message);
  // Said once: an allocation that fails from here on ends the run as it is, unsaid.
  ktx::install_out_of_memory_end({nullptr, nullptr, ktx::kExitFailure});
  return ktx::kExitFailure;
}
