#include "tests/testing/case_table.h"

#include <fstream>
#include <stdexcept>

#include "tests/testing/scratch.h"

namespace ktx {

std::vector<std::vector<std::string>> read_case_table(const std::string& path) {
  if (!std::ifstream(path)) throw std::runtime_error("cannot read " + path);
  const std::string text = read_file(path);
  std::vector<std::vector<std::string>> rows;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
      fields.push_back(line.substr(from, tab - from));
    fields.push_back(line.substr(from));
    rows.push_back(fields);
  }
  return rows;
}

}  // namespace ktx
