// Tests of the title text, the number text and the JSON and XML escaping.
#include "atlas/markup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "codepage/cp437.h"

namespace ktx {
namespace {

using namespace std::string_literals;

// Literals with the s suffix keep their full length, so zero bytes inside or at the end reach the
// function. Escapes such as "\x1B" are split from a following "E", which would otherwise be read
// as another hex digit. The last case shows that only trailing zeros are removed.
TEST(Cp437Text, PrintableBytesGoThroughTheCodePageAndControlsStayControls) {
  const struct {
    std::string bytes, utf8;
  } cases[] = {
      {"Z\x81rich", "Zürich"},
      {"Gen\x8Ave", "Genève"},
      {"\xB0\xDB", "░█"},
      {"Bell\x07", "Bell\x07"},
      {"\x1B"
       "E",
       "\x1B"
       "E"},
      {"a\x7F", "a\x7F"},
      {"a\xFF"
       "b",
       "a\u00A0b"},
      {"Boston    ", "Boston"},
      {"Zero padded\0\0\0"s, "Zero padded"},
      {"  ", ""},
      {"a\0b"s, "a\0b"s},
  };
  for (const auto& c : cases) EXPECT_EQ(cp437_text(c.bytes), c.utf8) << c.utf8;
}

// A slash is left alone, as JSON allows. A lead byte cut off at the end of the text counts as one
// invalid byte.
TEST(JsonString, EscapesQuotesBackslashesAndControls) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"plain", R"("plain")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"back\\slash", R"("back\\slash")"},
      {"tab\tnl\ncr\r", R"("tab\tnl\ncr\r")"},
      {"\x07\x1B\x7F", R"("\u0007\u001b\u007f")"},
      {"\0"s, R"("\u0000")"},
      {"Zürich ░", "\"Zürich ░\""},
      {"</script>", R"("</script>")"},
      {"bad \xFF byte", "\"bad \uFFFD byte\""},
      {"cut \xC3", "\"cut \uFFFD\""},
      {"\xED\xA0\x80", "\"\uFFFD\uFFFD\uFFFD\""},  // a surrogate is no character
  };
  for (const auto& c : cases) EXPECT_EQ(json_string(c.in), c.out) << c.in;
}

TEST(JsonString, InAScriptElementNoTextCanEndTheElement) {
  for (const std::string in : {"</script>", "<!-- x", "a<b \"q\""}) {
    std::string out;
    append_script_json_string(out, in);
    EXPECT_EQ(out.find('<'), std::string::npos) << out;
    std::string plain = json_string(in);
    for (std::size_t at; (at = plain.find('<')) != std::string::npos;)
      plain.replace(at, 1, "\\u003c");
    EXPECT_EQ(out, plain);
  }
}

