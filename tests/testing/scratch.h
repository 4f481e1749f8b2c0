// Scratch directories and whole-file reads for the tests, of the golden files too.
#pragma once

#include <string>

namespace ktx {

// A fresh directory under /tmp, removed with everything in it at the end of the scope.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The whole file's bytes ("" when it cannot be read).
std::string read_file(const std::string& path);

// The names in a directory but . and .., to see that nothing staged is left; -1 when it
// cannot be read.
int directory_entries(const std::string& dir);

// The bytes of the golden file NAME in tests/fixtures/expected; throws when it cannot be read.
std::string golden_file(const std::string& name);

}  // namespace ktx
