// Fuzz target: outside bytes as a base-map file. A file read has every shape inside its bounds
// and on the globe, and lays out as the land and borders of a picture; a damaged one is told.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "atlas/base_map.h"
#include "atlas/picture_layout.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "fuzz_base_map: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ktx::BaseMap map;
  try {
    map = ktx::read_base_map(bytes);
  } catch (const ktx::BaseMapError&) {
    return 0;
  }
  const std::int64_t steps = map.steps_per_degree;
  for (const auto* shapes : {&map.land, &map.borders})
    for (const ktx::BaseShape& s : *shapes) {
      if (s.points.size() < 4 || s.points.size() % 2) fail("a shape of too few points");
      for (std::size_t k = 0; k < s.points.size(); k += 2) {
        const std::int32_t x = s.points[k], y = s.points[k + 1];
        if (x < s.west || x > s.east || y < s.south || y > s.north) fail("a point off its bounds");
        if (x < -180 * steps || x > 540 * steps || y < -90 * steps || y > 90 * steps)
          fail("a point off the globe");
      }
    }
  ktx::PictureOptions options;
  options.width = 400;
  options.region = {170, -50, -170, -30};
  options.base_map = &map;
  const ktx::PictureLayout p = ktx::picture_layout({}, options);
  for (const auto* lines : {&p.land, &p.borders})
    for (const auto& line : *lines)
      for (const ktx::Point& at : line)
        if (!(at.x == at.x) || !(at.y == at.y)) fail("a point drawn at no number");
  return 0;
}
