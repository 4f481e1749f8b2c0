// Reading and filling the link patterns.
#include "atlas/url_template.h"

#include "atlas/markup.h"

namespace ktx {

namespace {

// A list in a message: "a, b, c or d", each name between `open` and `close`.
std::string names_of(const std::array<const char*, 4>& names, const char* open, const char* close) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += i == 0 ? "" : i + 1 == names.size() ? " or " : ", ";
    text += std::string(open) + names[i] + close;
  }
  return text;
}

[[noreturn]] void fail(const std::string& words) {
  throw UrlTemplateError("--url-template " + words, std::nullopt);
}

[[noreturn]] void fail(const std::string& words, std::string_view given) {
  throw UrlTemplateError("--url-template " + words, std::string(given));
}

}  // namespace

bool UrlTemplates::any() const {
  for (const auto& t : by_field)
    if (t) return true;
  return false;
}

UrlTemplate parse_url_template(std::string_view given) {
  const std::size_t equals = given.find('=');
  const std::string_view name = given.substr(0, equals);
  UrlTemplate t;
  bool known = false;
  for (std::size_t i = 0; i < kLinkFieldNames.size(); ++i) {
    if (name != kLinkFieldNames[i]) continue;
    t.field = static_cast<LinkField>(i);
    known = true;
  }
  if (equals == std::string_view::npos || !known)
    fail("takes FIELD=PATTERN with FIELD " + names_of(kLinkFieldNames, "", "") + ", not ", given);
  const std::string_view pattern = given.substr(equals + 1);
  if (pattern.empty()) fail("gives " + std::string(name) + " an empty pattern");
  std::string text;
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    const char c = pattern[at];
    if (c == '}') fail("has a } without its { in ", pattern);
    if (c != '{') {
      text += c;
      continue;
    }
    const std::size_t close = pattern.find('}', at);
    if (close == std::string_view::npos) fail("has a { without its } in ", pattern);
    const std::string_view word = pattern.substr(at + 1, close - at - 1);
    std::optional<Placeholder> placeholder;
    for (std::size_t i = 0; i < kPlaceholderNames.size(); ++i)
      if (word == kPlaceholderNames[i]) placeholder = static_cast<Placeholder>(i);
    if (!placeholder)
      fail("knows " + names_of(kPlaceholderNames, "{", "}") + ", not ",
           pattern.substr(at, close - at + 1));
    if (!text.empty()) t.pieces.push_back({std::move(text), std::nullopt});
    text.clear();
    t.pieces.push_back({"", placeholder});
    at = close;
  }
  if (!text.empty()) t.pieces.push_back({std::move(text), std::nullopt});
  return t;
}

void add_url_template(UrlTemplates& templates, std::string_view given) {
  UrlTemplate t = parse_url_template(given);
  auto& slot = templates.by_field[static_cast<std::size_t>(t.field)];
  if (slot)
    fail("gives " + std::string(kLinkFieldNames[static_cast<std::size_t>(t.field)]) + " twice");
  slot = std::move(t);
}

std::string percent_encoded(std::string_view text) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string expand_url(const UrlTemplate& pattern, const MapFeature& f) {
  std::string url;
  for (const PatternPiece& p : pattern.pieces) {
    if (!p.placeholder) {
      url += p.text;
      continue;
    }
    switch (*p.placeholder) {
      case Placeholder::kMapNumber:
        url += std::to_string(f.entry.map_number);
        break;
      case Placeholder::kRecord:
        url += std::to_string(f.record);
        break;
      case Placeholder::kTitle:
        url += percent_encoded(cp437_text(f.entry.title));
        break;
      case Placeholder::kLabel:  // the label property: the map number as text
        url += percent_encoded(std::to_string(f.entry.map_number));
        break;
    }
  }
  return url;
}

}  // namespace ktx
