// CSV of maps: UTF-8 lines read into code page 437, field splitting with quotes and byte escapes,
// value checks that make every stored value read back as written, and dump rows in the same form.
#include "ktxidx/index_csv.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>

#include "codepage/cp437.h"
#include "format/shortest_text.h"
#include "platform/hex_escape.h"
#include "platform/utf8.h"

namespace ktx {

namespace {

constexpr int kMapFields = 11;
constexpr int kDumpFields = 13;

[[noreturn]] void fail(int line, const MessageText& message) { throw CsvError(line, message); }

// A field of a map row as the user wrote it: its code page 437 bytes back in UTF-8.
OutsideText as_written(std::string_view field) {
  std::string text;
  for (const char c : field) {
    if (static_cast<unsigned char>(c) >= 0x80)
      append_cp437_utf8(text, static_cast<std::uint8_t>(c));
    else
      text += c;
  }
  return OutsideText(text);
}

// "NAME \"TEXT\"" for a field that is no number of its kind.
MessageText named(const char* what, std::string_view field) {
  return MessageText::own(what) + " \"" + as_written(field) + "\"";
}

// Characters that show nothing by themselves, named by their number alone in a message.
bool invisible(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0xA0) || cp == 0xAD || (cp >= 0x300 && cp <= 0x36F) ||
         (cp >= 0x2000 && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202F) ||
         (cp >= 0x205F && cp <= 0x206F) || cp == 0xFEFF || cp >= 0xFFF0;
}

std::string code_point_name(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

// Calls f(code point, column, its bytes) for each character of a UTF-8 line; bytes that are not
// UTF-8 are a fault at their column (counted from 1).
template <typename F>
void for_each_character(std::string_view line, int line_no, F&& f) {
  int column = 0;
  for (std::size_t i = 0; i < line.size();) {
    ++column;
    const Utf8Char c = decode_utf8(line.substr(i));
    if (c.length == 0) throw CsvError(line_no, column, "this is not valid UTF-8");
    f(c.cp, column, line.substr(i, c.length));
    i += c.length;
  }
}

// A UTF-8 line as code page 437 bytes. Only 0x20-0x7E and 0x80-0xFE can be typed: the other
// bytes are control codes on the printers (0xFF a blank), given as \xHH, so that no typed
// picture of one (a bullet, an arrow) ever becomes one.
std::string cp437_line(std::string_view line, int line_no) {
  std::string out;
  out.reserve(line.size());
  for_each_character(line, line_no, [&](char32_t cp, int column, std::string_view bytes) {
    if (cp >= 0x20 && cp < 0x7F) {
      out += static_cast<char>(cp);
      return;
    }
    const std::optional<std::uint8_t> code = cp >= 0x80 ? cp437_code_for(cp) : std::nullopt;
    if (code && *code != 0xFF) {
      out += static_cast<char>(*code);
      return;
    }
    MessageText name = MessageText::own(code_point_name(cp));
    if (!invisible(cp)) name = quoted(OutsideText(bytes)) + " (" + name + ")";
    throw CsvError(line_no, column, name + " has no code page 437 byte");
  });
  return out;
}

// Splits one line at commas. A field that starts with a quote runs to the next lone quote, with
// "" standing for one quote inside it. Nothing is trimmed.
std::vector<std::string> split_fields(std::string_view line, int line_no) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  for (;;) {
    std::string field;
    if (i < line.size() && line[i] == '"') {
      ++i;
      for (;;) {
        if (i >= line.size()) fail(line_no, "a quoted field is not closed");
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += line[i++];
      }
      if (i < line.size() && line[i] != ',') fail(line_no, "text follows a closing quote");
    } else {
      const std::size_t comma = line.find(',', i);
      const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
      field.assign(line.substr(i, end - i));
      if (field.find('"') != std::string::npos)
        fail(line_no, "a quote inside an unquoted field (quote the whole field)");
      i = end;
    }
    fields.push_back(std::move(field));
    if (i >= line.size()) break;
    ++i;  // the comma
  }
  return fields;
}

std::string unescape(std::string_view text, int line, const char* what) {
  std::optional<std::string> bytes = unescaped_csv_field(text);
  if (!bytes) fail(line, "bad escape in " + MessageText::own(what) + " (use \\\\ or \\xHH)");
  return std::move(*bytes);
}

long parse_integer(const std::string& text, long low, long high, int line, const char* what) {
  long value = 0;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || p != end)
    fail(line, named(what, text) + " is not a whole number");
  if (value < low || value > high)
    fail(line, MessageText::own(what) + " " + as_written(text) + " is out of range " +
                   MessageText::own(std::to_string(low) + "-" + std::to_string(high)));
  return value;
}