// The two expected columns differ only in the row with quotes; the other rows hold for text and
// attributes alike.
TEST(XmlEscaping, TextAndAttributesHoldEveryCharacterXmlAllows) {
  const struct {
    std::string in, text, attribute;
  } cases[] = {
      {"A & B <C>", "A &amp; B &lt;C&gt;", "A &amp; B &lt;C&gt;"},
      {"\"it's\"", "\"it's\"", "&quot;it&#39;s&quot;"},
      {"a\tb\nc\rd", "a&#9;b&#10;c&#13;d", "a&#9;b&#10;c&#13;d"},
      {"bell\x07", "bell\uFFFD", "bell\uFFFD"},
      {"\0"s, "\uFFFD", "\uFFFD"},
      {"\xEF\xBF\xBE", "\uFFFD", "\uFFFD"},  // U+FFFE
      {"Genève ←", "Genève ←", "Genève ←"},
      {"bad \x80", "bad \uFFFD", "bad \uFFFD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(xml_text(c.in), c.text) << c.in;
    EXPECT_EQ(xml_attribute(c.in), c.attribute) << c.in;
  }
}

// Every escaper on direction controls: shown as "\u202E" where nothing isolates them, kept
// inside <bdi>; their neighbours in the tables are plain characters.
TEST(MarkupEscaping, DirectionControlsAreVisibleUnlessIsolated) {
  const struct {
    std::string in, visible, json;
  } cases[] = {
      {"evil\u202Etxt.bin", R"(evil\u202Etxt.bin)", R"("evil\\u202Etxt.bin")"},
      {"\u202A\u202B\u202C\u202D", R"(\u202A\u202B\u202C\u202D)",
       R"("\\u202A\\u202B\\u202C\\u202D")"},
      {"\u2066a\u2067b\u2068c\u2069", R"(\u2066a\u2067b\u2068c\u2069)",
       R"("\\u2066a\\u2067b\\u2068c\\u2069")"},
      {"\u200E\u200F\u061C", R"(\u200E\u200F\u061C)", R"("\\u200E\\u200F\\u061C")"},
      {"\u2029\u202F\u2065\u200D\u061B", "\u2029\u202F\u2065\u200D\u061B",
       "\"\u2029\u202F\u2065\u200D\u061B\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(xml_text(c.in), c.visible) << c.in;
    EXPECT_EQ(xml_attribute(c.in), c.visible) << c.in;
    EXPECT_EQ(drawable_text(c.in), c.visible) << c.in;
    EXPECT_EQ(json_string(c.in), c.json) << c.in;
    std::string script;
    append_script_json_string(script, c.in);
    EXPECT_EQ(script, c.json) << c.in;
    std::string isolated;
    append_isolated_html_text(isolated, c.in + " & <b>");
    EXPECT_EQ(isolated, "<bdi>" + c.in + " &amp; &lt;b&gt;</bdi>") << c.in;
  }
}

constexpr Escaping kEscapings[] = {Escaping::kXmlText, Escaping::kXmlAttribute,
                                   Escaping::kIsolatedHtml, Escaping::kJson, Escaping::kScriptJson};

std::string escaped(std::string_view in, Escaping how) {
  std::string out = "(";  // the escapers append
  append_escaped(out, in, how);
  return out;
}

std::string escaped_by_characters(std::string_view in, Escaping how) {
  std::string out = "(";
  append_escaped_by_characters(out, in, how);
  return out;
}

// The runs copied at once give what each character through the escaper gives: every byte alone,
// and texts where a byte that needs care stands first, last, between runs and in a sequence.
TEST(MarkupEscaping, RunsOfPlainBytesGiveWhatEachCharacterGives) {
  std::vector<std::string> texts = {"",
                                    "plain words 0-9 ~",
                                    "&start",
                                    "end<",
                                    "a&b<c>d\"e'f\\g",
                                    "\x7F\x1F\t\n\r\b\f",
                                    "Zürich ░ Genève",
                                    "cut \xC3",
                                    "\xE2\x80\xAE right to left \xE2\x81\xA6",
                                    "\xF0\x9F\x97\xBA map",
                                    "\xEF\xBF\xBE\xEF\xBF\xBF\xED\xA0\x80",
                                    "</script><!--"};
  for (int b = 0; b < 256; ++b) {
    texts.push_back(std::string(1, static_cast<char>(b)));
    texts.push_back("ab" + std::string(1, static_cast<char>(b)) + "cd");
  }
  for (const std::string& t : texts)
    for (Escaping how : kEscapings)
      EXPECT_EQ(escaped(t, how), escaped_by_characters(t, how))
          << t << " in escaping " << static_cast<int>(how);
}

TEST(MarkupEscaping, RandomTextsGiveWhatEachCharacterGives) {
  std::mt19937 random(20270105);
  // Mostly plain letters, so that runs form, among the bytes that need care.
  constexpr std::string_view kOften = "aZ9 &<>\"'\\\t\n\x7F\xC3\xA9\xE2\x80\xAE\xF0\x9F";
  for (int n = 0; n < 20000; ++n) {
    std::string t(random() % 24, ' ');
    for (char& c : t)
      c = random() % 3 == 0 ? static_cast<char>(random() % 256) : kOften[random() % kOften.size()];
    for (Escaping how : kEscapings) ASSERT_EQ(escaped(t, how), escaped_by_characters(t, how)) << t;
  }
}

// Runs of printable ASCII go as they are; every byte between letters as the code page has it.
TEST(Cp437Text, EveryByteBetweenRunsIsItsCharacter) {
  for (int b = 0; b < 256; ++b) {
    const auto code = static_cast<std::uint8_t>(b);
    std::string character;
    if (code < 0x20 || code == 0x7F)
      character = std::string(1, static_cast<char>(code));
    else if (code == 0xFF)
      character = "\u00A0";
    else
      append_cp437_utf8(character, code);
    std::string out = "kept ";  // appended after what the output holds
    append_cp437_text(out, "ab" + std::string(1, static_cast<char>(b)) + "cd  \0"s);
    EXPECT_EQ(out, "kept ab" + character + "cd") << b;
  }
}

}  // namespace
}  // namespace ktx
