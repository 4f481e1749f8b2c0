// Reading the maps' data files whole, and the one line for each that cannot be read.
#include "ktxidx/map_data.h"

#include <optional>
#include <string>

#include "atlas/data_files.h"
#include "ktxidx/index_verbs.h"
#include "platform/host_file.h"
#include "platform/os_error.h"
#include "tool/tool_io.h"

namespace ktx {
namespace {

// The file's bytes, or none once its line is written; `without` says how the picture goes on.
std::optional<std::string> data_file_bytes(Waiter& waiter, const IdxSettings& settings,
                                           const char* name, const char* without) {
  const std::string path = data_file_path(name);
  if (path.empty()) {
    write_message(waiter, settings,
                  MessageText("no ") + MessageText::own(name) +
                      " beside the programs: " + MessageText::own(without));
    return std::nullopt;
  }
  try {
    const HostFile file = HostFile::open_read(path);
    std::string bytes(file.size(), '\0');
    bytes.resize(file.read_at(0, bytes.data(), bytes.size()));
    return bytes;
  } catch (const OsError& e) {
    write_message(
        waiter, settings,
        OutsideText(path) + ": " + error_reason(e.error) + "; " + MessageText::own(without));
  }
  return std::nullopt;
}

// A damaged file's line names it and what is wrong.
template <typename Read>
auto read_or_say(Waiter& waiter, const IdxSettings& settings, const char* name, const char* without,
                 Read read) -> decltype(read(std::string())) {
  const std::optional<std::string> bytes = data_file_bytes(waiter, settings, name, without);
  if (!bytes) return {};
  try {
    return read(*bytes);
  } catch (const std::runtime_error& e) {
    write_message(waiter, settings,
                  OutsideText(data_file_path(name)) + ": " + OutsideText(e.what()) + "; " +
                      MessageText::own(without));
  }
  return {};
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

std::vector<Place> picture_places(Waiter& waiter, const IdxSettings& settings) {
  return read_or_say(waiter, settings, "places.tsv", "the picture names no places",
                     [](const std::string& bytes) { return read_gazetteer(bytes); });
}

}  // namespace ktx
