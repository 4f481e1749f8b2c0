// The covering verb: its options, the gazetteer's place, the maps found and their lines.
#include "ktxidx/covering.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "atlas/picture_layout.h"
#include "atlas/place_text.h"
#include "basic/host_errors.h"
#include "basic/run_error.h"
#include "codepage/cp437.h"
#include "format/print.h"
#include "ktxidx/export_args.h"
#include "ktxidx/index_csv.h"
#include "ktxidx/index_verbs.h"
#include "ktxidx/map_data.h"
#include "listline/list_line.h"
#include "mapindex/map_index.h"
#include "platform/command_options.h"
#include "platform/hex_escape.h"
#include "platform/os_error.h"
#include "tool/tool_io.h"
#include "tool/tool_run.h"

namespace ktx {
namespace {

// Past this many, the places of a name are counted, not listed.
constexpr std::size_t kListedPlaces = 10;

enum CoveringOption : std::size_t { kAt, kBox, kPlace, kSort, kCsv };
constexpr std::array<KnownOption, 5> kKnown = {{
    {"at", 0, true},
    {"box", 0, true},
    {"place", 0, true},
    {"sort", 0, true},
    {"csv", 0, false},
}};

// A print target that keeps the line, as the disk file's channel counts its columns.
class LineTarget final : public PrintTarget {
 public:
  int column() const override { return column_; }
  int line_width() const override { return kUnlimitedWidth; }
  void write(std::string_view bytes) override {
    text_ += bytes;
    column_ = advance_column(column_, bytes, false);
  }
  void line_end() override { column_ = 0; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  int column_ = 0;
};

std::string place_said(const Place& p) {
  char people[32];
  std::snprintf(people, sizeof people, "%u", p.population);
  return ", " + p.country + "  " + describe_point({p.lat, p.lon, 4, 4}) + "  " + people + " people";
}

// Runs f; every failure of it ends in status 2, as a usage error does (grep's way).
template <typename F>
int failing_with_two(F&& f) {
  try {
    return f();
  } catch (Failure& e) {
    e.status = kExitUsage;
    throw;
  } catch (const RunError& e) {
    throw Failure{MessageText::own(error_message(e.code)), kExitUsage};
  } catch (const OsError& e) {
    throw Failure{MessageText::own(error_message(error_code_for(e))), kExitUsage};
  }
}

}  // namespace

std::variant<CoveringRequest, MessageText> read_covering_args(int argc, const char* const* argv) {
  const CommandArgs args = read_command_args(argc, argv, kKnown);
  if (args.fault != CommandArgs::Fault::kNone) return fault_message(args);
  CoveringRequest req;
  int asked = 0;
  for (const GivenOption& o : args.options) {
    switch (o.which) {
      case kAt:
        try {
          const TypedPoint p = parse_place_text(o.value);
          req.lat = p.lat;
          req.lon = p.lon;
        } catch (const PlaceTextError& e) {
          return "--at " + quoted(OutsideText(o.value)) + ": " + MessageText::own(e.what());
        }
        req.ask = CoveringAsk::kAt;
        ++asked;
        break;
      case kBox: {
        const std::optional<Region> r = parse_region(o.value);
        if (!r)
          return "--box takes WEST,SOUTH,EAST,NORTH in degrees with south < north and "
                 "west != east (west > east crosses 180), not " +
                 quoted(OutsideText(o.value));
        req.box = {r->west, r->south, r->east, r->north};
        req.ask = CoveringAsk::kBox;
        ++asked;
        break;
      }
      case kPlace:
        if (split_place_query(o.value).name.empty())
          return MessageText("--place needs a name, as --place Paris or --place 'Paris, FR'");
        req.place = o.value;
        req.ask = CoveringAsk::kPlace;
        ++asked;
        break;
      case kSort:
        if (auto order = order_named(o.value); std::holds_alternative<MapOrder>(order))
          req.order = std::get<MapOrder>(order);
        else
          return std::get<MessageText>(order);
        break;
      case kCsv:
        req.csv = true;
        break;
      default:
        break;
    }
  }
  if (asked == 0)
    return MessageText("covering needs --at PLACE, --box WEST,SOUTH,EAST,NORTH or --place NAME");
  if (asked > 1) return MessageText("covering takes one of --at, --box and --place");
  if (args.operands.size() != 1)
    return args.operands.empty() ? MessageText("no index FILE given")
                                 : MessageText("one index FILE only");
  req.file = args.operands[0];
  return req;
}

const Place& chosen_place(const std::vector<Place>& places, const std::string& query,
                          MessageText& note) {
  const PlaceQuery q = split_place_query(query);
  const std::string name = fold_for_search(q.name);
  std::vector<const Place*> whole, start;
  for (const Place* p : find_places(places, query))
    (fold_for_search(p->name) == name || fold_for_search(p->ascii_name) == name ? whole : start)
        .push_back(p);
  const auto listed = [](const std::vector<const Place*>& found) {
    MessageText text;
    for (std::size_t i = 0; i < found.size() && i < kListedPlaces; ++i)
      text += MessageText::own("\n  ") + OutsideText(found[i]->name + place_said(*found[i]));
    if (found.size() > kListedPlaces)
      text +=
          MessageText::own("\n  and " + std::to_string(found.size() - kListedPlaces) + " others");
    return text;
  };
  if (whole.empty()) {
    MessageText why = "no place named " + quoted(OutsideText(query)) + " in the gazetteer";
    if (!start.empty()) why += MessageText("; names that start so:") + listed(start);
    throw Failure{why, kExitUsage};
  }
  const bool one_country = std::all_of(whole.begin(), whole.end(), [&](const Place* p) {
    return p->country == whole.front()->country;
  });
  if (!one_country)
    throw Failure{quoted(OutsideText(query)) + " names places in more than one country; give " +
                      "its country, as --place " +
                      quoted(OutsideText(whole.front()->name + ", " + whole.front()->country)) +
                      ":" + listed(whole),
                  kExitUsage};
  if (whole.size() > 1)
    note = quoted(OutsideText(query)) + " names " + MessageText::own(std::to_string(whole.size())) +
           " places; the largest is taken: " +
           OutsideText(whole.front()->name + place_said(*whole.front()));
  return *whole.front();
}

std::vector<const MapFeature*> covering_maps(const IndexListing& listing,
                                             const CoveringRequest& req) {
  struct Found {
    const MapFeature* map;
    double area;
  };
  std::vector<Found> found;
  for (const MapFeature& f : listing.maps) {
    const std::optional<GeoBox> box = map_box(f);
    if (!box) continue;
    const bool hit = req.ask == CoveringAsk::kBox ? boxes_meet(*box, req.box)
                                                  : box_covers_point(*box, req.lat, req.lon);
    if (hit) found.push_back({&f, box_area(*box)});
  }
  if (!req.order)
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
      if (a.area != b.area) return a.area < b.area;
      if (a.map->entry.map_number != b.map->entry.map_number)
        return a.map->entry.map_number < b.map->entry.map_number;
      return a.map->record < b.map->record;
    });
  std::vector<const MapFeature*> out;
  for (const Found& f : found) out.push_back(f.map);
  return out;
}

