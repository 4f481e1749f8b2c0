#!/usr/bin/env python3
# A CSV of COUNT maps for ktxidx build, in Map Size order with scattered map numbers, so that
# sort 2 follows the order column about the whole file; fractional extents and centres as real
# indexes hold them, boxes up to 340 degrees wide.
#   make_maps.py CSV COUNT
import random
import sys

random.seed(7)
path, count = sys.argv[1], int(sys.argv[2])
with open(path, "w") as f:
    f.write("map_number,max_lat,min_lat,min_lon,max_lon,north_south_km,projection,resolution,"
            "title,centre_lat,centre_lon\n")
    for i, n in enumerate(random.sample(range(1, 65536), count) if count > 12000
                          else random.sample(range(1, 12000), count)):
        f.write(f"{n},{50 + i % 30}.25,{10 + i % 20}.5,-{i % 170}.75,{i % 170}.5,"
                f"{max(9000 - i * 12, 1)},{i % 7},{'LMH'[i % 3]},Map title {i:04d},"
                f"{i % 80}.25,{i % 170}.5\n")
