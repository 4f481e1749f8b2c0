// The gazetteer's reader and the folded search over it.
#include "atlas/gazetteer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

#include "platform/utf8.h"

namespace ktx {
namespace {

struct Folded {
  char32_t cp;
  const char* text;
};
// Sorted by code point, made from the page's own rule so that the page and the programs agree.
constexpr Folded kFolded[] = {
#include "fold_table.inc"
};

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool is_utf8(std::string_view s) {
  while (!s.empty()) {
    const Utf8Char c = decode_utf8(s);
    if (c.length == 0) return false;
    s.remove_prefix(c.length);
  }
  return true;
}

bool read_degrees(std::string_view text, double limit, double& out) {
  if (text.empty() || text.front() == '+') return false;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(out) &&
         out >= -limit && out <= limit;
}

bool read_population(std::string_view text, std::uint32_t& out) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

Place read_place(std::string_view line, std::size_t number) {
  std::string_view field[6];
  for (int i = 0; i < 6; ++i) {
    const std::size_t tab = line.find('\t');
    if ((tab == std::string_view::npos) != (i == 5))
      throw GazetteerError(number, i == 5 ? "more than six fields" : "fewer than six fields");
    field[i] = line.substr(0, tab);
    line.remove_prefix(tab == std::string_view::npos ? line.size() : tab + 1);
  }
  Place p;
  if (field[0].empty()) throw GazetteerError(number, "the name is empty");
  if (!is_utf8(field[0]) || !is_utf8(field[1]))
    throw GazetteerError(number, "a name is not UTF-8 text");
  p.name = field[0];
  p.ascii_name = field[1].empty() ? field[0] : field[1];
  const std::string_view c = field[2];
  if (c.size() != 2 || c[0] < 'A' || c[0] > 'Z' || c[1] < 'A' || c[1] > 'Z')
    throw GazetteerError(number, "the country is not two capital letters");
  p.country = c;
  if (!read_population(field[3], p.population))
    throw GazetteerError(number, "the population is not a whole number");
  if (!read_degrees(field[4], 90, p.lat))
    throw GazetteerError(number, "the latitude is not a number from -90 to 90");
  if (!read_degrees(field[5], 180, p.lon))
    throw GazetteerError(number, "the longitude is not a number from -180 to 180");
  return p;
}

bool starts_with(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

}  // namespace

GazetteerError::GazetteerError(std::size_t line, const std::string& reason)
    : std::runtime_error("line " + std::to_string(line) + ": " + reason), line_(line) {}

std::vector<Place> read_gazetteer(std::string_view bytes) {
  std::vector<Place> places;
  std::size_t number = 0;
  while (!bytes.empty()) {
    ++number;
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.front() == '#') continue;
    if (line.empty()) throw GazetteerError(number, "an empty line");
    places.push_back(read_place(line, number));
  }
  return places;
}

std::string fold_for_search(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    const unsigned char b = static_cast<unsigned char>(utf8.front());
    if (b < 0x80) {
      out += b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : static_cast<char>(b);
      utf8.remove_prefix(1);
      continue;
    }
    const Utf8Char c = decode_utf8(utf8);
    const std::size_t n = c.length ? c.length : std::max<std::size_t>(c.skip, 1);
    const auto it = std::lower_bound(std::begin(kFolded), std::end(kFolded), c.cp,
                                     [](const Folded& f, char32_t cp) { return f.cp < cp; });
    if (c.length && it != std::end(kFolded) && it->cp == c.cp)
      out += it->text;
    else
      out.append(utf8.substr(0, n));
    utf8.remove_prefix(n);
  }
  return out;
}

PlaceQuery split_place_query(std::string_view query) {
  query = trim(query);
  const std::size_t comma = query.rfind(',');
  if (comma != std::string_view::npos) {
    const std::string_view country = trim(query.substr(comma + 1));
    const auto letter = [](char ch) {
      return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    };
    if (country.size() == 2 && letter(country[0]) && letter(country[1])) {
      std::string upper(country);
      for (char& ch : upper) ch = static_cast<char>(ch & ~0x20);
      return {std::string(trim(query.substr(0, comma))), upper};
    }
  }
  return {std::string(query), ""};
}

std::vector<const Place*> find_places(const std::vector<Place>& places, std::string_view query) {
  const PlaceQuery q = split_place_query(query);
  const std::string name = fold_for_search(q.name);
  std::vector<const Place*> whole, start;
  if (name.empty()) return whole;
  for (const Place& p : places) {
    if (!q.country.empty() && p.country != q.country) continue;
    const std::string a = fold_for_search(p.name);
    const std::string b = p.ascii_name == p.name ? a : fold_for_search(p.ascii_name);
    if (a == name || b == name)
      whole.push_back(&p);
    else if (starts_with(a, name) || starts_with(b, name))
      start.push_back(&p);
  }
  const auto larger = [](const Place* x, const Place* y) { return x->population > y->population; };
  std::stable_sort(whole.begin(), whole.end(), larger);
  std::stable_sort(start.begin(), start.end(), larger);
  whole.insert(whole.end(), start.begin(), start.end());
  return whole;
}

}  // namespace ktx
