// The --help and --version texts of ktxlst, and the message for a command line it cannot run.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/message_text.h"

namespace ktx {

// The --help text; its crontab example names `program`, the running program's path (none: the
// package's /usr/bin/ktxlst). `utf8`: as for usage_error_text.
std::string usage_text(const std::optional<OutsideText>& program, bool utf8);
std::string version_text();  // "ktxlst 1.0.0\n"
// "ktxlst: ERROR", the forms of the command line and where to read more; for standard error.
// `utf8`: the terminal shows UTF-8, so a well-formed character of the error stays as it is.
std::string usage_error_text(const MessageText& error, bool utf8);

}  // namespace ktx
