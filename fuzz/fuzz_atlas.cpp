// Fuzz target: arbitrary bytes as the map index, exported in every order as GeoJSON (checked by a
// strict JSON parser), as KML, the web page and the picture's SVG (checked for text XML can hold)
// and as a picture layout (every box inside the map, across the antimeridian too); the same bytes
// as a link pattern, whose links the exports then carry.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "atlas/geojson.h"
#include "atlas/kml.h"
#include "atlas/picture_layout.h"
#include "atlas/picture_svg.h"
#include "atlas/url_template.h"
#include "platform/utf8.h"
#include "webpage/web_page.h"

namespace {

using namespace ktx;

// Turns one input into map listings and their exports, and aborts with a message as soon as a
// result breaks a rule, which the fuzzer records as a crash. The entry point lists the bytes in
// three orders, and each listing goes through JsonCheck as GeoJSON and through check_xml_text as
// KML. The web page and the picture layout are checked for the stored order alone. Nothing is kept
// between calls, so a failing input fails again on its own.
[[noreturn]] void fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "fuzz_atlas: %s\n%.*s\n", what,
               static_cast<int>(std::min<std::size_t>(text.size(), 2000)), text.data());
  std::abort();
}

// RFC 8259 JSON, strictly: a value and nothing after it (so no NaN or Infinity either).
class JsonCheck {
 public:
  // Holds only a view, so the text must outlive the checker. One object serves one document, as
  // the read position is not set back.
  explicit JsonCheck(std::string_view t) : t_(t) {}
  bool document() {
    blank();
    if (!value(0)) return false;
    blank();
    return i_ == t_.size();
  }

 private:
  bool value(int depth) {
    // The limit bounds the recursion: a value nested more than 64 levels deep counts as invalid,
    // however well formed it is.
    if (depth > 64 || i_ >= t_.size()) return false;
    switch (t_[i_]) {
      case '{':
        return members(depth);
      case '[':
        return elements(depth);
      case '"':
        return string();
      case 't':
        return word("true");
      case 'f':
        return word("false");
      case 'n':
        return word("null");
      default:
        return number();
    }
  }
  bool members(int depth) {
    ++i_;
    blank();
    // The empty object is accepted only here, before the loop. After a comma the loop insists on
    // another name, so {"a":1,} is refused.
    if (peek('}')) return ++i_, true;
    for (;;) {
      blank();
      if (!string()) return false;
      blank();
      if (!peek(':')) return false;
      ++i_;
      blank();
      if (!value(depth + 1)) return false;
      blank();
      if (peek('}')) return ++i_, true;
      if (!peek(',')) return false;
      ++i_;
    }
  }
  bool elements(int depth) {
    ++i_;
    blank();
    // As with objects, only an empty array may close here; in [1,] the bracket after the comma is
    // tried as a value and fails.
    if (peek(']')) return ++i_, true;
    for (;;) {
      blank();
      if (!value(depth + 1)) return false;
      blank();
      if (peek(']')) return ++i_, true;
      if (!peek(',')) return false;
      ++i_;
    }
  }
  bool string() {
    if (!peek('"')) return false;
    ++i_;
    while (i_ < t_.size()) {
      const auto c = static_cast<unsigned char>(t_[i_]);
      if (c == '"') return ++i_, true;
      if (c < 0x20) return false;
      if (c == '\\') {
        if (++i_ >= t_.size()) return false;
        const char e = t_[i_];
        if (e == 'u') {
          // The position is on the "u", so the four hex digits are at offsets 1 to 4 and the step
          // of 5 passes them all.
          for (int k = 1; k <= 4; ++k)
            if (i_ + k >= t_.size() || !std::isxdigit(static_cast<unsigned char>(t_[i_ + k])))
              return false;
          i_ += 5;
        } else if (std::string_view("\"\\/bfnrt").find(e) != std::string_view::npos) {
          ++i_;
        } else {
          return false;
        }
        continue;
      }
      const Utf8Char u = decode_utf8(t_.substr(i_));
      // A length of 0 marks bytes that are not UTF-8. Going on would also leave the position where
      // it is and never end the loop.
      if (u.length == 0) return false;
      i_ += u.length;
    }
    return false;
  }
  bool number() {
    const std::size_t start = i_;
    if (peek('-')) ++i_;
    // A leading zero stands alone. In 012 the number ends after the 0, and the caller then meets a
    // 1 where it needs a comma, a bracket or the end.
    if (peek('0')) {
      ++i_;
    } else if (!digits()) {
      return false;
    }
    if (peek('.')) {
      ++i_;
      if (!digits()) return false;
    }
    if (peek('e') || peek('E')) {
      ++i_;
      if (peek('+') || peek('-')) ++i_;
      if (!digits()) return false;
    }
    return i_ > start;
  }
  bool digits() {
    const std::size_t start = i_;
    while (i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9') ++i_;
    return i_ > start;
  }
  bool word(std::string_view w) {
    if (t_.substr(i_, w.size()) != w) return false;
    i_ += w.size();
    return true;
  }
  bool peek(char c) const { return i_ < t_.size() && t_[i_] == c; }
  void blank() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\n' || t_[i_] == '\t' || t_[i_] == '\r'))
      ++i_;
  }

