// The screen as text for checking a run afterwards: glyphs, attributes and the cursor.
#pragma once

#include <string>

#include "platform/cells.h"

namespace ktx {

// 25 lines of the 80 glyphs of each row in UTF-8 (codes 0 and 32 as a blank), 25 lines of each
// cell's attribute as two upper-case hex digits, then "cursor ROW COL"; every line ends in \n.
std::string screen_dump_text(const ScreenCells& cells, int row, int col);

// Writes the dump to the file named by KTX_SCREEN_DUMP; does nothing when it is unset or empty.
// False when the file could not be written (the run is over; nothing else depends on it).
bool write_screen_dump(const ScreenCells& cells, int row, int col);

}  // namespace ktx