float parse_single(const std::string& text, int line, const char* what) {
  float value = 0;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || p != end)
    fail(line, named(what, text) + " is not a number in single precision");
  return value;
}

bool same_single(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) ||
         std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// The value to store so that the reader's fold above 180 gives back `reported`.
float stored_extent(float reported) {
  if (reported > 180.0f) {
    const float raised = reported + 360.0f;
    return raised;
  }
  return reported;
}

double parse_degrees(const std::string& text, int line, const char* what) {
  double degrees = 0;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, degrees);
  if (text.empty() || ec != std::errc() || p != end || !std::isfinite(degrees))
    fail(line, named(what, text) + " is not a number");
  return degrees;
}

// The 16-bit count of 1/per_degree degrees whose reading gives back `reported`, or none. Where the
// reader folds, a reported value can come from the count itself or from one 360 degrees higher;
// the unfolded count is taken where both fit.
std::optional<std::int16_t> centre_count(double degrees, float reported, double per_degree,
                                         bool folds,
                                         const std::function<float(std::int16_t)>& read) {
  for (double stored : {degrees, degrees + 360.0}) {
    if (stored != degrees && !folds) break;
    const double near = std::nearbyint(stored * per_degree);
    for (double units : {near, near - 1, near + 1}) {
      if (units < -32768 || units > 32767) continue;
      const auto count = static_cast<std::int16_t>(units);
      if (same_single(read(count), reported)) return count;
    }
  }
  return std::nullopt;
}

MapRecord parse_row(const std::vector<std::string>& f, int line) {
  MapRecord m;
  m.map_number = static_cast<std::uint16_t>(parse_integer(f[0], 0, 65535, line, "map number"));
  const char* extent_names[] = {"max_lat", "min_lat", "min_lon", "max_lon"};
  float reported[4];
  for (int i = 0; i < 4; ++i) {
    reported[i] = parse_single(f[1 + i], line, extent_names[i]);
    m.extent[i] = stored_extent(reported[i]);
  }
  m.north_south_km =
      static_cast<std::uint16_t>(parse_integer(f[5], 0, 65535, line, "north-south size"));
  m.projection_code =
      static_cast<std::uint8_t>(parse_integer(f[6], 0, 255, line, "projection code"));
  const std::string resolution = unescape(f[7], line, "resolution");
  if (resolution.size() != 1) fail(line, "the resolution must be exactly one character");
  m.resolution = resolution[0];
  std::string title = unescape(f[8], line, "title");
  if (title.size() > static_cast<std::size_t>(kTitleLength))
    fail(line, "the title is longer than 21 characters");
  title.resize(kTitleLength, ' ');
  m.title = title;
  const float lat = parse_single(f[9], line, "centre latitude");
  const float lon = parse_single(f[10], line, "centre longitude");
  const double lat_degrees = parse_degrees(f[9], line, "centre latitude");
  const double lon_degrees = parse_degrees(f[10], line, "centre longitude");
  if (f.size() == kDumpFields) {
    for (int i : {11, 12})
      if (!f[static_cast<std::size_t>(i)].empty())
        parse_integer(f[static_cast<std::size_t>(i)], 0, 65535, line,
                      i == 11 ? "number order" : "title order");
  }

  // What the reader makes of the stored record must be what the line says.
  const auto reading = [&m](bool latitude) {
    return [&m, latitude](std::int16_t count) {
      MapRecord probe = m;
      (latitude ? probe.centre_lat : probe.centre_lon) = count;
      const MapEntry e = decode_map_record(encode_record(probe).data());
      return latitude ? e.centre_lat : e.centre_lon;
    };
  };
  const auto count_or_fail = [&](double degrees, float reported, bool latitude) {
    const double per_degree = latitude ? 100.0 : 50.0;
    const std::optional<std::int16_t> count =
        centre_count(degrees, reported, per_degree, !latitude, reading(latitude));
    if (count) return *count;
    const MessageText what = MessageText::own(latitude ? "centre latitude " : "centre longitude ") +
                             as_written(f[latitude ? 9 : 10]);
    if (std::fabs(degrees * per_degree) > 32767.5)
      fail(line, what + " does not fit the stored 16-bit value");
    fail(line, what + " is not a whole number of " +
                   MessageText::own(latitude ? "hundredths" : "fiftieths") + " of a degree");
  };
  m.centre_lat = count_or_fail(lat_degrees, lat, true);
  m.centre_lon = count_or_fail(lon_degrees, lon, false);

  const RecordBytes bytes = encode_record(m);
  const MapEntry back = decode_map_record(bytes.data());
  for (int i = 0; i < 4; ++i)
    if (!same_single(back.extent[i], reported[i]))
      fail(line, MessageText::own(extent_names[i]) + " " + as_written(f[1 + i]) +
                     " cannot be stored so that it reads back the same");
  return m;
}

}  // namespace

