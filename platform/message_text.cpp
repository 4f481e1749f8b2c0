// Messages put together from own words and outside text, escaped when written.
#include "platform/message_text.h"

#include "platform/hex_escape.h"

namespace ktx {

MessageText MessageText::own(std::string_view words) {
  MessageText m;
  m.append(words, false);
  return m;
}

void MessageText::append(std::string_view bytes, bool outside) {
  if (bytes.empty()) return;
  if (!pieces_.empty() && pieces_.back().outside == outside) {
    pieces_.back().bytes += bytes;
  } else {
    pieces_.push_back({std::string(bytes), outside});
  }
}

MessageText& MessageText::operator+=(const MessageText& more) {
  for (const Piece& p : more.pieces_) append(p.bytes, p.outside);
  return *this;
}

std::string MessageText::text(bool utf8) const {
  std::string out;
  for (const Piece& p : pieces_)
    append_escaped(out, p.bytes, p.outside ? EscapePolicy::kMessageValue : EscapePolicy::kMessage,
                   utf8);
  return out;
}

MessageText operator+(MessageText a, const MessageText& b) {
  a += b;
  return a;
}

MessageText quoted(const OutsideText& text) { return "'" + MessageText(text) + "'"; }

}  // namespace ktx
