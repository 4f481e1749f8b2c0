// The lines a run leaves on standard error when it fails: the run error that stopped it, or the
// installation it did not find.
#pragma once

#include <functional>
#include <string>

#include "basic/run_error.h"
#include "dos/dos_path.h"
#include "platform/message_text.h"

namespace ktx {

// "ktxlst: Path/File access error (75): /srv/maps/KTXLST.TXT: Permission denied": the message,
// the code, the path involved where there is one, and the system's reason, which says what the
// code cannot (a "File not found" that is "Too many open files").
MessageText failure_line(const RunError& err);

// The host directory a DOS directory stands for, or "" when it stands for none.
using ResolveDirectory = std::function<std::string(const std::string& dos_dir)>;

// "ktxlst: no installation found: KTXMAPDB.BIN is not in $KARTOLUX (/srv/mapz), C:\KARTOLUX,
// D:\KARTOLUX, the working directory or a PATH entry"; each fixed directory that stands for a
// host one names it.
MessageText not_found_line(const std::string& index_name, const std::string& kartolux,
                           const ResolveDirectory& resolve);

// The same on this file system, with the DOS drives where `drives` puts them. When an index file
// was there but did not open (`unopened` names it, `error` is why), the line says that instead:
// "ktxlst: no installation found: /srv/maps/KTXMAPDB.BIN: Too many open files".
MessageText not_found_line(const std::string& index_name, const std::string& kartolux,
                           const DosDrives& drives, const std::string& unopened = {},
                           int error = 0);

}  // namespace ktx
