// Tests of the web page's text: rows, ranks, escaping, the SVG boxes and the script's policy.
#include "webpage/web_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "atlas/markup.h"

namespace ktx {
namespace {

struct Map {
  std::uint16_t number;
  float north, south, west, east;
  const char* title;
  char resolution = 'L';
  std::uint16_t title_order = 0;  // 0: the map's own record number
};

void put16(std::string& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}

void put_float(std::string& b, std::size_t at, float v) {
  std::uint32_t u;
  std::memcpy(&u, &v, 4);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

// An index of the maps in stored order; the number order column is stored order.
std::string index_of(const std::vector<Map>& maps) {
  std::string b(kHeaderSize + kRecordSize * maps.size(), '\0');
  b[0] = 64;
  put16(b, 1, static_cast<std::uint16_t>(maps.size()));
  for (std::size_t k = 0; k < maps.size(); ++k) {
    const Map& m = maps[k];
    const std::size_t r = kHeaderSize + kRecordSize * k;
    put16(b, r, m.number);
    put_float(b, r + 2, m.north);
    put_float(b, r + 6, m.south);
    put_float(b, r + 10, m.west);
    put_float(b, r + 14, m.east);
    b[r + 29] = m.resolution;
    std::string title(m.title);
    title.resize(kTitleLength, ' ');
    b.replace(r + 31, kTitleLength, title);
    put16(b, r + kNumberOrderOffset, static_cast<std::uint16_t>(k + 1));
    put16(b, r + kTitleOrderOffset, m.title_order ? m.title_order : k + 1);
  }
  return b;
}

std::string page_of(const std::string& bytes, MapOrder order = MapOrder::kStored) {
  return web_page(bytes, list_maps(bytes, order), {"MAPS.BIN", order});
}

// Every value that follows `before`, up to the next quote: values(page, "data-r=\"").
std::vector<std::string> values(const std::string& text, const std::string& before) {
  std::vector<std::string> found;
  for (std::size_t at = text.find(before); at != std::string::npos;
       at = text.find(before, at + 1)) {
    const std::size_t start = at + before.size();
    found.push_back(text.substr(start, text.find('"', start) - start));
  }
  return found;
}

TEST(WebPage, Sha256SourceIsTheBase64OfTheDigest) {
  const struct {
    const char* text;
    const char* source;
  } cases[] = {
      {"", "sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU="},
      {"abc", "sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0="},
  };
  for (const auto& c : cases) EXPECT_EQ(sha256_source(c.text), c.source) << c.text;
}

// A column of the page's data as written: the JSON value after "KEY": in the maps' object.
std::string data_column(const std::string& page, const std::string& key) {
  const std::size_t maps = page.find("\"maps\":{");
  if (maps == std::string::npos) return "";
  const std::size_t start = page.find("\"" + key + "\":", maps);
  if (start == std::string::npos) return "";
  std::size_t at = start + key.size() + 3;
  int depth = 0;
  bool in_text = false;
  for (std::size_t k = at; k < page.size(); ++k) {
    const char c = page[k];
    if (in_text) {
      if (c == '\\')
        ++k;
      else if (c == '"')
        in_text = false;
    } else if (c == '"') {
      in_text = true;
    } else if (c == '[' || c == '{') {
      ++depth;
    } else if (c == ']' || c == '}') {
      if (--depth == 0) return page.substr(at, k + 1 - at);
    } else if (c == ',' && depth == 0) {
      return page.substr(at, k - at);
    }
  }
  return "";
}

TEST(WebPage, ThePolicyAllowsTheInlineScriptByItsHashAndNothingElse) {
  const std::string page = page_of(index_of({{7, 50, 40, 0, 10, "Seven"}}));
  const std::size_t open = page.find("<script>") + 8, close = page.find("</script>", open);
  ASSERT_LT(open, close);
  EXPECT_EQ(page.find("<script>", open), std::string::npos) << "one script only";
  EXPECT_EQ(page.find("<script "), page.find("<script type=\"application/json\" id=\"data\">"))
      << "the other is data, which runs nowhere";
  const std::string policy =
      xml_attribute(content_security_policy(page.substr(open, close - open)));
  EXPECT_NE(page.find("<meta http-equiv=\"Content-Security-Policy\" content=\"" + policy + "\">"),
            std::string::npos);
  // Nothing the browser would fetch: no source and no link but the empty icon.
  EXPECT_TRUE(values(page, "src=\"").empty());
  EXPECT_EQ(values(page, "href=\""), std::vector<std::string>{"data:,"});
  EXPECT_NE(page.find("<html lang=\"en\">"), std::string::npos);
}

TEST(WebPage, TwoDecimalsRoundAsTheReportWithoutItsPadding) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0, "0.00"},
      {-0.125f, "-0.13"},
      {37.5f, "37.50"},
      {-180, "-180.00"},
      {12345.5f, "12345.50"},  // too wide for the report's field, which marks it with '%'
      {std::numeric_limits<float>::quiet_NaN(), "NAN"},
      {-std::numeric_limits<float>::infinity(), "-INF"},
  };
  for (const auto& c : cases) EXPECT_EQ(two_decimals(c.value), c.text) << c.value;
}

