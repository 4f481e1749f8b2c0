// The index file over the host's file: its length and zero-filled positioned reads, failing with
// the index's error codes.
#include "mapindex/index_file.h"

#include <cstring>

#include "dos/host_errors.h"

namespace ktx {

IndexFile IndexFile::open(const std::string& dos_path, const DosDrives& drives) {
  const std::string path = host_path_to_open(dos_path, drives, Op::kOpenIndex);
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

std::string IndexFile::read_all() const {
  std::string bytes(length(), '\0');
  bytes.resize(
      as_run_error(DosFile::kIndex, [&] { return file_.read_at(0, bytes.data(), bytes.size()); }));
  return bytes;
}

void IndexFile::close() {
  as_run_error(DosFile::kIndex, [&] { file_.close(); });
}

std::string read_index_file(const std::string& dos_path, const DosDrives& drives) {
  IndexFile f = IndexFile::open(dos_path, drives);
  read_index(f);  // as the reports open it: a FIFO fails here, on the positioned read
  std::string bytes = f.read_all();
  f.close();
  return bytes;
}

}  // namespace ktx
