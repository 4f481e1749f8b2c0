// Titles as UTF-8, shortest numbers, and the JSON and XML escaping of text.
#include "atlas/markup.h"

#include <array>
#include <cstdint>

#include "codepage/cp437.h"
#include "platform/utf8.h"

namespace ktx {

namespace {

// Turns stored titles and numbers into output text and escapes UTF-8 for JSON and XML. Titles go
// through cp437_text first, since the escapers expect UTF-8 and would replace raw code page bytes.
// Both escapers take their input one character at a time from next_char, so invalid bytes are
// dealt with before any escaping is chosen. The append functions add to the caller's string, and
// the functions that return a string wrap them.
constexpr char32_t kReplacement = 0xFFFD;
constexpr char kHex[] = "0123456789abcdef";

// A direction control as text that shows it, "\u202E": where no element can isolate it, the
// character itself would turn the text after it around, and so would any reference to it.
void append_visible(std::string& out, char32_t cp) {
  constexpr char kUpperHex[] = "0123456789ABCDEF";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kUpperHex[(cp >> shift) & 15];
}

// The character at text[i], moving i past it; a byte that starts none is U+FFFD.
char32_t next_char(std::string_view text, std::size_t& i) {
  const Utf8Char c = decode_utf8(text.substr(i));
  // Moving on by one byte keeps the callers' loops going to the end. The surrogate bytes ED A0 80
  // therefore give three replacement characters, not one.
  if (c.length == 0) {
    ++i;
    return kReplacement;
  }
  i += c.length;
  return c.cp;
}

// Characters XML 1.0 allows (tab, line feed and carriage return are handled before this).
bool xml_char(char32_t cp) {
  // The gaps between the ranges are the surrogates and U+FFFE and U+FFFF; the low end leaves out
  // the control characters.
  return (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
         (cp >= 0x10000 && cp <= 0x10FFFF);
}

// One character of XML text or of an attribute value; `isolated`: the text is inside an element
// that keeps its direction to itself.
void append_xml_char(std::string& out, char32_t cp, bool attribute, bool isolated) {
  switch (cp) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '\t':
      out += "&#9;";
      break;
    case '\n':
      out += "&#10;";
      break;
    case '\r':
      out += "&#13;";
      break;
    case '"':
      out += attribute ? "&quot;" : "\"";
      break;
    case '\'':
      out += attribute ? "&#39;" : "'";
      break;
    default:
      if (bidi_control(cp) && !isolated) {
        append_visible(out, cp);
      } else {
        append_utf8(out, xml_char(cp) ? cp : kReplacement);
      }
  }
}

// One character of a JSON string's inside.
void append_json_char(std::string& out, char32_t cp, bool in_script) {
  switch (cp) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\b':
      out += "\\b";
      break;
    case '\f':
      out += "\\f";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    case '<':  // no "</script" or "<!--" can end the element that holds the text
      out += in_script ? "\\u003c" : "<";
      break;
    default:
      if (cp < 0x20 || cp == 0x7F) {
        out += "\\u00";
        out += kHex[cp >> 4];
        out += kHex[cp & 15];
      } else if (bidi_control(cp)) {
        out += '\\';  // the JSON for the backslash that starts the visible escape
        append_visible(out, cp);
      } else {
        append_utf8(out, cp);
      }
  }
}

void append_char(std::string& out, char32_t cp, Escaping how) {
  switch (how) {
    case Escaping::kXmlText:
      return append_xml_char(out, cp, false, false);
    case Escaping::kXmlAttribute:
      return append_xml_char(out, cp, true, false);
    case Escaping::kIsolatedHtml:
      return append_xml_char(out, cp, false, true);
    case Escaping::kJson:
      return append_json_char(out, cp, false);
    case Escaping::kScriptJson:
      return append_json_char(out, cp, true);
  }
}

// The bytes each escaping copies as they are, by Escaping: printable ASCII less what it escapes.
// Every other byte (a control, one that starts or continues a UTF-8 sequence) is a character
// for append_char, which only then decodes it and checks it for direction.
using PlainBytes = std::array<bool, 256>;
constexpr PlainBytes plain_bytes(std::string_view escaped, bool delete_too) {
  PlainBytes plain{};
  for (int b = 0x20; b < 0x7F; ++b) plain[static_cast<std::size_t>(b)] = true;
  plain[0x7F] = delete_too;
  for (char c : escaped) plain[static_cast<unsigned char>(c)] = false;
  return plain;
}
constexpr PlainBytes kPlainBytes[] = {
    plain_bytes("&<>", true),     // kXmlText: XML holds U+007F
    plain_bytes("&<>\"'", true),  // kXmlAttribute
    plain_bytes("&<>", true),     // kIsolatedHtml
    plain_bytes("\"\\", false),   // kJson
    plain_bytes("\"\\<", false),  // kScriptJson
};

}  // namespace

