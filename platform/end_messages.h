// Lines kept for standard error until the terminal has been given back at the end of the run: a
// printer command's own output, the summary of each scripted report; in the order they arose.
#pragma once

#include <string>

#include "platform/message_text.h"
#include "platform/wait.h"

namespace ktx {

// A failure is always told; a notice (a report's summary, what a printer command that did its
// job said) is left out of a quiet run, so that cron mails only failures.
enum class EndMessage { kFailure, kNotice };

// Keeps one line (without its line end) for the end of the run.
void add_end_message(MessageText line, EndMessage kind = EndMessage::kFailure);
// Writes the kept lines to standard error, each with a line end, and forgets them; `quiet` leaves
// the notices out, `utf8` keeps well-formed UTF-8 characters as they are. Called once the terminal
// is ours no more, so nothing is written over the dialogue.
void write_end_messages(Waiter& waiter, bool quiet, bool utf8);

}  // namespace ktx
