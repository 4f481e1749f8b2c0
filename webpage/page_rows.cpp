// The page's rows packed as columns, each in the shortest form its values allow.
#include "webpage/page_rows.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <numeric>
#include <string_view>

#include "atlas/markup.h"
#include "format/shortest_text.h"
#include "webpage/web_page.h"

namespace ktx {

namespace {

// Whole numbers as text: five bits a character, the high groups first in the characters that
// say more follow, the last group in one of the first 32. No character needs escaping in JSON or
// in a script element.
constexpr std::string_view kDigits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

void append_varint(std::string& out, std::uint64_t v) {
  char groups[13];
  int n = 0;
  do {
    groups[n++] = static_cast<char>(v % 32);
    v /= 32;
  } while (v > 0);
  while (n > 1) out += kDigits[32 + static_cast<std::size_t>(groups[--n])];
  out += kDigits[static_cast<std::size_t>(groups[0])];
}

// Negative numbers on the odd ones: 0, -1, 1, -2 as 0, 1, 2, 3.
std::uint64_t zigzag(std::int64_t v) {
  return v < 0 ? 2 * static_cast<std::uint64_t>(-(v + 1)) + 1 : 2 * static_cast<std::uint64_t>(v);
}

// A number that the script shows as the report does from its shortest text alone.
bool plain(float v) { return std::isfinite(v) && std::fabs(v) < 10000; }

// A cell of the list of numbers: the shortest text that reads back as the single, as the dump
// and the GeoJSON write it, and the report's own text where the script would not show it so.
void append_number_cell(std::string& out, float v) {
  const std::string text = std::isfinite(v) ? shortest_number(v)
                           : std::isnan(v)  ? "nan"
                           : v < 0          ? "-inf"
                                            : "inf";
  if (plain(v)) {
    append_script_json_string(out, text);
    return;
  }
  out += '[';
  append_script_json_string(out, text);
  out += ',';
  append_script_json_string(out, two_decimals(v));
  out += ']';
}

// The text's value in units of 10^-decimals and its count of decimals; none for an exponent.
bool decimal_units(const std::string& text, std::int64_t& units, int& decimals) {
  if (text.find_first_of("eE") != std::string::npos) return false;
  const std::size_t point = text.find('.');
  decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
  std::string digits = text;
  if (point != std::string::npos) digits.erase(point, 1);
  units = std::strtoll(digits.c_str(), nullptr, 10);
  return decimals <= 9;
}

}  // namespace

std::string decimal_text(std::int64_t u, int decimals) {
  std::string digits = std::to_string(u < 0 ? -u : u);
  if (digits.size() < static_cast<std::size_t>(decimals) + 1)
    digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
  std::string whole = digits.substr(0, digits.size() - static_cast<std::size_t>(decimals));
  std::string fraction = digits.substr(whole.size());
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  return (u < 0 ? "-" : "") + whole + (fraction.empty() ? "" : "." + fraction);
}

void append_int_column(std::string& out, const std::vector<std::int64_t>& values) {
  const std::int64_t step = values.size() > 1 ? values[1] - values[0] : 0;
  bool even = true;
  for (std::size_t k = 1; k < values.size() && even; ++k) even = values[k] - values[k - 1] == step;
  if (even) {
    out += "{\"from\":" + std::to_string(values.empty() ? 0 : values[0]) +
           ",\"step\":" + std::to_string(step) + "}";
    return;
  }
  std::vector<std::uint64_t> plain(values.size()), delta(values.size());
  bool negative = false;
  for (std::size_t k = 0; k < values.size(); ++k) {
    negative = negative || values[k] < 0;
    plain[k] = zigzag(values[k]);
    delta[k] = zigzag(values[k] - (k ? values[k - 1] : 0));
  }
  // Each form's text; runs are a value and how many times it comes.
  const auto each = [](const std::vector<std::uint64_t>& v) {
    std::string text;
    for (std::uint64_t x : v) append_varint(text, x);
    return text;
  };
  const auto runs = [](const std::vector<std::uint64_t>& v) {
    std::string text;
    for (std::size_t k = 0; k < v.size();) {
      std::size_t end = k;
      while (end < v.size() && v[end] == v[k]) ++end;
      append_varint(text, v[k]);
      append_varint(text, end - k);
      k = end;
    }
    return text;
  };
  std::string best;
  for (const auto& [key, text] :
       {std::pair{"v", negative ? std::string()
                                : each(std::vector<std::uint64_t>(values.begin(), values.end()))},
        std::pair{"dv", each(delta)}, std::pair{"rv", runs(plain)},
        std::pair{"rdv", runs(delta)}}) {
    if (key == std::string_view("v") && negative) continue;
    const std::string form = "{\"" + std::string(key) + "\":\"" + text + "\"}";
    if (best.empty() || form.size() < best.size()) best = form;
  }
  out += best;
}

void append_text_column(std::string& out, const std::vector<std::string>& utf8) {
  std::string plain_list = "[", values = "[";
  std::vector<std::int64_t> index;
  std::map<std::string_view, std::int64_t> seen;
  for (const std::string& text : utf8) {
    if (plain_list.size() > 1) plain_list += ',';
    append_script_json_string(plain_list, text);
    const auto [it, added] = seen.emplace(text, static_cast<std::int64_t>(seen.size()));
    if (added) {
      if (values.size() > 1) values += ',';
      append_script_json_string(values, text);
    }
    index.push_back(it->second);
  }
  plain_list += ']';
  values += ']';
  std::string once = "{\"values\":" + values + ",\"index\":";
  append_int_column(once, index);
  once += '}';
  std::string& shorter = once.size() < plain_list.size() ? once : plain_list;
  // One text, cut at a mark that none of them holds, saves the quotes and commas of a list.
  for (const char mark : {'|', '~', '^', '`'}) {
    if (utf8.empty()) break;
    bool free = true;
    for (const std::string& text : utf8) free = free && text.find(mark) == std::string::npos;
    if (!free) continue;
    std::string joined;
    for (const std::string& text : utf8) {
      if (!joined.empty() || &text != &utf8.front()) joined += mark;
      joined += text;
    }
    std::string cut = "{\"split\":\"" + std::string(1, mark) + "\",\"text\":";
    append_script_json_string(cut, joined);
    cut += '}';
    if (cut.size() < shorter.size()) shorter = cut;
    break;
  }
  out += shorter;
}

void append_number_column(std::string& out, const std::vector<float>& values) {
  std::vector<std::int64_t> units(values.size());
  std::vector<int> places(values.size());
  bool stepped = true;
  int decimals = 0;
  for (std::size_t k = 0; k < values.size() && stepped; ++k) {
    stepped = plain(values[k]) && decimal_units(shortest_number(values[k]), units[k], places[k]);
    if (stepped) decimals = std::max(decimals, places[k]);
  }
  std::int64_t unit = 0;
  if (stepped) {
    for (std::size_t k = 0; k < values.size(); ++k) {
      for (int p = places[k]; p < decimals; ++p) units[k] *= 10;
      unit = std::gcd(unit, units[k] < 0 ? -units[k] : units[k]);
    }
    if (unit == 0) unit = 1;
    // Held to the script's own writing of each value, which must give the export's text.
    for (std::size_t k = 0; k < values.size() && stepped; ++k)
      stepped = decimal_text(units[k] / unit * unit, decimals) == shortest_number(values[k]);
  }
  if (stepped && !values.empty()) {
    std::vector<std::int64_t> multiples(values.size());
    for (std::size_t k = 0; k < values.size(); ++k) multiples[k] = units[k] / unit;
    out += "{\"decimals\":" + std::to_string(decimals) + ",\"unit\":" + std::to_string(unit) +
           ",\"k\":";
    append_int_column(out, multiples);
    out += '}';
    return;
  }
  out += '[';
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (k) out += ',';
    append_number_cell(out, values[k]);
  }
  out += ']';
}

}  // namespace ktx
