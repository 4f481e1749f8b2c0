// The command lines of ktxidx's geojson, kml and picture verbs, read into what to do.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

#include "atlas/listing.h"
#include "atlas/picture_draw.h"
#include "atlas/picture_layout.h"
#include "atlas/url_template.h"
#include "platform/message_text.h"

namespace ktx {

enum class ExportVerb { kGeojson, kKml, kPicture, kHtml };

struct ExportRequest {
  ExportVerb verb = ExportVerb::kGeojson;
  std::string file;  // an index file or an installation directory
  MapOrder order = MapOrder::kStored;
  std::optional<std::string> output;  // none: standard output
  int width = 1600;
  Region region;
  PictureFormat format = PictureFormat::kPng;
  std::optional<Paper> paper;  // a PDF's; none: the system's
  std::size_t places = 1000;   // the most places a web page carries; 0 for none
  UrlTemplates links;          // geojson's and kml's --url-template
};

constexpr int kMinPictureWidth = 200;
constexpr int kMaxPictureWidth = 8000;
constexpr std::size_t kMaxPagePlaces = 100000;

// The order --sort names (size, number or title), or its usage error.
std::variant<MapOrder, MessageText> order_named(const std::string& value);

// The words after the verb (argv[0] is the verb). A usage error comes back as its message,
// without the program's name.
std::variant<ExportRequest, MessageText> read_export_args(ExportVerb verb, int argc,
                                                          const char* const* argv);

}  // namespace ktx
