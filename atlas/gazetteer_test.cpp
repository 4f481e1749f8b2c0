#include "atlas/gazetteer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ktx {
namespace {

struct FoldCase {
  const char* text;
  const char* folded;
};
constexpr FoldCase kFoldCases[] = {
    {"Zürich", "zurich"},
    {"São Paulo", "sao paulo"},
    {"ZURICH", "zurich"},
    {"Zu\xcc\x88rich", "zurich"},  // decomposed: the mark goes on its own
    {"Łódź", "lodz"},
    {"Straße", "strasse"},
    {"Ærøskøbing", "aeroskobing"},
    {"İstanbul", "istanbul"},
    {"Hà Nội", "ha noi"},
    {"Москва", "москва"},
    {"Αθήνα", "αθηνα"},
    {"Côte d\xe2\x80\x99Ivoire", "cote d'ivoire"},
    {"東京", "東京"},
    {"3105 Paris", "3105 paris"},
    {"bad \xff byte", "bad \xff byte"},  // not UTF-8: kept
    {"", ""},
};

TEST(Gazetteer, FoldsCaseAndAccentsAway) {
  for (const FoldCase& c : kFoldCases) EXPECT_EQ(fold_for_search(c.text), c.folded) << c.text;
}

constexpr const char* kSmall =
    "# a comment line\n"
    "Paris\tParis\tFR\t2138551\t48.8534\t2.3488\n"
    "Zürich\tZurich\tCH\t341730\t47.3667\t8.55\n"
    "Paris\tParis\tUS\t24782\t33.6609\t-95.5555\n"
    "Parisot\tParisot\tFR\t2138551\t44.26\t1.85\n"
    "Paris\tParis\tCA\t11177\t43.2\t-80.3833\n"
    "São Paulo\tSao Paulo\tBR\t10021295\t-23.5475\t-46.6361\n";

TEST(Gazetteer, ReadsEveryFieldOfAPlace) {
  const std::vector<Place> places = read_gazetteer(kSmall);
  ASSERT_EQ(places.size(), 6u);
  const Place& z = places[1];
  EXPECT_EQ(z.name, "Zürich");
  EXPECT_EQ(z.ascii_name, "Zurich");
  EXPECT_EQ(z.country, "CH");
  EXPECT_EQ(z.population, 341730u);
  EXPECT_EQ(z.lat, 47.3667);
  EXPECT_EQ(z.lon, 8.55);
  EXPECT_TRUE(read_gazetteer("").empty());
  EXPECT_TRUE(read_gazetteer("# only a comment").empty());
  EXPECT_EQ(read_gazetteer("A\t\tDE\t0\t-90\t180").at(0).ascii_name, "A");  // no newline at end
}

struct DamageCase {
  const char* bytes;
  const char* message;
};
constexpr DamageCase kDamage[] = {
    {"A\tA\tDE\t1\t1\n\n", "line 1: fewer than six fields"},
    {"A\tA\tDE\t1\t1\t1\t1\n", "line 1: more than six fields"},
    {"# c\nA\tA\tDE\t1\t1\t1\n\nB\tB\tDE\t1\t1\t1\n", "line 3: an empty line"},
    {"\tA\tDE\t1\t1\t1\n", "line 1: the name is empty"},
    {"A\xff\tA\tDE\t1\t1\t1\n", "line 1: a name is not UTF-8 text"},
    {"A\tA\tde\t1\t1\t1\n", "line 1: the country is not two capital letters"},
    {"A\tA\tDEU\t1\t1\t1\n", "line 1: the country is not two capital letters"},
    {"A\tA\tDE\t-1\t1\t1\n", "line 1: the population is not a whole number"},
    {"A\tA\tDE\t4294967296\t1\t1\n", "line 1: the population is not a whole number"},
    {"A\tA\tDE\t1x\t1\t1\n", "line 1: the population is not a whole number"},
    {"A\tA\tDE\t1\t90.5\t1\n", "line 1: the latitude is not a number from -90 to 90"},
    {"A\tA\tDE\t1\tnan\t1\n", "line 1: the latitude is not a number from -90 to 90"},
    {"A\tA\tDE\t1\t+1\t1\n", "line 1: the latitude is not a number from -90 to 90"},
    {"A\tA\tDE\t1\t1\t-180.01\n", "line 1: the longitude is not a number from -180 to 180"},
    {"A\tA\tDE\t1\t1\t1 \n", "line 1: the longitude is not a number from -180 to 180"},
};

TEST(Gazetteer, ADamagedFileIsRefusedWithItsLine) {
  for (const DamageCase& c : kDamage) {
    try {
      read_gazetteer(c.bytes);
      ADD_FAILURE() << "read: " << c.bytes;
    } catch (const GazetteerError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.bytes;
    }
  }
}

struct FindCase {
  const char* query;
  std::vector<const char*> found;  // name and country of each place, in order
};

TEST(Gazetteer, FindsWholeNamesFirstThenPrefixesLargestFirst) {
  const std::vector<Place> places = read_gazetteer(kSmall);
  const FindCase cases[] = {
      {"Paris", {"Paris FR", "Paris US", "Paris CA", "Parisot FR"}},
      {"  paris  ", {"Paris FR", "Paris US", "Paris CA", "Parisot FR"}},
      {"Paris, FR", {"Paris FR", "Parisot FR"}},
      {"paris,us", {"Paris US"}},
      {"Paris, TX", {}},  // a country code nobody has
      {"zurich", {"Zürich CH"}},
      {"ZÜRICH", {"Zürich CH"}},
      {"sao paulo", {"São Paulo BR"}},
      {"São", {"São Paulo BR"}},
      {"pari", {"Paris FR", "Parisot FR", "Paris US", "Paris CA"}},
      {"", {}},
      {"   ", {}},
      {", FR", {}},
      {"Lyon", {}},
  };
  for (const FindCase& c : cases) {
    std::vector<std::string> got, want(c.found.begin(), c.found.end());
    for (const Place* p : find_places(places, c.query)) got.push_back(p->name + " " + p->country);
    EXPECT_EQ(got, want) << c.query;
  }
}

TEST(Gazetteer, SplitsACountryAfterTheLastComma) {
  EXPECT_EQ(split_place_query("Paris, fr").country, "FR");
  EXPECT_EQ(split_place_query("Paris, fr").name, "Paris");
  EXPECT_EQ(split_place_query("Washington, D.C.").country, "");
  EXPECT_EQ(split_place_query("Washington, D.C.").name, "Washington, D.C.");
  EXPECT_EQ(split_place_query("Paris").country, "");
}

}  // namespace
}  // namespace ktx