std::string list_line_utf8(int k, const MapEntry& e) {
  LineTarget t;
  write_list_line(t, kListLineTemplate.substr(kDiskFileCut), k, e);
  // Code page 437 to UTF-8 as the dump writes titles: control bytes and the backslash escaped.
  std::string line = t.text();
  while (!line.empty() && line.back() == ' ') line.pop_back();
  std::string out;
  for (const char c : line) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b >= 0x80 && b != 0xFF)
      append_cp437_utf8(out, b);
    else
      append_escaped(out, std::string_view(&c, 1), EscapePolicy::kCsvField);
  }
  return out;
}

int run_covering(Waiter& waiter, const IdxSettings& settings, int argc, char** argv) {
  auto args = read_covering_args(argc, argv);
  if (const MessageText* fault = std::get_if<MessageText>(&args)) {
    write_message(waiter, settings, *fault + "\n" + MessageText::own(try_help_line("ktxidx")));
    return kExitUsage;
  }
  return failing_with_two([&] {
    CoveringRequest req = std::get<CoveringRequest>(args);
    const std::string path = index_path_for(settings, req.file);
    const std::string bytes = index_bytes(waiter, path);
    if (req.ask == CoveringAsk::kPlace) {
      const std::vector<Place> places = installed_places(waiter);
      MessageText note;
      const Place& p = chosen_place(places, req.place, note);
      if (!note.empty()) write_message(waiter, settings, note);
      req.lat = p.lat;
      req.lon = p.lon;
    }
    const IndexListing listing = list_maps(bytes, req.order.value_or(MapOrder::kStored));
    const std::vector<const MapFeature*> found = covering_maps(listing, req);
    std::string out;
    if (req.csv) {
      const IndexBytes source(bytes);
      out += kMapColumns;
      out += kOrderColumns;
      out += '\n';
      for (const MapFeature* f : found) {
        unsigned char rec[kRecordSize];
        read_record(source, f->record - 1, rec);
        out += dump_row(f->entry, order_column(rec, kNumberOrderOffset),
                        order_column(rec, kTitleOrderOffset));
        out += '\n';
      }
    } else {
      for (std::size_t k = 0; k < found.size(); ++k)
        out += list_line_utf8(static_cast<int>(k), found[k]->entry) + "\n";
    }
    write_stdout(waiter, out);
    const std::string unusable = unusable_note(listing);
    if (!unusable.empty()) write_message(waiter, settings, MessageText::own(unusable));
    return found.empty() ? kExitFailure : 0;
  });
}

}  // namespace ktx
