// The lookup of data files from the program's own directory.
#include "atlas/data_files.h"

#include "platform/program_path.h"

namespace ktx {

std::string data_file_path_from(const std::string& program_directory, std::string_view name) {
  if (program_directory.empty() || name.empty()) return "";
  for (const char* room : {"/../share/ktxlst/", "/share/ktxlst/"}) {
    std::string path = program_directory + room + std::string(name);
    if (is_regular_file(path)) return path;
  }
  return "";
}

std::string data_file_path(std::string_view name) {
  return data_file_path_from(executable_directory(), name);
}

}  // namespace ktx
