// The place parser: the text cut into numbers, marks and letters, grouped into two coordinates.
#include "atlas/place_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "platform/utf8.h"

namespace ktx {
namespace {

constexpr const char* kForms = "give latitude and longitude, as 48.85, 2.35 or 48°51′N 2°21′E";

enum class Mark { kNone, kDegrees, kMinutes, kSeconds };

struct Token {
  enum Kind { kNumber, kLetter, kComma } kind;
  std::string text;  // a number as typed
  Mark mark = Mark::kNone;
  char letter = 0;  // N, S, E or W
};

[[noreturn]] void refuse(const std::string& why) { throw PlaceTextError(why); }

Mark mark_of(char32_t cp) {
  switch (cp) {
    case U'°':
    case U'º':
    case U'˚':
      return Mark::kDegrees;
    case U'\'':
    case U'′':
    case U'’':
      return Mark::kMinutes;
    case U'"':
    case U'″':
    case U'”':
      return Mark::kSeconds;
    default:
      return Mark::kNone;
  }
}

std::vector<Token> tokens_of(std::string_view text) {
  std::vector<Token> out;
  while (!text.empty()) {
    const char c = text.front();
    if (c == ' ' || c == '\t' || c == ';') {
      text.remove_prefix(1);
    } else if (c == ',') {
      out.push_back({Token::kComma, "", Mark::kNone, 0});
      text.remove_prefix(1);
    } else if ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+') {
      std::size_t n = 1;
      while (n < text.size() && ((text[n] >= '0' && text[n] <= '9') || text[n] == '.')) ++n;
      out.push_back({Token::kNumber, std::string(text.substr(0, n)), Mark::kNone, 0});
      text.remove_prefix(n);
    } else if (std::string_view("NSEWnsew").find(c) != std::string_view::npos) {
      out.push_back({Token::kLetter, "", Mark::kNone, static_cast<char>(c & ~0x20)});
      text.remove_prefix(1);
    } else {
      const Utf8Char u = decode_utf8(text);
      Mark m = u.length ? mark_of(u.cp) : Mark::kNone;
      std::size_t n = u.length;
      // Two apostrophes are the seconds' mark.
      if (m == Mark::kMinutes && text.substr(0, 2) == "''") m = Mark::kSeconds, n = 2;
      if (m == Mark::kNone) refuse(std::string("not a place: ") + kForms);
      if (out.empty() || out.back().kind != Token::kNumber || out.back().mark != Mark::kNone)
        refuse("a °, ′ or ″ mark without its number before it");
      out.back().mark = m;
      text.remove_prefix(n);
    }
  }
  return out;
}

// One coordinate as typed: up to three numbers (degrees, minutes, seconds) and a letter.
struct Coordinate {
  std::vector<Token> parts;
  char letter = 0;
  bool has_mark = false;
};

std::vector<Coordinate> coordinates_of(const std::vector<Token>& tokens) {
  std::vector<Coordinate> out;
  bool open = false;  // the last coordinate may take more
  const auto start = [&] {
    out.emplace_back();
    open = true;
  };
  for (const Token& t : tokens) {
    if (t.kind == Token::kComma) {
      if (out.empty() || (open && out.back().parts.empty()))
        refuse(std::string("not a place: ") + kForms);
      open = false;
    } else if (t.kind == Token::kLetter) {
      if (open && !out.back().parts.empty() && out.back().letter == 0) {
        out.back().letter = t.letter;  // after its numbers: it ends them
        open = false;
      } else {
        start();  // before its numbers
        out.back().letter = t.letter;
      }
    } else {
      // A degrees mark after a number starts the next coordinate.
      if (!open || (t.mark == Mark::kDegrees && !out.back().parts.empty())) start();
      out.back().parts.push_back(t);
      if (t.mark != Mark::kNone) out.back().has_mark = true;
    }
  }
  return out;
}

bool is_lat_letter(char l) { return l == 'N' || l == 'S'; }

struct Value {
  double degrees = 0;
  int decimals = 0;
};

int decimals_of(const std::string& number) {
  const std::size_t dot = number.find('.');
  return dot == std::string::npos ? 0 : static_cast<int>(number.size() - dot - 1);
}

Value value_of(const Coordinate& c, const char* axis) {
  if (c.parts.empty()) refuse(std::string("no number after ") + c.letter);
  if (c.parts.size() > 3)
    refuse(std::string("more than degrees, minutes and seconds in the ") + axis);
  double v[3] = {0, 0, 0};
  Mark expected = Mark::kDegrees;
  bool negative = false;
  for (std::size_t i = 0; i < c.parts.size(); ++i) {
    const Token& t = c.parts[i];
    const Mark m = t.mark == Mark::kNone ? expected : t.mark;
    if (m != expected)
      refuse(std::string("degrees, minutes and seconds out of order in the ") + axis);
    expected = m == Mark::kDegrees ? Mark::kMinutes : Mark::kSeconds;
    std::string_view digits = t.text;
    if (digits.front() == '-' || digits.front() == '+') {
      if (i > 0) refuse(std::string("a sign inside the ") + axis);
      negative = digits.front() == '-';
      digits.remove_prefix(1);
    }
    double x = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), x);
    if (digits.empty() || digits.front() == '.' || digits.back() == '.' || r.ec != std::errc() ||
        r.ptr != digits.data() + digits.size())
      refuse("not a number: " + t.text);
    if (i + 1 < c.parts.size() && digits.find('.') != std::string_view::npos)
      refuse(std::string("only the last number of the ") + axis + " may have decimals");
    const int slot = m == Mark::kDegrees ? 0 : m == Mark::kMinutes ? 1 : 2;
    if (slot > 0 && x >= 60) refuse(std::string("minutes and seconds must be below 60"));
    v[slot] = x;
  }
  if (negative && c.letter) refuse("a minus sign and N, S, E or W together");
  const Token& last = c.parts.back();
  const int extra = c.parts.size() == 1 ? 0 : c.parts.size() == 2 ? 2 : 4;
  Value out;
  out.degrees = v[0] + v[1] / 60 + v[2] / 3600;
  if (negative || c.letter == 'S' || c.letter == 'W') out.degrees = -out.degrees;
  out.decimals = decimals_of(last.text) + extra;
  return out;
}

}  // namespace

