// Text bound for a terminal or a log: the program's own words, and text from outside (an argument,
// a path, an environment value, a CSV field, a title) that joins them only through the escaper.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ktx {

// Bytes that came from outside the program. There is no way back to a plain string but bytes(),
// so that a message can take them only as OutsideText, and so escaped.
class OutsideText {
 public:
  explicit OutsideText(std::string_view bytes) : bytes_(bytes) {}
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// A message under construction. A std::string does not convert to one: the program's words come
// as string literals or through own(), outside text as OutsideText.
class MessageText {
 public:
  MessageText() = default;
  template <std::size_t N>
  MessageText(const char (&words)[N]) {  // NOLINT: a literal is the program's own words
    append(std::string_view(words, N - 1), false);
  }
  MessageText(const OutsideText& text) { append(text.bytes(), true); }  // NOLINT: escaped later

  // Words the program makes itself: a number, an error table's message, the system's reason.
  static MessageText own(std::string_view words);

  MessageText& operator+=(const MessageText& more);
  bool empty() const { return pieces_.empty(); }

  // The bytes to write. Own words keep their line ends; in outside text every control byte,
  // tab and newline included, is "\xHH". `utf8`: well-formed UTF-8 characters stay as they are.
  std::string text(bool utf8) const;

 private:
  struct Piece {
    std::string bytes;
    bool outside;
  };
  void append(std::string_view bytes, bool outside);
  std::vector<Piece> pieces_;
};

MessageText operator+(MessageText a, const MessageText& b);

// 'TEXT', as a message quotes what was given.
MessageText quoted(const OutsideText& text);

}  // namespace ktx
