// The land outline data, made by scripts/make-land-outline from the Natural Earth countries.
#include "atlas/world_land.h"

namespace ktx {

namespace {
constexpr std::int16_t kLand[] = {
#include "world_land.inc"
};
}  // namespace

std::span<const std::int16_t> land_rings() { return kLand; }

}  // namespace ktx
