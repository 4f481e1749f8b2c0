// Tables of cases shared by a C++ test and the page's node test: one case a line, fields between
// tabs, '#' lines and empty lines skipped.
#pragma once

#include <string>
#include <vector>

namespace ktx {

// The rows of the table at `path`; throws when it cannot be read.
std::vector<std::vector<std::string>> read_case_table(const std::string& path);

}  // namespace ktx
