// The progress display under a running report: the position counter on row 22, the bar and the
// percentage on row 23.
#pragma once

#include "console/screen.h"

namespace ktx {

// Redraws the counter, percentage and bar for listing position k (0-based) of total maps, and
// leaves the cursor at column 1 of the row below the counter.
void update_progress(Console& con, int k, int total);

// What one report's display shows: drawing the same percentage and bar again over themselves
// changes nothing, so a report's updates skip them until the percentage moves.
struct ProgressDisplay {
  int percent = -1;  // none drawn yet
};
void update_progress(Console& con, ProgressDisplay& shown, int k, int total);

// The whole percentage of k done out of total: k / total then times 100, each step in extended
// precision rounded to nearest, and only then rounded down (53 of 100 gives 52).
int progress_percent(int k, int total);

// The same computed with 64-bit integers, for hosts whose long double is not the 80-bit format.
int progress_percent_in_integers(int k, int total);

}  // namespace ktx
