// What ktxidx takes from its environment, read once at the start: how an installation names its
// index, and whether messages may be UTF-8. Files are named by host paths, so no DOS drive.
#pragma once

#include <string>

namespace ktx {

struct IdxSettings {
  std::string windir;  // an installation's index is KTXWMPDB.BIN when this is not blank
  bool utf8 = false;   // LC_ALL, LC_CTYPE, LANG: names shown in UTF-8
};

IdxSettings read_idx_settings();

}  // namespace ktx
