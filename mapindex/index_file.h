// The index file as the reports read it: opened once, then one positioned read per record and per
// order-column lookup, never a read of the whole file.
#pragma once

#include <cstdint>
#include <string>

#include "dos/dos_path.h"
#include "mapindex/map_index.h"
#include "platform/host_file.h"

namespace ktx {

class IndexFile final : public IndexSource {
 public:
  IndexFile() = default;
  // Opens the index named by a DOS path, resolved over `drives`, for reading.
  static IndexFile open(const std::string& dos_path, const DosDrives& drives);
  // Opens the index at a host path, as it is written.
  static IndexFile open_host(const std::string& path);

  std::uint64_t length() const override;
  void read(std::uint64_t offset, unsigned char* out, std::size_t n) const override;
  // The file in one read, as far as it goes but no further than `limit` bytes.
  std::string read_all(std::uint64_t limit) const;
  // Positioned reads made on this file so far (the reader promises one per record).
  std::uint64_t pread_count() const { return file_.pread_count(); }
  bool is_open() const { return file_.is_open(); }
  void close();

 private:
  HostFile file_;
};

// The most of an index that is ever read whole: one record more than the reports can count, so
// that a longer file is known as one, and the header's count of records whatever it says.
constexpr std::uint64_t kIndexReadLimit = kHeaderSize + std::uint64_t{32768} * kRecordSize;

// The index file at a host path in one read, no further than kIndexReadLimit; its header is read
// first by position, as the reports read it, so that a FIFO fails at once. A device is read as
// far as it has data at once.
std::string read_index_file(const std::string& path);

}  // namespace ktx
