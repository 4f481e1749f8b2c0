// Fuzz target: outside bytes as the gazetteer (read whole or refused with a line number, every
// place in range), as a search folded and looked up in it, and as a place typed by a user.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "atlas/gazetteer.h"
#include "platform/utf8.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "fuzz_places: %s\n", what);
  std::abort();
}

bool is_utf8(std::string_view s) {
  while (!s.empty()) {
    const ktx::Utf8Char c = ktx::decode_utf8(s);
    if (c.length == 0) return false;
    s.remove_prefix(c.length);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string folded = ktx::fold_for_search(bytes);
  if (is_utf8(bytes) && !is_utf8(folded)) fail("folding broke UTF-8 text");
  if (ktx::fold_for_search(folded) != folded) fail("folding twice differs from once");

  std::vector<ktx::Place> places;
  try {
    places = ktx::read_gazetteer(bytes);
  } catch (const ktx::GazetteerError& e) {
    if (e.line() == 0 || std::string_view(e.what()).substr(0, 5) != "line ")
      fail("a refusal without its line");
  }
  for (const ktx::Place& p : places) {
    if (p.name.empty() || p.country.size() != 2) fail("a place without a name or country");
    if (!(std::fabs(p.lat) <= 90) || !(std::fabs(p.lon) <= 180)) fail("a place out of range");
  }
  // The first line as a query of the places read from the rest.
  const std::string_view query = bytes.substr(0, bytes.find('\n'));
  for (const ktx::Place* p : ktx::find_places(places, query))
    if (p < places.data() || p >= places.data() + places.size()) fail("a place not in the list");
  return 0;
}