void append_escaped(std::string& out, std::string_view utf8, Escaping how) {
  const PlainBytes& plain = kPlainBytes[static_cast<std::size_t>(how)];
  const char* const text = utf8.data();
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t start = i;
    while (i < utf8.size() && plain[static_cast<unsigned char>(text[i])]) ++i;
    out.append(text + start, i - start);
    if (i < utf8.size()) append_char(out, next_char(utf8, i), how);
  }
}

void append_escaped_by_characters(std::string& out, std::string_view utf8, Escaping how) {
  std::size_t i = 0;
  while (i < utf8.size()) append_char(out, next_char(utf8, i), how);
}

void append_cp437_text(std::string& out, std::string_view bytes) {
  std::size_t end = bytes.size();
  while (end > 0 && (bytes[end - 1] == ' ' || bytes[end - 1] == '\0')) --end;
  std::size_t i = 0;
  while (i < end) {
    // Printable ASCII is the same in the code page: a run of it goes as it is.
    const std::size_t start = i;
    while (i < end && bytes[i] >= 0x20 && bytes[i] < 0x7F) ++i;
    out.append(bytes.data() + start, i - start);
    if (i == end) break;
    const auto b = static_cast<std::uint8_t>(bytes[i++]);
    if (b < 0x20 || b == 0x7F)
      out += static_cast<char>(b);
    else if (b == 0xFF)
      append_utf8(out, 0x00A0);
    else
      append_cp437_utf8(out, b);
  }
}

std::string cp437_text(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  append_cp437_text(out, bytes);
  return out;
}

std::string without_trailing_blanks(std::string_view text) {
  // Only spaces are removed, so a trailing zero byte stays, unlike in cp437_text. An empty or
  // blank text gives an empty string.
  const std::size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

void append_json_string(std::string& out, std::string_view utf8) {
  out += '"';
  append_escaped(out, utf8, Escaping::kJson);
  out += '"';
}
void append_json_text(std::string& out, std::string_view utf8) {
  append_escaped(out, utf8, Escaping::kJson);
}
void append_script_json_string(std::string& out, std::string_view utf8) {
  out += '"';
  append_escaped(out, utf8, Escaping::kScriptJson);
  out += '"';
}

std::string json_string(std::string_view utf8) {
  std::string out;
  append_json_string(out, utf8);
  return out;
}

void append_xml_text(std::string& out, std::string_view utf8) {
  append_escaped(out, utf8, Escaping::kXmlText);
}

void append_isolated_html_text(std::string& out, std::string_view utf8) {
  out += "<bdi>";
  append_escaped(out, utf8, Escaping::kIsolatedHtml);
  out += "</bdi>";
}

std::string drawable_text(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = next_char(utf8, i);
    if (bidi_control(cp)) {
      append_visible(out, cp);
    } else {
      append_utf8(out, xml_char(cp) ? cp : kReplacement);
    }
  }
  return out;
}
void append_xml_attribute(std::string& out, std::string_view utf8) {
  append_escaped(out, utf8, Escaping::kXmlAttribute);
}

std::string xml_text(std::string_view utf8) {
  std::string out;
  append_xml_text(out, utf8);
  return out;
}

std::string xml_attribute(std::string_view utf8) {
  std::string out;
  append_xml_attribute(out, utf8);
  return out;
}

}  // namespace ktx
