// A place as people type it: latitude and longitude in decimal degrees or in degrees, minutes and
// seconds, with or without N, S, E and W; and the point said back.
//   48.85, 2.35     48.85 2.35      latitude first when no letter says otherwise
//   48.85N 2.35E    2.35E 48.85N    N48.85 E2.35    -33.9 18.4 (S and W as minus)
//   48°51′N 2°21′E  48°51'30"N 2°21'E   48 51 N 2 21 E
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace ktx {

struct TypedPoint {
  double lat = 0;
  double lon = 0;
  // The decimals the text gave each: those typed for degrees, 2 more for minutes, 4 for seconds.
  int lat_decimals = 0;
  int lon_decimals = 0;
};

// Text that names no point: what() is one sentence for the user.
class PlaceTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

TypedPoint parse_place_text(std::string_view text);

// "48.85°N 2.35°E": each value at its decimals, trailing zeros dropped, halves away from zero;
// 0 is "0°".
std::string describe_point(const TypedPoint& p);

// A value at some decimals, trailing zeros dropped: "48.85", "2", "-0.5".
std::string decimal_text(double value, int decimals);

}  // namespace ktx
