// The installation search over DOS paths; a probe that fails to open is only a miss.
#include "dos/installation.h"

#include <filesystem>

#include "basic/host_errors.h"
#include "platform/host_file.h"

namespace ktx {

CandidateList build_candidates(const std::string& kartolux, const std::string& path) {
  CandidateList list;
  if (kartolux.empty()) {
    list.slots[0].assign("H:\\KARTOLUX");
  } else {
    list.slots[0].assign(kartolux);
  }
  list.slots[1] = "C:\\KARTOLUX";
  list.slots[2] = "D:\\KARTOLUX";
  list.slots[3] = ".";
  list.count = 4;
  // PATH entries beyond the last slot are ignored.
  std::string_view rest = path;
  do {
    const std::size_t semi = rest.find(';');
    std::string_view entry = semi == std::string_view::npos ? rest : rest.substr(0, semi);
    rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
    if (list.count < kCandidateSlots) list.slots[static_cast<std::size_t>(list.count++)] = entry;
  } while (!rest.empty() && list.count < kCandidateSlots);
  return list;
}

std::optional<std::string> probe_candidates(CandidateList& list, const std::string& index_name,
                                            const std::function<bool(const std::string&)>& opens) {
  for (int i = 0; i < list.count; ++i) {
    std::string& dir = list.slots[static_cast<std::size_t>(i)];
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    if (opens(dir + index_name)) return dir;
  }
  return std::nullopt;
}

InstallationSearch find_installation(const std::string& kartolux, const std::string& path,
                                     const std::string& index_name, const DosDrives& drives) {
  CandidateList list = build_candidates(kartolux, path);
  InstallationSearch search;
  auto opens = [&](const std::string& file) {
    std::string host;
    try {
      host = host_path_to_open(file, drives, Op::kProbeIndex);
      HostFile::open_read(host);  // closed at once
      return true;
    } catch (const RunError&) {
      return false;
    } catch (const OsError& e) {
      std::error_code ec;
      if (search.unopened.empty() && std::filesystem::exists(host, ec)) {
        search.unopened = host;
        search.unopened_error = e.error;
      }
      return false;
    }
  };
  search.directory = probe_candidates(list, index_name, opens);
  return search;
}

}  // namespace ktx