MapCsv parse_map_csv(std::string_view text) {
  MapCsv csv;
  bool have_header = false;
  bool have_class = false;
  std::size_t field_count = kMapFields;
  int line_no = 0;
  std::size_t pos = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;  // a byte order mark
  while (pos < text.size()) {
    const std::size_t nl = text.find('\n', pos);
    std::string_view line =
        text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() : nl + 1;
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (line.front() == '#') {
      // A comment is free text: nothing of it is stored, so any character will do.
      for_each_character(line, line_no, [](char32_t, int, std::string_view) {});
      if (line.starts_with(kDisplayClassDirective)) {
        if (have_class) fail(line_no, "the display class is given twice");
        if (!csv.maps.empty()) fail(line_no, "the display class must come before the maps");
        std::string_view rest = line.substr(kDisplayClassDirective.size());
        rest = rest.substr(0, rest.find(','));  // a class name after the code is a reminder
        const std::string code =
            cp437_line(line.substr(0, kDisplayClassDirective.size() + rest.size()), line_no)
                .substr(kDisplayClassDirective.size());
        csv.display_class =
            static_cast<std::uint8_t>(parse_integer(code, 0, 255, line_no, "display class code"));
        have_class = true;
      }
      continue;
    }
    if (!have_header) {
      if (line == kMapColumns) {
        field_count = kMapFields;
      } else if (line.size() == kMapColumns.size() + kOrderColumns.size() &&
                 line.starts_with(kMapColumns) && line.ends_with(kOrderColumns)) {
        field_count = kDumpFields;
      } else {
        fail(line_no, "the first line must be the column header " + MessageText::own(kMapColumns));
      }
      have_header = true;
      continue;
    }
    const std::vector<std::string> fields = split_fields(cp437_line(line, line_no), line_no);
    // The order columns are recomputed, so a row may leave them out.
    if (fields.size() != field_count &&
        !(field_count == kDumpFields && fields.size() == kMapFields))
      fail(line_no, "expected " + MessageText::own(std::to_string(field_count)) +
                        " fields, found " + MessageText::own(std::to_string(fields.size())));
    if (csv.maps.size() == kMaxMaps) fail(line_no, "more than 32767 maps");
    csv.maps.push_back(parse_row(fields, line_no));
  }
  if (!have_header) fail(line_no == 0 ? 1 : line_no, "no column header");
  return csv;
}

std::string escape_field(std::string_view bytes) {
  std::string out;
  bool quote = false;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F || b == 0xFF || c == '\\') {
      append_escaped(out, std::string_view(&c, 1), EscapePolicy::kCsvField);
    } else if (b >= 0x80) {
      append_cp437_utf8(out, b);
    } else {
      if (c == ',' || c == '"') quote = true;
      out += c;
    }
  }
  if (!quote) return out;
  std::string quoted = "\"";
  for (char c : out) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string dump_row(const MapEntry& e, std::uint16_t number_order, std::uint16_t title_order) {
  std::string title = e.title;
  while (!title.empty() && title.back() == ' ') title.pop_back();
  // Appended field by field: "," + text trips a false warning in some compilers.
  std::string row = std::to_string(e.map_number);
  const auto field = [&row](const std::string& text) {
    row += ',';
    row += text;
  };
  for (float x : e.extent) field(shortest_number(x));
  field(std::to_string(e.north_south_km));
  field(std::to_string(e.projection_code));
  field(escape_field(std::string_view(&e.resolution, 1)));
  field(escape_field(title));
  field(shortest_number(e.centre_lat));
  field(shortest_number(e.centre_lon));
  field(std::to_string(number_order));
  field(std::to_string(title_order));
  return row;
}

}  // namespace ktx
