// Links for publishing an index: a pattern per OpenIndexMaps link field, such as
// "websiteUrl=https://example.org/maps/{mapNumber}", filled in for each map.
#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "atlas/features.h"

namespace ktx {

enum class LinkField { kWebsite, kThumb, kIiif, kDownload };
// The field names, in the order the links are written.
constexpr std::array<const char*, 4> kLinkFieldNames = {"websiteUrl", "thumbUrl", "iiifUrl",
                                                        "downloadUrl"};

enum class Placeholder { kMapNumber, kRecord, kTitle, kLabel };
constexpr std::array<const char*, 4> kPlaceholderNames = {"mapNumber", "record", "title", "label"};

// A pattern as its pieces: text kept as it is, or a placeholder filled in per map.
struct PatternPiece {
  std::string text;  // when no placeholder
  std::optional<Placeholder> placeholder;
  bool operator==(const PatternPiece&) const = default;
};

struct UrlTemplate {
  LinkField field = LinkField::kWebsite;
  std::vector<PatternPiece> pieces;
};

// The patterns given, one at most per field.
struct UrlTemplates {
  std::array<std::optional<UrlTemplate>, 4> by_field;
  bool any() const;
};

// A pattern that names no field of kLinkFieldNames, no placeholder of kPlaceholderNames, or has
// an unclosed or lone brace. what() is the message's own words, `given` the outside text it ends
// with, if any, to be quoted through the message escaper.
struct UrlTemplateError : std::invalid_argument {
  UrlTemplateError(const std::string& words, std::optional<std::string> given)
      : std::invalid_argument(words), given(std::move(given)) {}
  std::optional<std::string> given;
};

// FIELD=PATTERN as given on the command line.
UrlTemplate parse_url_template(std::string_view given);
// Adds one to `templates`; a second pattern for the same field is an error too.
void add_url_template(UrlTemplates& templates, std::string_view given);

// The link for one map. The title and the label are percent-encoded as UTF-8, all but RFC 3986's
// unreserved characters, so that a title fills a path segment or a query value alike; the
// numbers are their decimal digits.
std::string expand_url(const UrlTemplate& pattern, const MapFeature& f);

// Text percent-encoded but for A-Z a-z 0-9 - . _ ~.
std::string percent_encoded(std::string_view text);

}  // namespace ktx
