// ktxidx: dumps a map index as CSV, builds a map index from a CSV of maps, and exports the maps'
// extents as GeoJSON, KML and a coverage picture.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "atlas/geojson.h"
#include "atlas/kml.h"
#include "atlas/picture_draw.h"
#include "console/error_report.h"
#include "mapindex/ktxidx/export_args.h"
#include "mapindex/ktxidx/index_csv.h"
#include "mapindex/ktxidx/index_dump.h"
#include "mapindex/ktxidx/index_image.h"
#include "mapindex/map_index.h"
#include "platform/command_options.h"
#include "platform/descriptor_io.h"
#include "platform/env.h"
#include "platform/staged_output.h"

namespace ktx {
namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Every line fits an 80-column terminal.
constexpr const char* kHelp = R"(Usage: ktxidx dump FILE
       ktxidx build CSV FILE
       ktxidx geojson FILE [--sort size|number|title] [-o OUT]
       ktxidx kml FILE [--sort size|number|title] [-o OUT]
       ktxidx picture FILE -o OUT.png|OUT.svg|OUT.pdf [--width PIXELS]
                      [--region WEST,SOUTH,EAST,NORTH]
       ktxidx --help | --version

dump   prints the index FILE as CSV in UTF-8 on standard output: its header
       as '#' lines, then the column header and one row per record in stored
       order, each as the report reads it (extents and centre longitude above
       180 already folded), with both order columns. A damaged file is dumped
       as far as it goes; bytes past its end read as zero.

build  writes the index FILE from the CSV of maps. Nothing is written unless
       the whole CSV is sound: a fault is reported with its line number (and
       column) and FILE is left as it was.

geojson  writes the maps as a GeoJSON FeatureCollection (RFC 7946, with the
       OpenIndexMaps property names), one Feature per map, in stored order
       or by --sort through the order columns; a box across the antimeridian
       is two polygons.
kml    writes the maps as a KML 2.2 document, one Placemark per map, styled
       by resolution letter.
picture  draws where the maps lie on a world map: PNG, SVG or PDF by the
       extension of OUT, 1600 pixels wide unless --width says (200-8000);
       --region zooms to a box of the world, e.g. -15,35,35,72 for Europe.
  FILE is an index file or an installation directory (its KTXMAPDB.BIN, or
  KTXWMPDB.BIN when windir holds anything but blanks). The maps are the
  header's count of them, as the reports list them without their 700-map
  stop; those without a usable extent (a latitude beyond 90, north below
  south, a longitude beyond 180, no width or height) are left out and
  counted on standard error. Output goes to standard output, or to OUT, which
  is written whole or not at all.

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

std::string read_whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) throw std::runtime_error("cannot read " + path);
  return s.str();
}

// A failure of the host names the file and the system's reason: "OUT: Permission denied".
std::runtime_error file_error(const std::string& path, const RunError& e) {
  return std::runtime_error(path + ": " +
                            (e.host_error ? error_text(e.host_error) : error_message(e.code)));
}

// The one edge where output leaves: standard output, or a file written whole or not at all.
class Output {
 public:
  explicit Output(const std::optional<std::string>& path) : path_(path) {
    if (!path_) return;
    try {
      staged_.emplace(waiter_, *path_, Op::kOpenDiskFile);
    } catch (const RunError& e) {
      throw file_error(*path_, e);
    }
  }

  void write(std::string_view bytes) {
    if (staged_) {
      try {
        staged_->write(bytes);
      } catch (const RunError& e) {
        throw file_error(*path_, e);
      }
      return;
    }
    Deadline endless = waiter_.deadline(-1);
    const IoResult r = write_all(waiter_, 1, bytes, endless);
    if (r.error || r.done < bytes.size())
      throw std::runtime_error("standard output: " +
                               (r.error ? error_text(r.error) : std::string("not all written")));
  }

  // Until this, a file named by -o is left as it was.
  void commit() {
    if (!staged_) return;
    try {
      staged_->commit();
    } catch (const RunError& e) {
      throw file_error(*path_, e);
    }
  }

  // The returned function holds a pointer to this object, so it must not be used after the Output
  // is gone.
  TextSink sink() {
    return [this](std::string_view bytes) { write(bytes); };
  }

