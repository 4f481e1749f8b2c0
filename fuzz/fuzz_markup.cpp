// Fuzz target: arbitrary bytes as outside text through every escaping, whose runs copied at once
// must give what the text taken character by character gives, byte for byte.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "atlas/markup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using ktx::Escaping;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (Escaping how : {Escaping::kXmlText, Escaping::kXmlAttribute, Escaping::kIsolatedHtml,
                       Escaping::kJson, Escaping::kScriptJson}) {
    std::string quick, reference;
    ktx::append_escaped(quick, text, how);
    ktx::append_escaped_by_characters(reference, text, how);
    if (quick != reference) {
      std::fprintf(stderr, "fuzz_markup: escaping %d gives %s, character by character %s\n",
                   static_cast<int>(how), quick.c_str(), reference.c_str());
      std::abort();
    }
  }
  return 0;
}
