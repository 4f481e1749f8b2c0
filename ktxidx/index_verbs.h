// dump and build, and what every verb shares: the index a FILE names and its bytes, and the
// tool's lines on standard error.
#pragma once

#include <string>

#include "ktxidx/settings.h"
#include "platform/message_text.h"
#include "platform/wait.h"

namespace ktx {

// The tool as its lines name it.
void write_message(Waiter& waiter, const IdxSettings& settings, const MessageText& line);

// An installation directory names its index file as ktxlst chooses it, found ignoring case as
// ktxlst finds it; any other FILE is the file itself.
std::string index_path_for(const IdxSettings& settings, const std::string& file);

// An index, by path or through standard input alike: no further than the reports' longest file
// and one record more, the rest ignored.
std::string index_bytes(Waiter& waiter, const std::string& path);

int run_dump(Waiter& waiter, const IdxSettings& settings, int argc, char** argv);
int run_build(Waiter& waiter, const IdxSettings& settings, int argc, char** argv);

}  // namespace ktx