TEST(WebPage, RowsComeInTheOrderGivenWithTheirTitlesEscaped) {
  const std::string bytes = index_of({{30, 50, 40, 0, 10, "<b>&\"", 'L', 2},
                                      {10, 50, 40, 0, 10, "Z\x81rich", 'M', 1},
                                      {20, 50, 40, 0, 10, "Tab\there</script>", 'H', 3}});
  const std::string page = page_of(bytes, MapOrder::kTitle);
  // The static table, for a browser without scripts.
  EXPECT_NE(page.find("<td>&lt;b&gt;&amp;\"<td>"), std::string::npos);
  EXPECT_NE(page.find("<td>Z\u00FCrich<td>"), std::string::npos);
  EXPECT_NE(page.find("<td>Tab&#9;here&lt;/script&gt;<td>"), std::string::npos);
  EXPECT_NE(page.find("<th scope=\"col\" aria-sort=\"ascending\">Map Title</th>"),
            std::string::npos);
  EXPECT_NE(page.find("<tr><td>30<td>0<td>L<td>&lt;b&gt;&amp;\"<td>Rectangular<td>0.00<td>0.00"
                      "<td>50.00<td>40.00<td>0.00<td>10.00</tr>\n"),
            std::string::npos);
  // The script's data, in the same order, with no text that could end its element.
  EXPECT_EQ(data_column(page, "record"), R"({"v":"CBD"})");
  EXPECT_EQ(data_column(page, "number"), R"({"v":"KeU"})");
  EXPECT_EQ(data_column(page, "res"), R"(["M","L","H"])");
  EXPECT_EQ(data_column(page, "title"),
            "[\"Z\u00FCrich\","
            R"("\u003cb>&\"","Tab\there\u003c/script>"])");
  EXPECT_EQ(data_column(page, "proj"), R"(["Rectangular","Rectangular","Rectangular"])")
      << "shorter than the text once and its index";
  EXPECT_EQ(data_column(page, "north"), R"({"decimals":0,"unit":50,"k":{"from":1,"step":0}})");
  EXPECT_EQ(data_column(page, "kind"), R"({"from":1,"step":0})");
  EXPECT_NE(page.find("\"order\":\"title\""), std::string::npos);
}

TEST(WebPage, DataNumbersAreTheShortestTextsWithTheReportsWhereTheScriptCannotShowThem) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::string page = page_of(index_of(
      {{1, 40.125f, -0.125f, 5.5f, 15.75f, "Fractions"}, {2, nan, -inf, 12345.5f, 0, "Damaged"}}));
  // 12345.5 is read folded by 360 degrees, as every longitude is.
  EXPECT_EQ(data_column(page, "north"), R"(["40.125",["nan","NAN"]])");
  EXPECT_EQ(data_column(page, "south"), R"(["-0.125",["-inf","-INF"]])");
  EXPECT_EQ(data_column(page, "west"), R"(["5.5",["11985.5","11985.50"]])");
  EXPECT_EQ(data_column(page, "east"), R"({"decimals":2,"unit":1575,"k":{"from":1,"step":-1}})");
}

TEST(WebPage, TitleRanksComeFromTheTitleOrderColumnEvenWhenItIsDamaged) {
  // The column names record 2 twice and record 3 never (0 names record 65535, past the end).
  const std::string bytes = index_of({{1, 50, 40, 0, 10, "A", 'L', 2},
                                      {2, 50, 40, 0, 10, "B", 'L', 2},
                                      {3, 50, 40, 0, 10, "C", 'L', 1},
                                      {4, 50, 40, 0, 10, "D", 'L', 0}});
  std::string damaged = bytes;
  put16(damaged, kHeaderSize + 3 * kRecordSize + kTitleOrderOffset, 0);
  // Record 2 first (position 0), record 1 at position 2; records 3 and 4 after all four.
  EXPECT_EQ(data_column(page_of(damaged), "rank"), R"({"v":"CAHI"})");
  EXPECT_EQ(data_column(page_of(damaged), "titleOrder"), R"({"v":"CCBA"})") << "as the file holds it";
}

TEST(WebPage, EachStaticBoxIsOneElementWithItsNumberAndTooltip) {
  const std::string page = page_of(index_of({{10, -10, -20, 177, -178, "Fiji & \"Tonga\""},
                                             {20, 50, 40, 0, 10, "Plain"},
                                             {30, 90, -90, -180, 180, "World"},
                                             {40, 0, 0, 0, 0, "Nothing"}}));
  EXPECT_EQ(values(page, "\" data-map=\""), (std::vector<std::string>{"20", "10"}))
      << "largest first; the world is counted in the legend, an empty extent is not drawn";
  const std::size_t fiji = page.find("data-map=\"10\"");
  const std::size_t end = page.find("</g>", fiji);
  const std::string box = page.substr(fiji, end - fiji);
  EXPECT_NE(box.find("<title>10 Fiji &amp; \"Tonga\"</title>"), std::string::npos);
  EXPECT_EQ(values(box, "<rect").size(), 2u) << "both parts across the antimeridian";
  EXPECT_NE(page.find("1 map covers the whole world"), std::string::npos);
  EXPECT_NE(page.find("1 map has no usable extent"), std::string::npos);
}

