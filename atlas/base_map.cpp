// Reading the base-map file, field by field, every count checked against the bytes left.
#include "atlas/base_map.h"

#include <algorithm>
#include <cmath>

#include "atlas/world_land.h"

namespace ktx {

namespace {

constexpr std::string_view kMagic = "KTXBASE1";
constexpr std::uint32_t kMostSteps = 1'000'000;  // per degree: 180 degrees still fit an int32

class Reader {
 public:
  explicit Reader(std::string_view bytes) : b_(bytes) {}
  [[noreturn]] void fail(const std::string& what) const {
    throw BaseMapError("base map: " + what + " at byte " + std::to_string(at_));
  }
  std::size_t left() const { return b_.size() - at_; }
  std::uint32_t u32() {
    if (left() < 4) fail("truncated");
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(b_[at_ + k]);
    at_ += 4;
    return v;
  }
  std::uint64_t uvarint() {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (left() == 0) fail("truncated");
      const auto c = static_cast<unsigned char>(b_[at_++]);
      v |= static_cast<std::uint64_t>(c & 0x7F) << shift;
      if (!(c & 0x80)) return v;
    }
    fail("overlong number");
  }
  std::int64_t varint() {
    const std::uint64_t z = uvarint();
    return (z & 1) ? -static_cast<std::int64_t>(z >> 1) - 1 : static_cast<std::int64_t>(z >> 1);
  }
  bool magic() {
    if (b_.substr(0, kMagic.size()) != kMagic) return false;
    at_ = kMagic.size();
    return true;
  }

 private:
  std::string_view b_;
  std::size_t at_ = 0;
};

void set_bounds(BaseShape& s) {
  s.west = s.east = s.points[0];
  s.south = s.north = s.points[1];
  for (std::size_t k = 0; k < s.points.size(); k += 2) {
    s.west = std::min(s.west, s.points[k]);
    s.east = std::max(s.east, s.points[k]);
    s.south = std::min(s.south, s.points[k + 1]);
    s.north = std::max(s.north, s.points[k + 1]);
  }
}

BaseShape read_shape(Reader& in, std::int64_t steps, std::uint64_t fewest) {
  const std::uint64_t n = in.uvarint();
  if (n < fewest) in.fail("a shape of " + std::to_string(n) + " points");
  if (n > in.left() / 2) in.fail("more points than bytes");  // each point takes two at least
  BaseShape s;
  s.points.reserve(2 * n);
  std::int64_t x = 0, y = 0;
  for (std::uint64_t k = 0; k < n; ++k) {
    // A step further than the globe is wide is off it, and must not overflow the sum.
    const std::int64_t dx = in.varint(), dy = in.varint();
    if (dx < -720 * steps || dx > 720 * steps || dy < -180 * steps || dy > 180 * steps)
      in.fail("a point off the globe");
    x += dx;
    y += dy;
    if (x < -180 * steps || x > 540 * steps || y < -90 * steps || y > 90 * steps)
      in.fail("a point off the globe");
    s.points.push_back(static_cast<std::int32_t>(x));
    s.points.push_back(static_cast<std::int32_t>(y));
  }
  set_bounds(s);
  return s;
}

}  // namespace

BaseMap read_base_map(std::string_view bytes) {
  Reader in(bytes);
  if (!in.magic()) in.fail("not a base-map file");
  BaseMap m;
  const std::uint32_t steps = in.u32();
  if (steps == 0 || steps > kMostSteps) in.fail(std::to_string(steps) + " steps a degree");
  m.steps_per_degree = static_cast<std::int32_t>(steps);
  const std::uint32_t rings = in.u32(), lines = in.u32();
  if (rings > in.left() || lines > in.left() - rings) in.fail("more shapes than bytes");
  m.land.reserve(rings);
  for (std::uint32_t k = 0; k < rings; ++k) m.land.push_back(read_shape(in, steps, 3));
  m.borders.reserve(lines);
  for (std::uint32_t k = 0; k < lines; ++k) m.borders.push_back(read_shape(in, steps, 2));
  if (in.left() != 0) in.fail("bytes after the last line");
  return m;
}

BaseMap builtin_base_map() {
  BaseMap m;
  const std::span<const std::int16_t> data = land_rings();
  for (std::size_t i = 0; i < data.size();) {
    const auto n = static_cast<std::size_t>(data[i++]);
    if (n == 0 || i + 2 * n > data.size()) break;
    BaseShape s;
    s.points.assign(data.begin() + static_cast<std::ptrdiff_t>(i),
                    data.begin() + static_cast<std::ptrdiff_t>(i + 2 * n));
    set_bounds(s);
    m.land.push_back(std::move(s));
    i += 2 * n;
  }
  return m;
}

