#include "webpage/page_rows.h"

#include <gtest/gtest.h>

#include <limits>

namespace ktx {
namespace {

TEST(PageRows, WholeNumbersTakeTheShortestForm) {
  const struct {
    std::vector<std::int64_t> values;
    const char* text;
  } cases[] = {
      {{}, R"({"from":0,"step":0})"},
      {{7}, R"({"from":7,"step":0})"},
      {{1, 2, 3, 4}, R"({"from":1,"step":1})"},
      {{3, 1, 2}, R"({"v":"DBC"})"},
      {{30, 1024, 0}, R"({"v":"ehgAA"})"},  // 1024 is 1 and 0 and 0 in groups of five bits
      // The differences, each twice over (and one more where negative): 20000 is 19, 17, 0.
      {{10000, 10001, 10003, 10004, 10006, 10007}, R"({"dv":"zxACECEC"})"},
      {{-5, 5, -5}, R"({"dv":"JUT"})"},
      {{5, 5, 5, 5, 5, 5, 7, 7, 7, 7, 7, 7}, R"({"rv":"KGOG"})"},
  };
  for (const auto& c : cases) {
    std::string out;
    append_int_column(out, c.values);
    EXPECT_EQ(out, c.text);
  }
}

TEST(PageRows, TextsRepeatedAreWrittenOnce) {
  const struct {
    std::vector<std::string> values;
    const char* text;
  } cases[] = {
      {{"a", "b"}, R"(["a","b"])"},
      {{"Mercator", "Mercator", "Mercator", "Lambert", "Mercator", "Mercator", "Mercator"},
       R"({"values":["Mercator","Lambert"],"index":{"v":"AAABAAA"}})"},
      {{"Alpha|1", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta", "Theta", "Iota", "Kappa",
        "Lambda", "Mu"},
       R"({"split":"~","text":"Alpha|1~Beta~Gamma~Delta~Epsilon~Zeta~Eta~Theta~Iota~Kappa~Lambda~Mu"})"},
      {{"</script>"}, R"(["\u003c/script>"])"},
  };
  for (const auto& c : cases) {
    std::string out;
    append_text_column(out, c.values);
    EXPECT_EQ(out, c.text);
  }
}

TEST(PageRows, NumbersAreMultiplesOfOneStepWhereTheWholeColumnAllows) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    std::vector<float> values;
    const char* text;
  } cases[] = {
      {{48.75f, 48.5f, -0.25f}, R"({"decimals":2,"unit":25,"k":{"dv":"sGBsF"}})"},
      {{10, 20, 30}, R"({"decimals":0,"unit":10,"k":{"from":1,"step":1}})"},
      {{0, 0}, R"({"decimals":0,"unit":1,"k":{"from":0,"step":0}})"},
      // -0 and an exponent are texts the step cannot write; past the report's field, a NaN,
      // its own text beside the shortest.
      {{-0.0f, 1}, R"(["-0","1"])"},
      {{1e-7f, 1}, R"(["1e-07","1"])"},
      {{0.1f, nan}, R"(["0.1",["nan","NAN"]])"},
      {{12345.5f, 0.5f}, R"([["12345.5","12345.50"],"0.5"])"},
  };
  for (const auto& c : cases) {
    std::string out;
    append_number_column(out, c.values);
    EXPECT_EQ(out, c.text);
  }
}

TEST(PageRows, DecimalTextIsTheScriptsWriting) {
  const struct {
    std::int64_t u;
    int decimals;
    const char* text;
  } cases[] = {
      {0, 0, "0"},       {0, 3, "0"},      {5, 2, "0.05"},        {-125, 3, "-0.125"},
      {4850, 2, "48.5"}, {1800, 1, "180"}, {-1800000, 4, "-180"},
  };
  for (const auto& c : cases) EXPECT_EQ(decimal_text(c.u, c.decimals), c.text) << c.u;
}

}  // namespace
}  // namespace ktx
