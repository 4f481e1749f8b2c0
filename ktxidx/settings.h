// What ktxidx takes from its environment, read once at the start: how an installation names its
// index, whether messages may be UTF-8, the paper and the spool directory. Files are named by host
// paths, so no DOS drive.
#pragma once

#include <optional>
#include <string>

namespace ktx {

struct IdxSettings {
  std::string windir;  // an installation's index is KTXWMPDB.BIN when this is not blank
  bool utf8 = false;   // LC_ALL, LC_CTYPE, LANG: names shown in UTF-8
  // PAPERSIZE and PAPERCONF, none when unset or empty: a PDF picture's paper, as ktxpdf's.
  std::optional<std::string> papersize, paperconf;
  std::string spool_dir;  // TMPDIR, else /tmp: where a file's bytes wait to be written in place
};

IdxSettings read_idx_settings();

}  // namespace ktx
