// The paper sizes the programs print and draw on, and the system's default paper as libpaper
// names it (PAPERSIZE, then the file PAPERCONF names or /etc/papersize).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ktx {

enum class Paper { kLetter, kA4 };

struct PaperSize {
  double width_pt;
  double height_pt;
};

// Letter 612 x 792 pt, A4 595.3 x 841.9 pt, upright.
PaperSize paper_size(Paper paper);

// "letter" or "a4" in any case; none for any other name.
std::optional<Paper> paper_named(std::string_view name);

// libpaper's convention: PAPERSIZE when set and not empty, else the first word of
// /etc/papersize that is not a comment; Letter for anything but a4 (any case).
Paper paper_from(std::optional<std::string_view> papersize_env,
                 std::optional<std::string_view> papersize_file);
// The file that names the paper: PAPERCONF when set and not empty, else /etc/papersize.
std::string papersize_file(std::optional<std::string_view> paperconf_env);
// paper_from with the file read; the values are PAPERSIZE and PAPERCONF as the program's
// settings hold them.
Paper system_paper(const std::optional<std::string>& papersize_env,
                   const std::optional<std::string>& paperconf_env);

}  // namespace ktx
