// The index file over the host's file: its length and zero-filled positioned reads, failing with
// the index's error codes.
#include "mapindex/index_file.h"

#include <algorithm>
#include <cstring>

#include "basic/host_errors.h"

namespace ktx {

IndexFile IndexFile::open(const std::string& dos_path, const DosDrives& drives) {
  return open_host(host_path_to_open(dos_path, drives, Op::kOpenIndex));
}

IndexFile IndexFile::open_host(const std::string& path) {
  IndexFile f;
  f.file_ = as_run_error(DosFile::kIndex, [&] { return HostFile::open_read(path); });
  return f;
}

std::uint64_t IndexFile::length() const {
  return as_run_error(DosFile::kIndex, [&] { return file_.size(); });
}

void IndexFile::read(std::uint64_t offset, unsigned char* out, std::size_t n) const {
  std::memset(out, 0, n);
  as_run_error(DosFile::kIndex, [&] { return file_.read_at(offset, out, n); });
}

std::string IndexFile::read_all(std::uint64_t limit) const {
  std::string bytes(std::min(length(), limit), '\0');
  bytes.resize(
      as_run_error(DosFile::kIndex, [&] { return file_.read_at(0, bytes.data(), bytes.size()); }));
  return bytes;
}

void IndexFile::close() {
  as_run_error(DosFile::kIndex, [&] { file_.close(); });
}

std::string read_index_file(const std::string& path) {
  IndexFile f = IndexFile::open_host(path);
  read_header(f);  // as the reports open it: a FIFO fails here, on the positioned read
  std::string bytes = f.read_all(kIndexReadLimit);
  f.close();
  return bytes;
}

}  // namespace ktx
