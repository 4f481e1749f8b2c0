// Reading the maps' data files whole, and the one line for each that cannot be read.
#include "ktxidx/map_data.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "atlas/data_files.h"
#include "ktxidx/index_verbs.h"
#include "tool/tool_io.h"
#include "tool/tool_run.h"

namespace ktx {
namespace {

constexpr const char* kPlacesFile = "places.tsv";

constexpr InputWords kDataWords{"cannot open ", "cannot read ", " of map data"};

// The file's bytes; a missing or unreadable one is a Failure that names it.
std::string data_file_bytes(Waiter& waiter, const char* name) {
  const std::string path = data_file_path(name);
  if (path.empty())
    throw Failure{MessageText("no ") + MessageText::own(name) + " beside the programs"};
  return read_whole_input(waiter, path, kDataWords);
}

// The file read by `read`; a damaged one is a Failure that names it and what is wrong.
template <typename Read>
auto read_data_file(Waiter& waiter, const char* name, Read read) -> decltype(read(std::string())) {
  const std::string bytes = data_file_bytes(waiter, name);
  try {
    return read(bytes);
  } catch (const std::runtime_error& e) {
    throw Failure{OutsideText(data_file_path(name)) + ": " + OutsideText(e.what())};
  }
}

// The same for a map drawn without the file: what is wrong is one line, `without` how it goes
// on.
template <typename Read>
auto read_or_say(Waiter& waiter, const IdxSettings& settings, const char* name, const char* without,
                 Read read) -> decltype(read(std::string())) {
  try {
    return read_data_file(waiter, name, read);
  } catch (const Failure& f) {
    const MessageText joint = MessageText::own(data_file_path(name).empty() ? ": " : "; ");
    write_message(waiter, settings, f.what + joint + MessageText::own(without));
  }
  return {};
}

// The file's lines before its first place smaller than `fewest` (the places come largest first),
// so that a world map holds a hundred places rather than all of them.
std::string_view places_of_at_least(std::string_view bytes, double fewest) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
    const std::string_view line = bytes.substr(at, end - at);
    if (!line.starts_with('#')) {
      std::size_t field = 0;
      for (int tabs = 0; tabs < 3 && field != std::string_view::npos; ++tabs)
        field = line.find('\t', field == 0 ? 0 : field + 1);
      if (field != std::string_view::npos) {
        double population = 0;
        const char* from = line.data() + field + 1;
        const auto read = std::from_chars(from, line.data() + line.size(), population);
        if (read.ec == std::errc() && population < fewest) return bytes.substr(0, at);
      }
    }
    at = end + 1;
  }
  return bytes;
}

}  // namespace

BaseMap picture_base_map(Waiter& waiter, const IdxSettings& settings, double pixels_per_degree) {
  const char* without = "the picture has the built-in 1:110m land";
  std::optional<BaseMap> map = read_or_say(
      waiter, settings, base_level_for(pixels_per_degree).file_name, without,
      [](const std::string& bytes) -> std::optional<BaseMap> { return read_base_map(bytes); });
  return map ? std::move(*map) : builtin_base_map();
}

std::vector<BaseMap> page_base_levels(Waiter& waiter, const IdxSettings& settings) {
  std::vector<BaseMap> levels;
  for (const BaseLevel& level : kBaseLevels) {
    std::optional<BaseMap> map = read_or_say(
        waiter, settings, level.file_name, "the page has the built-in 1:110m land",
        [](const std::string& bytes) -> std::optional<BaseMap> { return read_base_map(bytes); });
    if (!map) break;
    levels.push_back(std::move(*map));
  }
  return levels;
}

std::vector<Place> installed_places(Waiter& waiter) {
  return read_data_file(waiter, kPlacesFile,
                        [](const std::string& bytes) { return read_gazetteer(bytes); });
}

std::vector<Place> page_places(Waiter& waiter, const IdxSettings& settings) {
  return read_or_say(waiter, settings, kPlacesFile, "the page has no places",
                     [](const std::string& bytes) { return read_gazetteer(bytes); });
}

std::vector<Place> picture_places(Waiter& waiter, const IdxSettings& settings, double fewest) {
  return read_or_say(waiter, settings, kPlacesFile, "the picture names no places",
                     [fewest](const std::string& bytes) {
                       return read_gazetteer(places_of_at_least(bytes, fewest));
                     });
}

}  // namespace ktx
