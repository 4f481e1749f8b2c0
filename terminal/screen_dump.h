// The screen as text for checking a run afterwards: glyphs, attributes and the cursor.
#pragma once

#include <string>

#include "platform/message_text.h"
#include "platform/wait.h"
#include "terminal/cells.h"

namespace ktx {

// 25 lines of the 80 glyphs of each row in UTF-8 (codes 0 and 32 as a blank), 25 lines of each
// cell's attribute as two upper-case hex digits, then "cursor ROW COL"; every line ends in \n.
std::string screen_dump_text(const ScreenCells& cells, int row, int col);

// Writes the dump to the file at `path`; does nothing when the path is empty.
// The dump is a diagnostic: when it cannot be written at once, it is skipped, and the line to
// say so on standard error is returned (empty when written or not asked for).
MessageText write_screen_dump(Waiter& waiter, const std::string& path, const ScreenCells& cells,
                              int row, int col);

}  // namespace ktx
