// Tests of the link patterns: what they read, what they fill in, and the faults they name.
#include "atlas/url_template.h"

#include <gtest/gtest.h>

#include <string>

namespace ktx {
namespace {

MapFeature map_titled(std::uint16_t number, std::string_view title, std::uint32_t record) {
  MapEntry e;
  e.map_number = number;
  e.title.assign(title);
  e.extent[0] = 1;
  e.extent[2] = 0;
  e.extent[3] = 1;
  return map_feature(e, record);
}

TEST(UrlTemplate, FillsEachPlaceholderAndKeepsTheRest) {
  const struct {
    const char* given;
    const char* title;  // code page 437 bytes, as stored
    const char* url;
  } cases[] = {
      {"websiteUrl=https://example.org/maps/{mapNumber}", "Boston",
       "https://example.org/maps/3005"},
      {"thumbUrl=https://example.org/t/{record}.png", "Boston", "https://example.org/t/7.png"},
      {"iiifUrl={label}", "Boston", "3005"},
      {"downloadUrl=https://example.org/?q={title}", "Boston Harbor",
       "https://example.org/?q=Boston%20Harbor"},
      {"websiteUrl=x/{title}",
       "Gen\x8a"
       "ve",
       "x/Gen%C3%A8ve"},  // è, as UTF-8
      {"websiteUrl=x/{title}", "a/b?c&d=e#f%", "x/a%2Fb%3Fc%26d%3De%23f%25"},
      {"websiteUrl=x/{title}", "A-Z_a.z~0", "x/A-Z_a.z~0"},
      {"websiteUrl=x/{title}", "Say \"hi\" \\ \x07", "x/Say%20%22hi%22%20%5C%20%07"},
      {"websiteUrl=x/{title}", "", "x/"},
      {"websiteUrl={mapNumber}{record}{mapNumber}", "", "300573005"},
      {"websiteUrl=a=b&c={mapNumber}", "", "a=b&c=3005"},  // the first = ends the field
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    const UrlTemplate t = parse_url_template(c.given);
    EXPECT_EQ(expand_url(t, map_titled(3005, c.title, 7)), c.url);
  }
}

TEST(UrlTemplate, NamesTheField) {
  const struct {
    const char* given;
    LinkField field;
  } cases[] = {
      {"websiteUrl=a", LinkField::kWebsite},
      {"thumbUrl=a", LinkField::kThumb},
      {"iiifUrl=a", LinkField::kIiif},
      {"downloadUrl=a=b", LinkField::kDownload},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_url_template(c.given).field, c.field) << c.given;
}

TEST(UrlTemplate, AFaultIsOneMessageWithWhatWasWrong) {
  const struct {
    const char* given;
    const char* words;
    const char* shown;  // nullptr: the message quotes nothing
  } cases[] = {
      {"homepage=x",
       "--url-template takes FIELD=PATTERN with FIELD websiteUrl, thumbUrl, "
       "iiifUrl or downloadUrl, not ",
       "homepage=x"},
      {"websiteUrl",
       "--url-template takes FIELD=PATTERN with FIELD websiteUrl, thumbUrl, "
       "iiifUrl or downloadUrl, not ",
       "websiteUrl"},
      {"WebsiteUrl=x",
       "--url-template takes FIELD=PATTERN with FIELD websiteUrl, thumbUrl, "
       "iiifUrl or downloadUrl, not ",
       "WebsiteUrl=x"},
      {"websiteUrl=", "--url-template gives websiteUrl an empty pattern", nullptr},
      {"websiteUrl=a/{id}", "--url-template knows {mapNumber}, {record}, {title} or {label}, not ",
       "{id}"},
      {"websiteUrl=a/{}", "--url-template knows {mapNumber}, {record}, {title} or {label}, not ",
       "{}"},
      {"websiteUrl=a/{Title}",
       "--url-template knows {mapNumber}, {record}, {title} or {label}, not ", "{Title}"},
      {"websiteUrl=a/{title", "--url-template has a { without its } in ", "a/{title"},
      {"websiteUrl=a/title}", "--url-template has a } without its { in ", "a/title}"},
      {"websiteUrl=a/{{title}}",
       "--url-template knows {mapNumber}, {record}, {title} or {label}, not ", "{{title}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    try {
      parse_url_template(c.given);
      ADD_FAILURE() << "taken";
    } catch (const UrlTemplateError& e) {
      EXPECT_EQ(std::string(e.what()), c.words);
      EXPECT_EQ(e.given.has_value(), c.shown != nullptr);
      if (c.shown) {
        EXPECT_EQ(*e.given, c.shown);
      }
    }
  }
}

TEST(UrlTemplate, OnePatternAField) {
  UrlTemplates links;
  EXPECT_FALSE(links.any());
  add_url_template(links, "iiifUrl=a");
  add_url_template(links, "websiteUrl=b");
  EXPECT_TRUE(links.any());
  EXPECT_TRUE(links.by_field[static_cast<int>(LinkField::kIiif)]);
  EXPECT_FALSE(links.by_field[static_cast<int>(LinkField::kThumb)]);
  try {
    add_url_template(links, "iiifUrl=c");
    ADD_FAILURE() << "taken twice";
  } catch (const UrlTemplateError& e) {
    EXPECT_STREQ(e.what(), "--url-template gives iiifUrl twice");
  }
}

}  // namespace
}  // namespace ktx
