// Reading the export verbs' options through the one command-line reader.
#include "ktxidx/export_args.h"

#include <array>

#include "platform/command_options.h"
#include "platform/paper.h"
#include "platform/whole_number.h"

namespace ktx {

namespace {

enum ExportOption : std::size_t { kSort, kOutput, kWidth, kRegion, kPaper, kPlaces, kUrlTemplate };
constexpr std::array<KnownOption, 7> kKnown = {{
    {"sort", 0, true},
    {"output", 'o', true},
    {"width", 0, true},
    {"region", 0, true},
    {"paper", 0, true},
    {"places", 0, true},
    {"url-template", 0, true},
}};

}  // namespace

std::variant<MapOrder, MessageText> order_named(const std::string& value) {
  if (value == "size") return MapOrder::kStored;
  if (value == "number") return MapOrder::kNumber;
  if (value == "title") return MapOrder::kTitle;
  return "--sort takes size, number or title, not " + quoted(OutsideText(value));
}

std::variant<ExportRequest, MessageText> read_export_args(ExportVerb verb, int argc,
                                                          const char* const* argv) {
  const CommandArgs args = read_command_args(argc, argv, kKnown);
  if (args.fault != CommandArgs::Fault::kNone) return fault_message(args);
  ExportRequest req;
  req.verb = verb;
  const bool picture = verb == ExportVerb::kPicture;
  for (const GivenOption& o : args.options) {
    switch (o.which) {
      case kSort:
        if (picture) return MessageText("picture takes no --sort");
        if (auto order = order_named(o.value); std::holds_alternative<MapOrder>(order))
          req.order = std::get<MapOrder>(order);
        else
          return std::get<MessageText>(order);
        break;
      case kOutput:
        if (o.value.empty()) return MessageText("-o needs a file name");
        req.output = o.value;
        break;
      case kWidth: {
        if (!picture) return MessageText("only picture takes --width");
        const WholeNumber n = parse_whole_number(o.value, kMaxPictureWidth);
        if (!n.valid || n.too_large || n.value < kMinPictureWidth)
          return "--width takes a number of pixels from " +
                 MessageText::own(std::to_string(kMinPictureWidth)) + " to " +
                 MessageText::own(std::to_string(kMaxPictureWidth)) + ", not " +
                 quoted(OutsideText(o.value));
        req.width = static_cast<int>(n.value);
        break;
      }
      case kRegion: {
        if (!picture) return MessageText("only picture takes --region");
        const std::optional<Region> r = parse_region(o.value);
        if (!r)
          return "--region takes WEST,SOUTH,EAST,NORTH in degrees with south < north and "
                 "west != east (west > east crosses 180), not " +
                 quoted(OutsideText(o.value));
        req.region = *r;
        break;
      }
      case kPaper: {
        if (!picture) return MessageText("only picture takes --paper");
        req.paper = paper_named(o.value);
        if (!req.paper) return "--paper takes letter or a4, not " + quoted(OutsideText(o.value));
        break;
      }
      case kPlaces: {
        if (verb != ExportVerb::kHtml) return MessageText("only html takes --places");
        const WholeNumber n = parse_whole_number(o.value, kMaxPagePlaces);
        if (!n.valid || n.too_large)
          return "--places takes a number of places from 0 to " +
                 MessageText::own(std::to_string(kMaxPagePlaces)) + ", not " +
                 quoted(OutsideText(o.value));
        req.places = static_cast<std::size_t>(n.value);
        break;
      }
      case kUrlTemplate:
        if (verb != ExportVerb::kGeojson && verb != ExportVerb::kKml)
          return MessageText("only geojson and kml take --url-template");
        try {
          add_url_template(req.links, o.value);
        } catch (const UrlTemplateError& e) {
          MessageText message = MessageText::own(e.what());
          if (e.given) message = message + quoted(OutsideText(*e.given));
          return message;
        }
        break;
      default:
        break;
    }
  }
  if (args.operands.size() != 1)
    return args.operands.empty() ? MessageText("no index FILE given")
                                 : MessageText("one index FILE only");
  req.file = args.operands[0];
  if (picture) {
    if (!req.output) return MessageText("picture needs -o OUT.png, OUT.svg or OUT.pdf");
    const std::optional<PictureFormat> format = picture_format_for(*req.output);
    if (!format) return quoted(OutsideText(*req.output)) + " does not end in .png, .svg or .pdf";
    req.format = *format;
    if (req.paper && req.format != PictureFormat::kPdf)
      return MessageText("--paper is for a PDF picture only");
  }
  return req;
}

}  // namespace ktx
