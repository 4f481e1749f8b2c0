// Tests of the paper sizes and of how the system's paper is found, as libpaper finds it.
#include "platform/paper.h"

#include <gtest/gtest.h>

namespace ktx {
namespace {

TEST(PaperNamed, TakesLetterAndA4InAnyCase) {
  EXPECT_EQ(paper_named("letter"), Paper::kLetter);
  EXPECT_EQ(paper_named("A4"), Paper::kA4);
  EXPECT_EQ(paper_named("legal"), std::nullopt);
  EXPECT_EQ(paper_named(""), std::nullopt);
}

TEST(SystemPaper, PaperconfNamesTheFileAsForLibpaper) {
  EXPECT_EQ(papersize_file(std::nullopt), "/etc/papersize");
  EXPECT_EQ(papersize_file(""), "/etc/papersize");
  EXPECT_EQ(papersize_file("/home/u/.papersize"), "/home/u/.papersize");
}

TEST(SystemPaper, FollowsLibpapersOrderOfLooking) {
  const struct {
    std::optional<std::string_view> env, file;
    Paper want;
  } cases[] = {
      {std::nullopt, std::nullopt, Paper::kLetter},
      {"a4", std::nullopt, Paper::kA4},
      {"A4", "letter\n", Paper::kA4},
      {"letter", "a4\n", Paper::kLetter},
      {"", "a4\n", Paper::kA4},  // an empty PAPERSIZE counts as unset
      {std::nullopt, "# the paper\n\n  a4  \n", Paper::kA4},
      {std::nullopt, "letter\na4\n", Paper::kLetter},
      {std::nullopt, "legal\n", Paper::kLetter},  // sizes not known: Letter
      {"a5", "a4\n", Paper::kLetter},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(paper_from(c.env, c.file), c.want)
        << (c.env ? *c.env : "(unset)") << " / " << (c.file ? *c.file : "(none)");
  }
}

}  // namespace
}  // namespace ktx
