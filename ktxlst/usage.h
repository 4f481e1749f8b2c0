// The --help and --version texts of ktxlst, and the message for a command line it cannot run.
#pragma once

#include <string>
#include <string_view>

#include "platform/message_text.h"

namespace ktx {

std::string_view usage_text();
std::string version_text();  // "ktxlst 1.0.0\n"
// "ktxlst: ERROR", the forms of the command line and where to read more; for standard error.
// `utf8`: the terminal shows UTF-8, so a well-formed character of the error stays as it is.
std::string usage_error_text(const MessageText& error, bool utf8);

}  // namespace ktx
