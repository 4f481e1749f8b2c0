// The gazetteer: places by name, country, population and point, read from its data file, and the
// search's folding of names and titles.
//
// The file (data/places.tsv, installed as share/ktxlst/places.tsv) is UTF-8 text. A line that
// starts with '#' is a comment; every other line is one place, six fields between tabs:
//   name <TAB> ASCII name <TAB> country <TAB> population <TAB> latitude <TAB> longitude <LF>
// the country ISO 3166 alpha-2 ("FR"), the population a whole number, the point in decimal
// degrees. The places come largest first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ktx {

struct Place {
  std::string name;
  std::string ascii_name;
  std::string country;
  std::uint32_t population = 0;
  double lat = 0;
  double lon = 0;
};

// A damaged gazetteer: "line 12: the latitude is not a number from -90 to 90".
class GazetteerError : public std::runtime_error {
 public:
  GazetteerError(std::size_t line, const std::string& reason);
  std::size_t line() const { return line_; }

 private:
  std::size_t line_;
};

std::vector<Place> read_gazetteer(std::string_view bytes);

// Lower case with accents removed ("Zürich" -> "zurich", "São Paulo" -> "sao paulo"), for the
// search of titles and places alike; bytes that are not UTF-8 are kept.
std::string fold_for_search(std::string_view utf8);

// The places a query names, folded on both sides: those whose name or ASCII name is the whole
// query first, then those that start with it, each largest first. "Paris, FR" keeps one
// country's; a query of only blanks names none.
std::vector<const Place*> find_places(const std::vector<Place>& places, std::string_view query);

// The query's parts: the name and, after a last comma, a two-letter country (upper case); a
// query without one has an empty country.
struct PlaceQuery {
  std::string name;
  std::string country;
};
PlaceQuery split_place_query(std::string_view query);

}  // namespace ktx
