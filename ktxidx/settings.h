// What ktxidx takes from its environment, read once at the start: how an installation names its
// index, where the DOS drives are, whether messages may be UTF-8, and the paper.
#pragma once

#include <optional>
#include <string>

#include "dos/dos_path.h"

namespace ktx {

struct IdxSettings {
  std::string windir;  // an installation's index is KTXWMPDB.BIN when this is not blank
  DosDrives drives;    // KTX_DRIVE_A .. KTX_DRIVE_Z, for an index named by a DOS path
  bool utf8 = false;   // LC_ALL, LC_CTYPE, LANG: names shown in UTF-8
  // PAPERSIZE and PAPERCONF, none when unset or empty: a PDF picture's paper, as ktxpdf's.
  std::optional<std::string> papersize, paperconf;
};

IdxSettings read_idx_settings();

}  // namespace ktx
