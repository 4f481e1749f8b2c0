// The base map under the boxes: land rings and country borders, read from a data file of ours
// or made from the compiled-in 1:110m land, and which of its levels suits a scale.
//
// A base-map file is "KTXBASE1", three little-endian u32 (steps per degree, the number of land
// rings, the number of border lines), then the rings and then the lines, each as an unsigned
// varint point count followed by that many longitude, latitude pairs in steps, each coordinate a
// zigzag varint difference from the shape's previous point (the first point's from 0, 0). A
// varint has seven bits a byte, low first, the high bit set on all but the last byte. A ring's
// last point is not repeated; rings are land, their holes the other way round. A shape across
// 180° runs on past it rather than jump back (Chukotka to 190°), so longitudes go from -180 to
// 540 and latitudes from -90 to 90.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ktx {

struct BaseShape {
  std::int32_t west = 0, south = 0, east = 0, north = 0;  // its bounds, in steps
  std::vector<std::int32_t> points;                       // longitude, latitude, ... in steps
};

struct BaseMap {
  std::int32_t steps_per_degree = 10;
  std::vector<BaseShape> land;     // closed rings
  std::vector<BaseShape> borders;  // open lines
};

// A box in steps of the map it is for, west < east within -180..540 degrees.
struct StepBox {
  std::int32_t west = 0, south = 0, east = 0, north = 0;
};

// The shapes of `map` within `box`: each ring cut to it (the cut running along its sides), each
// line to the runs of its points in it and their neighbours either side. A shape past 180° is
// tried a turn west too, so that Chukotka is found east of -180.
BaseMap clipped_base_map(const BaseMap& map, const StepBox& box);
std::size_t point_count(const BaseMap& map);

// A damaged file: what is wrong and at which byte.
class BaseMapError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

BaseMap read_base_map(std::string_view bytes);

// The compiled-in land at 1:110m in tenths of a degree, without borders.
BaseMap builtin_base_map();

// The levels, coarsest first, with the scale from which each is drawn.
struct BaseLevel {
  const char* file_name;          // "base-10m.bin", a data file
  double from_pixels_per_degree;  // finer than the level before it from this scale on
};
inline constexpr BaseLevel kBaseLevels[] = {
    {"base-110m.bin", 0},
    {"base-50m.bin", 16},
    {"base-10m.bin", 64},
};
const BaseLevel& base_level_for(double pixels_per_degree);

}  // namespace ktx
