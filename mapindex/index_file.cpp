// The index file over the host's file: its length and zero-filled positioned reads.
#include "mapindex/index_file.h"

#include <cstring>

namespace ktx {

IndexFile IndexFile::open(const std::string& dos_path) {
  IndexFile f;
  f.file_ = HostFile::open_read(dos_path, Op::kOpenIndex);
  return f;
}

std::uint64_t IndexFile::length() const { return file_.size(Op::kIndexLength); }

void IndexFile::read(std::uint64_t offset, unsigned char* out, std::size_t n) const {
  std::memset(out, 0, n);
  file_.read_at(offset, out, n, Op::kReadIndex);
}

std::string IndexFile::read_all() const {
  std::string bytes(length(), '\0');
  bytes.resize(file_.read_at(0, bytes.data(), bytes.size(), Op::kReadIndex));
  return bytes;
}

std::string read_index_file(const std::string& dos_path) {
  const IndexFile f = IndexFile::open(dos_path);
  read_index(f);
  return f.read_all();
}

}  // namespace ktx