  std::string_view t_;
  std::size_t i_ = 0;
};

// Only characters XML 1.0 holds, in well-formed UTF-8.
void check_xml_text(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char u = decode_utf8(text.substr(i));
    // fail does not return, so the step at the end of the loop is always above 0.
    if (u.length == 0) fail("KML is not UTF-8", text);
    if ((u.cp < 0x20 && u.cp != '\n') || u.cp == 0xFFFE || u.cp == 0xFFFF)
      fail("KML holds a character XML cannot", text);
    i += u.length;
  }
}

// The web page: text XML can hold, one row per map, and whole.
void check_page(std::string_view bytes, const IndexListing& listing) {
  const std::string page = web_page(bytes, listing, {"fuzz.bin", MapOrder::kStored});
  check_xml_text(page);
  // The table without scripts: a row a map under the header row.
  std::size_t rows = 0;
  for (std::size_t at = page.find("<tr>"); at != std::string::npos; at = page.find("<tr>", at + 1))
    ++rows;
  if (rows != listing.maps.size() + 1) fail("the page lacks rows", page);
  // The script's rows: JSON that nothing in it can end early.
  constexpr std::string_view kData = "<script type=\"application/json\" id=\"data\">";
  const std::size_t data = page.find(kData);
  if (data == std::string::npos) fail("the page has no data", page);
  const std::size_t end = page.find("</script>", data);
  if (end == std::string::npos) fail("the page's data is not closed", page);
  const std::string json = page.substr(data + kData.size(), end - data - kData.size());
  if (!JsonCheck(json).document()) fail("the page's data is not JSON", json);
  if (!page.ends_with("</html>\n")) fail("the page is cut short", page);
}

// The bytes as FIELD=PATTERN: a fault is the one error type; a pattern taken is its pieces, text
// without braces between the placeholders, and a filled-in placeholder is unreserved characters
// and percent escapes only.
UrlTemplates links_from(std::string_view bytes) {
  UrlTemplates links;
  try {
    add_url_template(links, bytes);
  } catch (const UrlTemplateError&) {
    return links;
  }
  for (const auto& t : links.by_field) {
    if (!t) continue;
    for (const PatternPiece& p : t->pieces) {
      if (p.placeholder ? !p.text.empty()
                        : p.text.empty() || p.text.find_first_of("{}") != std::string::npos)
        fail("a pattern piece out of shape", bytes);
    }
  }
  return links;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const std::optional<Region> r = parse_region(std::string(bytes)))
    if (!(region_width(*r) > 0 && region_width(*r) <= 360)) fail("a region of no width", bytes);
  const UrlTemplates links = links_from(bytes);
  for (MapOrder order : {MapOrder::kStored, MapOrder::kNumber, MapOrder::kTitle}) {
    const IndexListing listing = list_maps(bytes, order);
    const std::string json = geojson_text(listing, links);
    if (!JsonCheck(json).document()) fail("GeoJSON is not JSON", json);
    check_xml_text(kml_text(listing, "fuzz.bin", links));
    for (const MapFeature& f : listing.maps) {
      const std::string title = percent_encoded(cp437_text(f.entry.title));
      if (title.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                  "0123456789-._~%") != std::string::npos)
        fail("a title in a link is not percent-encoded", title);
    }
    if (order != MapOrder::kStored) continue;  // the picture does not depend on the order
    // The page's map and style cost the same for every input: the shorter listings keep the pace.
    if (listing.maps.size() <= 64) check_page(bytes, listing);
    // The whole world, and a region across the antimeridian.
    for (const Region region : {Region{}, Region{150, -40, -150, 0}}) {
      PictureOptions options;
      options.width = 400;
      options.region = region;
      const PictureLayout p = picture_layout(listing, options);
      const Rect& a = p.map_area;
      for (const BoxShape& b : p.boxes) {
        const Rect& r = b.rect;
        if (!(r.x >= a.x - 1e-6 && r.y >= a.y - 1e-6 && r.x + r.width <= a.x + a.width + 1e-6 &&
              r.y + r.height <= a.y + a.height + 1e-6 && r.width > 0 && r.height > 0))
          fail("a box lies outside the map", json);
      }
      if (listing.maps.size() <= 64) {
        std::string svg;
        write_picture_svg(p, listing, [&svg](std::string_view piece) { svg += piece; });
        check_xml_text(svg);
      }
    }
  }
  return 0;
}
