#!/usr/bin/env python3
# A CSV of 32,767 map sheets as a real index holds them, for ktxidx build: 5-degree sheets over
# land (about 900), 1-degree sheets over land (about 17,200) and quarter-degree sheets over
# Europe (about 14,600), with sheet titles of place names and grid references, in the order a
# survey would list them (by series, north to south).
#   make_sheets.py CSV [COUNT]    (COUNT at most 32767, the default)
import os
import random
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
LAND = os.path.join(HERE, "..", "atlas", "world_land.inc")


def land_rings():
    """The rings of atlas/world_land.inc, in degrees."""
    with open(LAND) as f:
        text = "".join(l for l in f if not l.lstrip().startswith("//"))
    values = [int(v) for v in re.findall(r"-?\d+", text)]
    rings, k = [], 0
    while k < len(values):
        n = values[k]
        ring = [(values[k + 1 + 2 * p] / 10, values[k + 2 + 2 * p] / 10) for p in range(n)]
        rings.append(ring)
        k += 1 + 2 * n
    return rings


def land_grid(step):
    """The cells of a grid of `step` degrees (by their south-west corner) whose centre is on land:
    each ring filled along the rows through the cell centres, even-odd within the ring."""
    cells = set()
    for ring in land_rings():
        lats = [p[1] for p in ring]
        row = int((min(lats) + 90) / step)
        while (lat := -90 + (row + 0.5) * step) <= max(lats):
            xs = []
            for (x0, y0), (x1, y1) in zip(ring, ring[1:] + ring[:1]):
                if (y0 <= lat) != (y1 <= lat):
                    xs.append(x0 + (lat - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                first = int((a + 180) / step - 0.5 + 1 - 1e-9)
                for col in range(max(first, 0), int((b + 180) / step - 0.5) + 1):
                    cells.add((round(-90 + row * step, 4), round(-180 + col * step, 4)))
            row += 1
    return cells


SYLLABLES = ["ar", "ber", "bu", "dal", "dor", "el", "fen", "gar", "hal", "is", "kir", "lin",
             "mar", "mo", "nor", "os", "pol", "ra", "sen", "ster", "ta", "um", "val", "wen"]
ENDINGS = ["burg", "dorf", "by", "ton", "ville", "hem", "stad", "ford", "grad", "vik", ""]


def place(rng):
    name = "".join(rng.choice(SYLLABLES) for _ in range(rng.choice([1, 2, 2, 3])))
    return (name + rng.choice(ENDINGS)).capitalize()


def grid_ref(lat, lon):
    return f"{abs(lat):g}{'N' if lat >= 0 else 'S'}{abs(lon):g}{'E' if lon >= 0 else 'W'}"


def main(path, count):
    rng = random.Random(11)
    five = sorted(land_grid(5), reverse=True)
    europe = sorted((c for c in land_grid(0.25) if 35 <= c[0] < 71 and -11 <= c[1] < 35),
                    reverse=True)
    one = sorted(land_grid(1), reverse=True)
    # The 1-degree series fills what the other two leave of the count.
    series = [(five, 5, "L", 1, ""), (europe, 0.25, "H", 3, "")]
    left = count - len(five) - len(europe)
    if left < 0:
        five, europe = five[:count // 2], europe[:count - count // 2]
        series = [(five, 5, "L", 1, ""), (europe, 0.25, "H", 3, "")]
        left = 0
    one = sorted(rng.sample(one, min(left, len(one))), reverse=True)
    series.insert(1, (one, 1, "M", 2, ""))
    numbers = rng.sample(range(1, 65536), sum(len(s[0]) for s in series))
    with open(path, "w") as f:
        f.write("map_number,max_lat,min_lat,min_lon,max_lon,north_south_km,projection,resolution,"
                "title,centre_lat,centre_lon\n")
        k = 0
        for cells, step, resolution, projection, _ in series:
            for south, west in cells:
                north, east = south + step, west + step
                title = f"{place(rng)} {grid_ref(south, west)}"[:21]
                f.write(f"{numbers[k]},{north:g},{south:g},{west:g},{east:g},"
                        f"{round(step * 111.2)},{projection},{resolution},{title},"
                        f"{round(south + step / 2, 2):g},{round(west + step / 2, 2):g}\n")
                k += 1
    print(f"make_sheets: {len(five)} of 5 degrees, {len(one)} of 1 degree, {len(europe)} of a "
          f"quarter degree over Europe", file=sys.stderr)


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__ if __doc__ else "usage: make_sheets.py CSV [COUNT]")
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) == 3 else 32767)
