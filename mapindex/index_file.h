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

  std::uint64_t length() const override;
  void read(std::uint64_t offset, unsigned char* out, std::size_t n) const override;
  // The whole file in one read, as far as it goes.
  std::string read_all() const;
  // Positioned reads made on this file so far (the reader promises one per record).
  std::uint64_t pread_count() const { return file_.pread_count(); }
  bool is_open() const { return file_.is_open(); }
  void close();

 private:
  HostFile file_;
};

// The whole index file in one read, opened and checked as the reports open it (a record count
// past 32767 is "Overflow"); a FIFO or device is read as far as it has data at once.
std::string read_index_file(const std::string& dos_path, const DosDrives& drives);

}  // namespace ktx
