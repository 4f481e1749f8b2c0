// Fuzz target: outside bytes as a CSV of maps. A CSV that parses builds an index whose dump
// parses back to the same index; one that does not names its fault with no byte that would act
// on a terminal.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ktxidx/index_csv.h"
#include "ktxidx/index_dump.h"
#include "mapindex/index_image.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "fuzz_map_csv: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ktx::MapCsv csv;
  try {
    csv = ktx::parse_map_csv(text);
  } catch (const ktx::CsvError& e) {
    if (e.line < 1) fail("a fault on no line");
    for (const unsigned char b : e.message.text(false))
      if (b < 0x20 || b >= 0x7f) fail("a byte in a fault's message that would act");
    return 0;
  }
  const std::string image = ktx::index_image(csv.display_class, csv.maps);
  const std::string dump = ktx::dump_index(ktx::IndexBytes(image));
  try {
    const ktx::MapCsv back = ktx::parse_map_csv(dump);
    if (ktx::index_image(back.display_class, back.maps) != image) fail("the dump builds another");
  } catch (const ktx::CsvError&) {
    fail("the dump of a built index does not parse");
  }
  return 0;
}
