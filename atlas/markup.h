// Text for the files that leave ktxidx: map titles as UTF-8, numbers in their shortest form, and
// the one escaper for JSON strings and for XML/HTML text and attribute values.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ktx {

// Where a long text goes, piece by piece, so that a large export is never held whole.
using TextSink = std::function<void(std::string_view)>;

// Text gathered for a sink and handed on in pieces of about 64 KiB.
class ChunkedText {
 public:
  explicit ChunkedText(const TextSink& sink) : sink_(sink) { text.reserve(kChunk + 4096); }
  std::string text;  // appended to by the writer
  void flush_if_full() {
    if (text.size() < kChunk) return;
    sink_(text);
    text.clear();
  }
  void finish() {
    sink_(text);
    text.clear();
  }

 private:
  static constexpr std::size_t kChunk = 1 << 16;
  const TextSink& sink_;
};

// Stored code page 437 bytes as Unicode text in UTF-8, trailing blanks and zero bytes removed.
// Printable bytes go through the code page table; the control bytes 0x00-0x1F and 0x7F stay the
// control characters they are on the printers, and 0xFF (a blank there) is U+00A0.
std::string cp437_text(std::string_view bytes);
void append_cp437_text(std::string& out, std::string_view bytes);

std::string without_trailing_blanks(std::string_view text);

// Text from outside may hold direction controls (bidi_control): raw, or as a reference that
// acts the same, one would turn the text after it around (a name read backwards, the rest of a
// title with it). Only an element that isolates (HTML's <bdi>) may hold them; everywhere else
// they are shown as the visible text "\u202E".

// A JSON string with its quotes. Quotes, backslashes and control characters are escaped;
// invalid UTF-8 becomes U+FFFD; a direction control is the text "\u202E" (JSON "\\u202E").
std::string json_string(std::string_view utf8);
void append_json_string(std::string& out, std::string_view utf8);
// The same without the quotes: the inside of a JSON string.
void append_json_text(std::string& out, std::string_view utf8);
// The same with '<' escaped too, for JSON inside an HTML script element.
void append_script_json_string(std::string& out, std::string_view utf8);

// XML 1.0 (and HTML) character data and attribute values, without quotes around them. & < > are
// escaped everywhere, " and ' too in attributes; tab, line feed and carriage return become
// character references so that they survive. Characters XML cannot hold (the other C0
// controls, U+FFFE, U+FFFF) and invalid UTF-8 become U+FFFD; direction controls "\u202E".
std::string xml_text(std::string_view utf8);
std::string xml_attribute(std::string_view utf8);
void append_xml_text(std::string& out, std::string_view utf8);
void append_xml_attribute(std::string& out, std::string_view utf8);
// HTML text in a <bdi> element, which keeps its direction controls to itself: they stay.
void append_isolated_html_text(std::string& out, std::string_view utf8);

// The escapings above, for the tests: each copies the runs of bytes it leaves alone at once and
// takes a character apart only at any other byte; character by character, it must give the
// same bytes.
enum class Escaping { kXmlText, kXmlAttribute, kIsolatedHtml, kJson, kScriptJson };
void append_escaped(std::string& out, std::string_view utf8, Escaping how);
void append_escaped_by_characters(std::string& out, std::string_view utf8, Escaping how);

// Text as a picture can draw it: what XML cannot hold (control characters, invalid UTF-8) is
// U+FFFD, and a direction control "\u202E", as in the markup, so that a file name in no valid
// UTF-8 still makes a title that reads as it is.
std::string drawable_text(std::string_view utf8);

}  // namespace ktx
