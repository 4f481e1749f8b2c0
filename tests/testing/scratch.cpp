// Scratch directories and whole-file reads.
#include "tests/testing/scratch.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ktx {

ScratchDir::ScratchDir() {
  // mkdtemp overwrites the X's in place, so the name needs a writable array, not a literal.
  char tmpl[] = "/tmp/ktx_test_XXXXXX";
  if (!mkdtemp(tmpl)) throw std::runtime_error("no scratch directory");
  path_ = tmpl;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string golden_file(const std::string& name) {
  const std::filesystem::path path =
      std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures/expected" / name;
  if (!std::ifstream(path)) throw std::runtime_error("cannot read " + path.string());
  return read_file(path);
}

int directory_entries(const std::string& dir) {
  std::error_code error;
  std::filesystem::directory_iterator it(dir, error);
  if (error) return -1;
  int n = 0;
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) ++n;
  return n;
}

}  // namespace ktx
