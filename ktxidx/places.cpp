// Finding and reading the installed gazetteer, in the tool's own words.
#include "ktxidx/places.h"

#include <string>

#include "atlas/data_files.h"
#include "ktxidx/index_verbs.h"
#include "tool/tool_io.h"
#include "tool/tool_run.h"

namespace ktx {
namespace {

constexpr const char* kPlacesFile = "places.tsv";
constexpr InputWords kGazetteerWords{"cannot open ", "cannot read ", " of places"};

}  // namespace

std::vector<Place> installed_places(Waiter& waiter) {
  const std::string path = data_file_path(kPlacesFile);
  if (path.empty())
    throw Failure{MessageText("no gazetteer: ") + MessageText::own(kPlacesFile) +
                  " is not in share/ktxlst beside ktxidx or above it"};
  const std::string bytes = read_whole_input(waiter, path, kGazetteerWords);
  try {
    return read_gazetteer(bytes);
  } catch (const GazetteerError& e) {
    throw Failure{OutsideText(path) + ": " + MessageText::own(e.what())};
  }
}

std::vector<Place> installed_places_or_none(Waiter& waiter, const IdxSettings& settings) {
  try {
    return installed_places(waiter);
  } catch (const Failure& f) {
    write_message(waiter, settings, f.what + "; going on without places");
    return {};
  }
}

}  // namespace ktx
