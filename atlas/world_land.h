// The land of the world as outline rings, compiled in (Natural Earth 1:110m, public domain).
#pragma once

#include <cstdint>
#include <span>

namespace ktx {

// Rings one after another, each as its point count followed by that many longitude, latitude
// pairs in tenths of a degree; the last point is not repeated.
std::span<const std::int16_t> land_rings();

}  // namespace ktx