TEST(WebPage, ThePlacesOfTheMapsExtentAreDataWithTheirLicence) {
  const std::string bytes = index_of({{20, 50, 40, 0, 10, "Europe"}});
  const std::vector<Place> places = {{"São Paulo", "Sao Paulo", "BR", 10021295, -23.5475, -46.6361},
                                     {"Paris", "Paris", "FR", 2138551, 48.8534, 2.3488}};
  const std::string page = web_page(bytes, list_maps(bytes, MapOrder::kStored),
                                    {"MAPS.BIN", MapOrder::kStored, &places, 5});
  EXPECT_NE(page.find(",\"places\":[\"Paris\",\"\",\"FR\",488534,23488],\"maps\":"),
            std::string::npos)
      << "only the place on a map";
  EXPECT_NE(page.find("Place names from GeoNames (geonames.org), licensed under CC BY 4.0"),
            std::string::npos);
  for (const std::size_t limit : {0, 5}) {
    const std::vector<Place> none;
    const std::string bare =
        web_page(bytes, list_maps(bytes, MapOrder::kStored),
                 {"MAPS.BIN", MapOrder::kStored, limit ? &none : &places, limit});
    EXPECT_NE(bare.find(",\"places\":[],"), std::string::npos) << limit;
    EXPECT_EQ(bare.find("GeoNames"), std::string::npos) << limit;
  }
}

TEST(WebPage, AnEmptyIndexIsAWholePage) {
  const std::string page = page_of(std::string());
  EXPECT_NE(page.find("<tbody>\n</tbody>"), std::string::npos);
  EXPECT_NE(page.find("0 of 0 maps"), std::string::npos);
  EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
}

}  // namespace
}  // namespace ktx

namespace ktx {
namespace {

TEST(WebPage, ARegionalPageCarriesItsBaseMapWhileTheStaticMapKeepsTheCoarseLand) {
  BaseMap coarse, fine;
  coarse.steps_per_degree = 100;
  fine.steps_per_degree = 1000;
  for (BaseMap* m : {&coarse, &fine}) {
    const std::int32_t k = m->steps_per_degree;
    m->land.push_back({0, 40 * k, 10 * k, 50 * k, {0, 40 * k, 10 * k, 40 * k, 10 * k, 50 * k}});
    m->borders.push_back({5 * k, 40 * k, 5 * k, 50 * k, {5 * k, 40 * k, 5 * k, 50 * k}});
  }
  const std::string bytes = index_of({{7, 48, 46, 6, 9, "Alps"}});
  WebPageOptions options{"MAPS.BIN", MapOrder::kStored};
  options.base_levels = {&coarse, nullptr, &fine};
  const std::string page = web_page(bytes, list_maps(bytes, MapOrder::kStored), options);
  EXPECT_NE(page.find("\"steps\":1000,\"box\":[4,44,11,50]"), std::string::npos);
  // The map for a browser without scripts is the picture's of the world, without borders.
  const std::string without = page_of(bytes);
  const auto static_map = [](const std::string& p) {
    const std::size_t at = p.find("<noscript><svg");
    return p.substr(at, p.find("</svg>", at) - at);
  };
  EXPECT_EQ(static_map(page), static_map(without));
  EXPECT_EQ(static_map(page).find("fill=\"none\" stroke=\"#965a82\""), std::string::npos);
}

TEST(WebPage, PastTheStaticLimitThePageWithoutScriptMergesBoxesAndListsLines) {
  for (const std::size_t count : {kStaticMapLimit, kStaticMapLimit + 1}) {
    std::vector<Map> maps;
    for (std::size_t k = 0; k < count; ++k)
      maps.push_back({static_cast<std::uint16_t>(k + 1), 50, 40, 0, 10, "Sheet"});
    const std::string bytes = index_of(maps);
    WebPageOptions options{"MAPS.BIN", MapOrder::kStored};
    options.list_line = [](int k, const MapEntry& e) {
      return "line " + std::to_string(k + 1) + " of map " + std::to_string(e.map_number);
    };
    const std::string page = web_page(bytes, list_maps(bytes, MapOrder::kStored), options);
    const bool large = count > kStaticMapLimit;
    EXPECT_EQ(page.find("<table id=\"maps\">") != std::string::npos, !large) << count;
    EXPECT_EQ(page.find("data-map=\"") != std::string::npos, !large) << count;
    EXPECT_EQ(page.find("<pre id=\"maps-text\"") != std::string::npos, large) << count;
    if (large) {
      EXPECT_NE(page.find("\nline 5001 of map 5001\n</pre>"), std::string::npos);
      EXPECT_NE(page.find("<g stroke=\"none\" fill-opacity=\"0.45\"><path fill=\"#"),
                std::string::npos);
    }
  }
}

}  // namespace
}  // namespace ktx