 private:
  Waiter waiter_;
  // Kept after opening so that later write and commit failures can still name the file.
  std::optional<std::string> path_;
  std::optional<StagedOutput> staged_;
};

void write_output(const std::optional<std::string>& path, std::string_view bytes) {
  Output out(path);
  out.write(bytes);
  out.commit();
}

int build(const std::string& csv_path, const std::string& index_path) {
  const std::string text = read_whole_file(csv_path);
  MapCsv csv;
  try {
    csv = parse_map_csv(text);
  } catch (const CsvError& e) {
    std::cerr << "ktxidx: " << csv_path << ":" << e.line;
    if (e.column > 0) std::cerr << ":" << e.column;
    std::cerr << ": " << e.what() << "\n";
    return kExitFailure;
  }
  write_output(index_path, index_image(csv));
  return 0;
}

int dump_file(const std::string& index_path) {
  Console quiet;  // no host: a count mismatch is told in the dump, not by a bell
  MapIndex index = open_index(quiet, "", index_path);
  const std::string text = dump_index(index);
  close_index(index);
  write_output(std::nullopt, text);
  return 0;
}

// The reader's run errors name no file; the tool's messages do.
int dump(const std::string& index_path) {
  try {
    return dump_file(index_path);
  } catch (const RunError& e) {
    throw std::runtime_error(index_path + ": " + error_message(e.code));
  }
}

// An installation directory names its index file as ktxlst chooses it; the name is matched
// ignoring case, as every DOS path is.
std::string index_path_for(const std::string& file) {
  std::error_code ec;
  if (!std::filesystem::is_directory(file, ec)) return file;
  return file + "/" + index_file_name(env_value("windir"));
}

// The whole index in one read, opened as the reader opens it (a FIFO or device is read as far
// as it has data at once).
std::string read_index_bytes(const std::string& path) {
  try {
    Console quiet;
    MapIndex index = open_index(quiet, "", path);
    std::string bytes(index.file.size(Op::kIndexLength), '\0');
    bytes.resize(index.file.read_at(0, bytes.data(), bytes.size(), Op::kReadIndex));
    close_index(index);
    return bytes;
  } catch (const RunError& e) {
    throw std::runtime_error(path + ": " + error_message(e.code));
  }
}

int export_maps(ExportVerb verb, int argc, char** argv) {
  auto args = read_export_args(verb, argc, argv);
  if (const std::string* fault = std::get_if<std::string>(&args)) {
    std::cerr << "ktxidx: " << *fault << "\n" << try_help_line("ktxidx") << "\n";
    return kExitUsage;
  }
  const ExportRequest& req = std::get<ExportRequest>(args);
  const std::string path = index_path_for(req.file);
  const IndexListing listing = list_maps(read_index_bytes(path), req.order);
  const std::string name = std::filesystem::path(path).filename().string();
  Output out(req.output);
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
  }
  out.commit();
  const std::string note = unusable_note(listing);
  if (!note.empty()) std::cerr << "ktxidx: " << note << "\n";
  return 0;
}

int run(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "--help" || command == "-h" || command == "--version") {
    write_output(std::nullopt, command == "--version" ? "ktxidx " KTX_VERSION "\n" : kHelp);
    return 0;
  }
  if (command == "dump" && argc == 3) return dump(argv[2]);
  if (command == "build" && argc == 4) return build(argv[2], argv[3]);
  if (command == "geojson") return export_maps(ExportVerb::kGeojson, argc - 1, argv + 1);
  if (command == "kml") return export_maps(ExportVerb::kKml, argc - 1, argv + 1);
  if (command == "picture") return export_maps(ExportVerb::kPicture, argc - 1, argv + 1);
  std::cerr << "Usage: ktxidx dump FILE | build CSV FILE | geojson FILE | kml FILE |\n"
               "       picture FILE -o OUT | --help | --version\n"
            << try_help_line("ktxidx") << "\n";
  return kExitUsage;
}

}  // namespace
}  // namespace ktx

int main(int argc, char** argv) {
  try {
    return ktx::run(argc, argv);
  } catch (const ktx::RunError& e) {
    std::cerr << "ktxidx: " << ktx::error_message(e.code) << "\n";
  } catch (const std::exception& e) {
    std::cerr << "ktxidx: " << e.what() << "\n";
  }
  return ktx::kExitFailure;
}
