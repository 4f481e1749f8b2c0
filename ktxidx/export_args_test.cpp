// Tests of the export verbs' command lines: what each asks for, and each usage error.
#include "ktxidx/export_args.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/testing/terminal_text.h"

namespace ktx {
namespace {

// A usage error as the terminal would show it.
std::variant<ExportRequest, std::string> read(ExportVerb verb, std::vector<const char*> words) {
  words.insert(words.begin(), "verb");
  auto args = read_export_args(verb, static_cast<int>(words.size()), words.data());
  if (const MessageText* fault = std::get_if<MessageText>(&args)) return fault->text(false);
  return std::get<ExportRequest>(args);
}

TEST(ExportArgs, ReadsWhatEachVerbAsksFor) {
  const auto geojson = read(ExportVerb::kGeojson, {"maps.bin", "--sort", "title", "-o", "x.json"});
  ASSERT_TRUE(std::holds_alternative<ExportRequest>(geojson)) << std::get<std::string>(geojson);
  const ExportRequest& g = std::get<ExportRequest>(geojson);
  EXPECT_EQ(g.file, "maps.bin");
  EXPECT_EQ(g.order, MapOrder::kTitle);
  EXPECT_EQ(g.output, "x.json");

  const auto kml = read(ExportVerb::kKml, {"--sort=number", "--", "-odd.bin"});
  ASSERT_TRUE(std::holds_alternative<ExportRequest>(kml)) << std::get<std::string>(kml);
  EXPECT_EQ(std::get<ExportRequest>(kml).file, "-odd.bin");
  EXPECT_EQ(std::get<ExportRequest>(kml).order, MapOrder::kNumber);
  EXPECT_FALSE(std::get<ExportRequest>(kml).output.has_value());

  const auto picture =
      read(ExportVerb::kPicture, {"dir", "-opic.SVG", "--width=640", "--region", "-15,35,35,72"});
  ASSERT_TRUE(std::holds_alternative<ExportRequest>(picture)) << std::get<std::string>(picture);
  const ExportRequest& p = std::get<ExportRequest>(picture);
  EXPECT_EQ(p.format, PictureFormat::kSvg);
  EXPECT_EQ(p.width, 640);
  EXPECT_EQ(p.region.west, -15);
  EXPECT_EQ(p.region.north, 72);
  const ExportRequest plain =
      std::get<ExportRequest>(read(ExportVerb::kPicture, {"d", "-o", "a.png"}));
  EXPECT_EQ(plain.width, 1600);
  EXPECT_FALSE(plain.paper.has_value());  // the system's

  const auto pdf = read(ExportVerb::kPicture, {"d", "-o", "a.pdf", "--paper", "A4"});
  ASSERT_TRUE(std::holds_alternative<ExportRequest>(pdf)) << std::get<std::string>(pdf);
  EXPECT_EQ(std::get<ExportRequest>(pdf).paper, Paper::kA4);

  const auto html = read(ExportVerb::kHtml, {"dir", "--sort", "title", "-o", "maps.html"});
  ASSERT_TRUE(std::holds_alternative<ExportRequest>(html)) << std::get<std::string>(html);
  EXPECT_EQ(std::get<ExportRequest>(html).order, MapOrder::kTitle);
  EXPECT_EQ(std::get<ExportRequest>(html).output, "maps.html");
  EXPECT_EQ(std::get<ExportRequest>(html).places, 1000u);
  const auto none = read(ExportVerb::kHtml, {"dir", "--places", "0"});
  ASSERT_TRUE(std::holds_alternative<ExportRequest>(none)) << std::get<std::string>(none);
  EXPECT_EQ(std::get<ExportRequest>(none).places, 0u);

  const auto linked = read(ExportVerb::kKml, {"dir", "--url-template", "iiifUrl=i/{record}",
                                              "--url-template=websiteUrl=w/{title}"});
  ASSERT_TRUE(std::holds_alternative<ExportRequest>(linked)) << std::get<std::string>(linked);
  const UrlTemplates& links = std::get<ExportRequest>(linked).links;
  EXPECT_TRUE(links.by_field[static_cast<int>(LinkField::kIiif)]);
  EXPECT_TRUE(links.by_field[static_cast<int>(LinkField::kWebsite)]);
  EXPECT_FALSE(links.by_field[static_cast<int>(LinkField::kThumb)]);
  EXPECT_FALSE(std::get<ExportRequest>(none).links.any());
}

TEST(ExportArgs, UsageErrorsSayWhatIsWrong) {
  const struct {
    ExportVerb verb;
    std::vector<const char*> words;
    const char* message;
  } cases[] = {
      {ExportVerb::kGeojson, {}, "no index FILE given"},
      {ExportVerb::kGeojson, {"a", "b"}, "one index FILE only"},
      {ExportVerb::kGeojson, {"a", "--sort", "size2"}, "--sort takes size, number or title"},
      {ExportVerb::kGeojson, {"a", "--sort"}, "option '--sort' needs a value"},
      {ExportVerb::kGeojson, {"a", "--bogus"}, "unknown option '--bogus'"},
      {ExportVerb::kKml, {"a", "--width", "800"}, "only picture takes --width"},
      {ExportVerb::kKml, {"a", "--region", "0,0,1,1"}, "only picture takes --region"},
      {ExportVerb::kHtml, {"a", "--width", "800"}, "only picture takes --width"},
      {ExportVerb::kHtml, {"a", "-o"}, "option '-o' needs a value"},
      {ExportVerb::kHtml, {"a", "--places", "-1"}, "from 0 to 100000, not '-1'"},
      {ExportVerb::kHtml, {"a", "--places", "100001"}, "from 0 to 100000"},
      {ExportVerb::kGeojson, {"a", "--places", "10"}, "only html takes --places"},
      {ExportVerb::kPicture, {"a"}, "picture needs -o"},
      {ExportVerb::kPicture, {"a", "-o", "x.gif"}, "'x.gif' does not end in .png, .svg or .pdf"},
      {ExportVerb::kPicture, {"a", "-o", "x.png", "--sort", "title"}, "picture takes no --sort"},
      {ExportVerb::kPicture, {"a", "-o", "x.png", "--width", "199"}, "from 200 to 8000"},
      {ExportVerb::kPicture, {"a", "-o", "x.png", "--width", "8001"}, "from 200 to 8000"},
      {ExportVerb::kPicture, {"a", "-o", "x.png", "--width", "+800"}, "from 200 to 8000"},
      {ExportVerb::kPicture, {"a", "-o", "x.png", "--region", "10,0,10,20"}, "west != east"},
      {ExportVerb::kPicture, {"a", "-o", "x.pdf", "--paper", "legal"}, "letter or a4, not 'legal'"},
      {ExportVerb::kPicture, {"a", "-o", "x.png", "--paper", "a4"}, "for a PDF picture only"},
      {ExportVerb::kKml, {"a", "--paper", "a4"}, "only picture takes --paper"},
      {ExportVerb::kHtml,
       {"a", "--url-template", "websiteUrl=x"},
       "only geojson and kml take --url-template"},
      {ExportVerb::kGeojson, {"a", "--url-template", "site=x"}, "downloadUrl, not 'site=x'"},
      {ExportVerb::kKml, {"a", "--url-template", "thumbUrl=x{n}"}, "or {label}, not '{n}'"},
      {ExportVerb::kKml, {"a", "--url-template", "thumbUrl="}, "gives thumbUrl an empty pattern"},
  };
  for (const auto& c : cases) {
    const auto got = read(c.verb, c.words);
    ASSERT_TRUE(std::holds_alternative<std::string>(got)) << c.message;
    EXPECT_NE(std::get<std::string>(got).find(c.message), std::string::npos)
        << std::get<std::string>(got);
  }
}

// Every usage error that quotes an option's value or a name, for every hostile value.
TEST(ExportArgs, EveryMessageThatQuotesAValueEscapesIt) {
  for (const std::string& v : testing_text::hostile_values()) {
    const std::string option = "--" + v;
    const std::string placeholder = "websiteUrl={" + v + "}";
    const struct {
      ExportVerb verb;
      std::vector<const char*> words;
    } cases[] = {
        {ExportVerb::kGeojson, {"a", "--sort", v.c_str()}},
        {ExportVerb::kKml, {"a", option.c_str()}},
        {ExportVerb::kGeojson, {"a", "--url-template", v.c_str()}},
        {ExportVerb::kGeojson, {"a", "--url-template", placeholder.c_str()}},
        {ExportVerb::kPicture, {"a", "-o", v.c_str()}},
        {ExportVerb::kPicture, {"a", "-o", "x.png", "--width", v.c_str()}},
        {ExportVerb::kPicture, {"a", "-o", "x.png", "--region", v.c_str()}},
    };
    for (const auto& c : cases) {
      std::vector<const char*> words = c.words;
      words.insert(words.begin(), "verb");
      const auto got = read_export_args(c.verb, static_cast<int>(words.size()), words.data());
      ASSERT_TRUE(std::holds_alternative<MessageText>(got)) << testing::PrintToString(v);
      for (const bool utf8 : {false, true})
        EXPECT_EQ(testing_text::what_would_act(std::get<MessageText>(got).text(utf8), utf8), "");
    }
  }
}

}  // namespace
}  // namespace ktx