TypedPoint parse_place_text(std::string_view text) {
  const std::vector<Token> tokens = tokens_of(text);
  if (tokens.empty()) refuse(std::string("no place given: ") + kForms);
  std::vector<Coordinate> cs = coordinates_of(tokens);
  // Two bare numbers are latitude and longitude, not degrees and minutes.
  if (cs.size() == 1 && cs[0].parts.size() == 2 && !cs[0].has_mark && cs[0].letter == 0) {
    Coordinate second;
    second.parts.push_back(cs[0].parts[1]);
    cs[0].parts.pop_back();
    cs.push_back(second);
  }
  if (cs.size() == 1) {
    if (cs[0].letter == 0 && !cs[0].has_mark && cs[0].parts.size() > 2)
      refuse("put a comma between latitude and longitude, or N, S, E or W after each");
    refuse(std::string("only one coordinate: ") + kForms);
  }
  if (cs.size() > 2) refuse(std::string("more than a latitude and a longitude: ") + kForms);
  int lat_at = 0;
  const char a = cs[0].letter, b = cs[1].letter;
  if (a && b && is_lat_letter(a) == is_lat_letter(b))
    refuse(is_lat_letter(a) ? "two latitudes (N or S) and no longitude (E or W)"
                            : "two longitudes (E or W) and no latitude (N or S)");
  if ((a && !is_lat_letter(a)) || (b && is_lat_letter(b))) lat_at = 1;
  const Value lat = value_of(cs[lat_at], "latitude");
  const Value lon = value_of(cs[1 - lat_at], "longitude");
  if (!(std::fabs(lat.degrees) <= 90))
    refuse("latitude " + decimal_text(lat.degrees, lat.decimals) + " is outside -90 to 90");
  if (!(std::fabs(lon.degrees) <= 180))
    refuse("longitude " + decimal_text(lon.degrees, lon.decimals) + " is outside -180 to 180");
  return {lat.degrees + 0.0, lon.degrees + 0.0, lat.decimals, lon.decimals};
}

std::string decimal_text(double value, int decimals) {
  // The exact digits of the double, rounded here: halves away from zero, as the page's toFixed.
  decimals = std::clamp(decimals, 0, 60);
  char buf[512];
  const double magnitude = std::fabs(value);
  const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, 80);
  std::string digits(buf, r.ptr);
  const std::size_t dot = digits.find('.');
  std::string whole = digits.substr(0, dot), frac = digits.substr(dot + 1);
  const bool up = frac[static_cast<std::size_t>(decimals)] >= '5';
  frac.resize(static_cast<std::size_t>(decimals));
  std::string kept = whole + frac;
  if (up) {
    std::size_t i = kept.size();
    while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
    if (i == 0)
      kept.insert(kept.begin(), '1');
    else
      ++kept[i - 1];
  }
  std::string out = kept.substr(0, kept.size() - frac.size());
  std::string tail = kept.substr(kept.size() - frac.size());
  while (!tail.empty() && tail.back() == '0') tail.pop_back();
  if (!tail.empty()) out += "." + tail;
  if (value < 0 && out != "0") out.insert(out.begin(), '-');
  return out;
}

std::string describe_point(const TypedPoint& p) {
  const auto one = [](double v, int decimals, const char* pos, const char* neg) {
    std::string t = decimal_text(v, decimals);
    if (t == "0") return std::string("0°");
    if (t.front() == '-') return t.substr(1) + "°" + neg;
    return t + "°" + pos;
  };
  return one(p.lat, p.lat_decimals, "N", "S") + " " + one(p.lon, p.lon_decimals, "E", "W");
}

}  // namespace ktx
