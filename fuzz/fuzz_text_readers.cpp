// Fuzz target: outside bytes through the text readers: the UTF-8 decoder, both escape policies
// and the CSV field's way back, outside text in a message, the whole-number reader, the paper's
// name as PAPERSIZE or its file gives it, the cgroup files that cap the usable CPUs, and the
// command-line reader.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/command_options.h"
#include "platform/hex_escape.h"
#include "platform/message_text.h"
#include "platform/paper.h"
#include "platform/usable_cpus.h"
#include "platform/utf8.h"
#include "platform/whole_number.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "fuzz_text_readers: %s\n", what);
  std::abort();
}

constexpr ktx::KnownOption kKnown[] = {{"help", 'h', false}, {"sort", 0, true}, {nullptr, 'o', true}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (std::size_t i = 0; i < bytes.size();) {
    const ktx::Utf8Char c = ktx::decode_utf8(bytes.substr(i));
    const std::size_t step = c.length ? c.length : c.skip;
    if (step == 0 || step > 4 || i + step > bytes.size()) fail("decoder made no sound step");
    i += step;
  }
  // A CSV field reads back as the bytes; a message holds no control byte but tab and newline.
  if (ktx::unescaped_csv_field(ktx::escaped(bytes, ktx::EscapePolicy::kCsvField)) !=
      std::string(bytes))
    fail("CSV field does not read back");
  for (bool utf8 : {false, true}) {
    for (unsigned char b : ktx::escaped(bytes, ktx::EscapePolicy::kMessage, utf8))
      if ((b < 0x20 && b != '\t' && b != '\n') || b == 0x7f) fail("control byte in a message");
    // Outside text in a message keeps not even a tab or a line end: it forges no line.
    const ktx::MessageText m = "own\n" + ktx::quoted(ktx::OutsideText(bytes));
    const std::string shown = m.text(utf8);
    for (unsigned char b : std::string_view(shown).substr(4))
      if (b < 0x20 || b == 0x7f) fail("control byte in outside text");
    // Nor a character that turns the line around.
    for (std::size_t i = 0; utf8 && i < shown.size();) {
      const ktx::Utf8Char c = ktx::decode_utf8(std::string_view(shown).substr(i));
      if (c.length > 0 && ktx::bidi_control(c.cp)) fail("direction control in a message");
      i += c.length ? c.length : c.skip;
    }
  }
  ktx::unescaped_csv_field(bytes);
  const ktx::WholeNumber n = ktx::parse_whole_number(bytes, 1000000);
  if (n.valid && !n.too_large && n.value > 1000000) fail("number above its bound");
  if (ktx::paper_from(bytes, std::nullopt) != ktx::paper_from(std::nullopt, bytes) &&
      bytes.find_first_of(" \t\n\r\v\f#") == std::string_view::npos && !bytes.empty())
    fail("one word names another paper as PAPERSIZE than as the file");
  if (const std::optional<std::size_t> cpus = ktx::cpu_max_cpus(bytes); cpus && *cpus == 0)
    fail("a quota of no CPU");
  if (const std::optional<std::string> path = ktx::cgroup_v2_path(bytes);
      path && (path->empty() || (*path)[0] != '/' || path->find('\n') != std::string::npos))
    fail("a cgroup path that is no path");
  // Arguments: the input split at NUL bytes.
  std::vector<std::string> words{"prog"};
  std::string word;
  for (char ch : bytes) {
    if (ch == '\0') {
      words.push_back(word);
      word.clear();
    } else {
      word += ch;
    }
  }
  words.push_back(word);
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  ktx::read_command_args(static_cast<int>(argv.size()), argv.data(), kKnown);
  return 0;
}