namespace {

using Ring = std::vector<std::int32_t>;

// One pass of Sutherland-Hodgman: the part of the ring on the inner side of one edge of the box,
// `axis` 0 for a longitude, 1 for a latitude, `keep_below` for the box's east or north edge.
Ring cut(const Ring& ring, int axis, std::int32_t edge, bool keep_below) {
  Ring out;
  const std::size_t n = ring.size() / 2;
  const auto inside = [&](std::size_t k) {
    const std::int32_t v = ring[2 * k + axis];
    return keep_below ? v <= edge : v >= edge;
  };
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t next = (k + 1) % n;
    const bool in = inside(k), next_in = inside(next);
    if (in) out.insert(out.end(), {ring[2 * k], ring[2 * k + 1]});
    if (in != next_in) {
      const double a = ring[2 * k + axis], b = ring[2 * next + axis];
      const double t = (edge - a) / (b - a);
      const int other = 1 - axis;
      const double o = ring[2 * k + other] + t * (ring[2 * next + other] - ring[2 * k + other]);
      std::int32_t point[2];
      point[axis] = edge;
      point[other] = static_cast<std::int32_t>(std::lround(o));
      out.insert(out.end(), {point[0], point[1]});
    }
  }
  return out;
}

bool overlaps(const BaseShape& s, const StepBox& b) {
  return s.west <= b.east && s.east >= b.west && s.south <= b.north && s.north >= b.south;
}

BaseShape shifted(const BaseShape& s, std::int32_t by) {
  BaseShape out = s;
  for (std::size_t k = 0; k < out.points.size(); k += 2) out.points[k] += by;
  out.west += by;
  out.east += by;
  return out;
}

void clip_ring(const BaseShape& s, const StepBox& b, std::vector<BaseShape>& out) {
  if (!overlaps(s, b)) return;
  Ring ring = s.points;
  if (s.west < b.west) ring = cut(ring, 0, b.west, false);
  if (s.east > b.east && ring.size() >= 6) ring = cut(ring, 0, b.east, true);
  if (s.south < b.south && ring.size() >= 6) ring = cut(ring, 1, b.south, false);
  if (s.north > b.north && ring.size() >= 6) ring = cut(ring, 1, b.north, true);
  if (ring.size() < 6) return;
  BaseShape c;
  c.points = std::move(ring);
  set_bounds(c);
  out.push_back(std::move(c));
}

void clip_line(const BaseShape& s, const StepBox& b, std::vector<BaseShape>& out) {
  if (!overlaps(s, b)) return;
  const std::size_t n = s.points.size() / 2;
  const auto inside = [&](std::size_t k) {
    const std::int32_t x = s.points[2 * k], y = s.points[2 * k + 1];
    return x >= b.west && x <= b.east && y >= b.south && y <= b.north;
  };
  BaseShape run;
  const auto finish = [&] {
    if (run.points.size() >= 4) {
      set_bounds(run);
      out.push_back(std::move(run));
    }
    run = {};
  };
  for (std::size_t k = 0; k < n; ++k) {
    const bool keep = inside(k) || (k > 0 && inside(k - 1)) || (k + 1 < n && inside(k + 1));
    if (!keep) {
      finish();
      continue;
    }
    run.points.insert(run.points.end(), {s.points[2 * k], s.points[2 * k + 1]});
  }
  finish();
}

}  // namespace

BaseMap clipped_base_map(const BaseMap& map, const StepBox& box) {
  BaseMap out;
  out.steps_per_degree = map.steps_per_degree;
  const std::int32_t turn = 360 * map.steps_per_degree;
  for (const BaseShape& s : map.land) {
    clip_ring(s, box, out.land);
    if (s.east > turn / 2) clip_ring(shifted(s, -turn), box, out.land);
  }
  for (const BaseShape& s : map.borders) {
    clip_line(s, box, out.borders);
    if (s.east > turn / 2) clip_line(shifted(s, -turn), box, out.borders);
  }
  return out;
}

std::size_t point_count(const BaseMap& map) {
  std::size_t n = 0;
  for (const auto* shapes : {&map.land, &map.borders})
    for (const BaseShape& s : *shapes) n += s.points.size() / 2;
  return n;
}

const BaseLevel& base_level_for(double pixels_per_degree) {
  const BaseLevel* level = &kBaseLevels[0];
  for (const BaseLevel& l : kBaseLevels)
    if (pixels_per_degree >= l.from_pixels_per_degree) level = &l;
  return *level;
}

}  // namespace ktx
