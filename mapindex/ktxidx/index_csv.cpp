// CSV of maps: field splitting with quotes and byte escapes, value checks that make every stored
// value read back as written, and dump rows in the same form.
#include "mapindex/ktxidx/index_csv.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <optional>

#include "mapindex/ktxidx/index_image.h"
#include "platform/hex_escape.h"

namespace ktx {

namespace {

// Turns CSV text into map records and decoded records back into CSV rows, so that a dumped row can
// be parsed again. parse_map_csv takes the text line by line, and a data line passes through
// cp437_line, split_fields and parse_row in that order; byte escapes are expanded last, so a byte
// given by an escape can never split a field. parse_row encodes and decodes its own record to
// prove that the coordinates survive storage. The first fault throws CsvError and ends the parse.
// dump_row goes the other way with escape_field and single_text.
constexpr int kMapFields = 11;
// The two order columns follow the map columns, at indexes 11 and 12 of a row.
constexpr int kDumpFields = 13;

// Leaves the error's column at 0, as no single character is at fault. Being noreturn, it can end a
// function that must return a value, as in count_or_fail.
[[noreturn]] void fail(int line, const std::string& message) { throw CsvError(line, message); }

// Splits one line at commas. A field that starts with a quote runs to the next lone quote, with
// "" standing for one quote inside it. Nothing is trimmed.
std::vector<std::string> split_fields(std::string_view line, int line_no) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  // Each pass adds one field, even an empty one, and leaves i on a comma or at the end. So "1,,"
  // gives three fields: "1" and two empty ones. An empty line would give one empty field.
  for (;;) {
    std::string field;
    if (i < line.size() && line[i] == '"') {
      ++i;
      for (;;) {
        // The line was cut at its newline before this, so a quoted field cannot run on to the next
        // line.
        if (i >= line.size()) fail(line_no, "a quoted field is not closed");
        if (line[i] == '"') {
          // The doubled quote has to be tested before the closing one, or "a""b" would end after a
          // instead of giving a"b.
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
      // A quote opens a field only as its first character, so even a blank in front of an opening
      // quote leads here.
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
  if (!bytes) fail(line, std::string("bad escape in ") + what + " (use \\\\ or \\xHH)");
  return *bytes;
}

// The number must fill the whole field: from_chars skips no blanks and takes no plus sign, and p
// != end catches a tail as in 12a. A value too large for long is reported as not a whole number,
// one that fits long but not the limits as out of range.
long parse_integer(const std::string& text, long low, long high, int line, const char* what) {
  long value = 0;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || p != end)
    fail(line, std::string(what) + " \"" + text + "\" is not a whole number");
  if (value < low || value > high)
    fail(line, std::string(what) + " " + text + " is out of range " + std::to_string(low) + "-" +
                   std::to_string(high));
  return value;
}

// Takes nan and inf as well, because extents may hold them and dump_row writes them out. Text
// beyond the range of a float, such as 1e39, is an error.
float parse_single(const std::string& text, int line, const char* what) {
  float value = 0;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || p != end)
    fail(line, std::string(what) + " \"" + text + "\" is not a number in single precision");
  return value;
}

// Compares bits, so that -0 and 0 differ, which == would hide. Two NaNs count as equal, since ==
// would call them different.
bool same_single(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) ||
         std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// The value to store so that the reader's fold above 180 gives back `reported`.
float stored_extent(float reported) {
  // 240 is stored as 600 and 180 stays as it is. The sum is rounded to a float, and between 512
  // and 1024 floats lie four times as far apart as between 128 and 256, so 200.3 loses bits here;
  // parse_row finds that when it reads the record back. NaN fails the comparison and infinity
  // stays infinity.
  if (reported > 180.0f) {
    const float raised = reported + 360.0f;
    return raised;
  }
  return reported;
}

std::int16_t stored_centre(const std::string& text, double per_degree, bool folds, int line,
                           const char* what) {
  double degrees = 0;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, degrees);
  if (text.empty() || ec != std::errc() || p != end || !std::isfinite(degrees))
    fail(line, std::string(what) + " \"" + text + "\" is not a number");
  const double raised = folds && degrees > 180.0 ? degrees + 360.0 : degrees;
  const double units = std::nearbyint(raised * per_degree);
  if (units < -32768 || units > 32767)
    fail(line, std::string(what) + " " + text + " does not fit the stored 16-bit value");
  return static_cast<std::int16_t>(units);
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
  m.centre_lat = stored_centre(f[9], 100.0, false, line, "centre latitude");
  m.centre_lon = stored_centre(f[10], 50.0, true, line, "centre longitude");
  if (f.size() == kDumpFields) {
    parse_integer(f[11], 0, 65535, line, "number order");
    parse_integer(f[12], 0, 65535, line, "title order");
  }

  // What the reader makes of the stored record must be what the line says.
  const RecordBytes bytes = encode_record(m);
  const MapEntry back = decode_map_record(bytes.data());
  for (int i = 0; i < 4; ++i)
    if (!same_single(back.extent[i], reported[i]))
      fail(line, std::string(extent_names[i]) + " " + f[1 + i] +
                     " cannot be stored so that it reads back the same");
  if (!same_single(back.centre_lat, lat))
    fail(line, "centre latitude " + f[9] + " is not a whole number of hundredths of a degree");
  if (!same_single(back.centre_lon, lon))
    fail(line, "centre longitude " + f[10] + " is not a whole number of fiftieths of a degree");
  return m;
}

}  // namespace

MapCsv parse_map_csv(std::string_view text) {
  MapCsv csv;
  bool have_header = false;
  bool have_class = false;
  std::size_t field_count = kMapFields;
  int line_no = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t nl = text.find('\n', pos);
    std::string_view line =
        text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() : nl + 1;
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (line.front() == '#') {
      if (line.starts_with(kDisplayClassDirective)) {
        if (have_class) fail(line_no, "the display class is given twice");
        if (!csv.maps.empty()) fail(line_no, "the display class must come before the maps");
        std::string_view rest = line.substr(kDisplayClassDirective.size());
        rest = rest.substr(0, rest.find(','));  // a class name after the code is a reminder
        csv.display_class = static_cast<std::uint8_t>(
            parse_integer(std::string(rest), 0, 255, line_no, "display class code"));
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
        fail(line_no, "the first line must be the column header " + std::string(kMapColumns));
      }
      have_header = true;
      continue;
    }
    const std::vector<std::string> fields = split_fields(line, line_no);
    if (fields.size() != field_count)
      fail(line_no, "expected " + std::to_string(field_count) + " fields, found " +
                        std::to_string(fields.size()));
    if (csv.maps.size() == kMaxMaps) fail(line_no, "more than 32767 maps");
    csv.maps.push_back(parse_row(fields, line_no));
  }
  if (!have_header) fail(line_no == 0 ? 1 : line_no, "no column header");
  return csv;
}

std::string escape_field(std::string_view bytes) {
  const std::string out = escaped(bytes, EscapePolicy::kCsvField);
  if (out.find_first_of(",\"") == std::string::npos) return out;
  std::string quoted = "\"";
  for (char c : out) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string single_text(float value) {
  char buf[64];
  // to_chars writes no terminating zero, so the length comes from result.ptr. The sign of -0 is
  // kept.
  const auto result = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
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
  for (float x : e.extent) field(single_text(x));
  field(std::to_string(e.north_south_km));
  field(std::to_string(e.projection_code));
  // Passed with an explicit length of one, so a zero byte is written as \x00 and a comma is
  // quoted.
  field(escape_field(std::string_view(&e.resolution, 1)));
  field(escape_field(title));
  field(single_text(e.centre_lat));
  field(single_text(e.centre_lon));
  field(std::to_string(number_order));
  field(std::to_string(title_order));
  return row;
}

}  // namespace ktx
