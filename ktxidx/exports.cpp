// The exports: an index's maps as GeoJSON, KML, a coverage picture or a web page, to standard
// output or to a file written whole or not at all.
#include "ktxidx/exports.h"

#include <filesystem>
#include <optional>
#include <variant>
#include <vector>

#include "atlas/data_files.h"
#include "atlas/gazetteer.h"
#include "atlas/geojson.h"
#include "atlas/kml.h"
#include "atlas/picture_draw.h"
#include "ktxidx/covering.h"
#include "ktxidx/index_verbs.h"
#include "ktxidx/map_data.h"
#include "platform/command_options.h"
#include "platform/host_file.h"
#include "platform/os_error.h"
#include "platform/paper.h"
#include "platform/staged_output.h"
#include "tool/tool_io.h"
#include "tool/tool_run.h"
#include "webpage/web_page.h"

namespace ktx {
namespace {

// Runs f; a failure of the host names the file and the system's reason: "OUT: Permission denied",
// or the spool directory when it was the spool's.
template <typename F>
void naming_file(const std::string& path, F&& f) {
  try {
    f();
  } catch (const OsError& e) {
    if (e.action == OsAction::kSpool) throw Failure{spool_failure(e.path, e.error)};
    throw Failure{OutsideText(path) + ": " + error_reason(e.error)};
  }
}

// Where an export goes: standard output, or a file written whole or not at all.
class Output {
 public:
  Output(Waiter& waiter, const std::optional<std::string>& path, const std::string& spool_dir)
      : waiter_(waiter), path_(path) {
    if (path_) {
      naming_file(*path_, [&] {
        staged_.emplace(waiter_, *path_, ".ktx", -1, DirectWrites::kAsTheyCome, spool_dir);
      });
    }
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

}  // namespace

int export_maps(Waiter& waiter, const IdxSettings& settings, ExportVerb verb, int argc,
                char** argv) {
  auto args = read_export_args(verb, argc, argv);
  if (const MessageText* fault = std::get_if<MessageText>(&args)) {
    write_message(waiter, settings, *fault + "\n" + MessageText::own(try_help_line("ktxidx")));
    return kExitUsage;
  }
  const ExportRequest& req = std::get<ExportRequest>(args);
  const std::string path = index_path_for(settings, req.file);
  const std::string bytes = index_bytes(waiter, path);
  const std::string name =
      path == "-" ? "standard input" : std::filesystem::path(path).filename().string();
  // GeoJSON and KML are written map by map; the picture and the page lay out all maps first.
  IndexListing listing;
  if (verb == ExportVerb::kPicture || verb == ExportVerb::kHtml)
    listing = list_maps(bytes, req.order);
  Output out(waiter, req.output, settings.spool_dir);
  switch (verb) {
    case ExportVerb::kGeojson:
      listing = write_geojson(bytes, req.order, out.sink(), req.links);
      break;
    case ExportVerb::kKml:
      listing = write_kml(bytes, req.order, name, out.sink(), req.links);
      break;
    case ExportVerb::kPicture: {
      PictureOptions options;
      options.width = req.width;
      options.region = req.region;
      options.index_name = name;
      const BaseMap base = picture_base_map(waiter, settings, pixels_per_degree(options));
      const std::vector<Place> places =
          picture_places(waiter, settings, fewest_people_named(options));
      options.base_map = &base;
      options.places = &places;
      // The system's paper is looked up only for a PDF that names none.
      Paper paper = Paper::kLetter;
      if (req.format == PictureFormat::kPdf) {
        paper = req.paper ? *req.paper : system_paper(settings.papersize, settings.paperconf);
        const PdfPage page = pdf_page_for(req.width, picture_height(options), paper);
        options.smallest_label = kPdfSmallestNumber / page.scale;
      }
      draw_picture(picture_layout(listing, options), listing, req.format, out.sink(), paper);
      break;
    }
    case ExportVerb::kHtml: {
      const std::vector<Place> places =
          req.places > 0 ? page_places(waiter, settings) : std::vector<Place>();
      WebPageOptions page{name, req.order, &places, req.places};
      page.list_line = list_line_utf8;
      const std::vector<BaseMap> levels = page_base_levels(waiter, settings);
      for (const BaseMap& level : levels) page.base_levels.push_back(&level);
      write_web_page(bytes, listing, page, out.sink());
      break;
    }
  }
  out.commit();
  const std::string note = unusable_note(listing);
  if (!note.empty()) write_message(waiter, settings, MessageText::own(note));
  return 0;
}

}  // namespace ktx
