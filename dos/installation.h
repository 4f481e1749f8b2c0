// The installation search: the candidate directories, from KARTOLUX, the fixed directories and
// the entries of PATH, probed in order for the index file.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "dos/dos_path.h"

namespace ktx {

constexpr int kCandidateSlots = 31;

struct CandidateList {
  std::array<std::string, kCandidateSlots> slots;
  int count = 0;
};

// Slot 0 KARTOLUX (or "H:\KARTOLUX"), then C:, D:, ".", then the entries of PATH split on ";".
CandidateList build_candidates(const std::string& kartolux, const std::string& path);

// Probes each candidate (a backslash appended where missing) with `opens`; the first whose index
// file opens is returned. A failing open is only a miss.
std::optional<std::string> probe_candidates(CandidateList& list, const std::string& index_name,
                                            const std::function<bool(const std::string&)>& opens);

struct InstallationSearch {
  std::optional<std::string> directory;  // ends with a backslash; none when not found
  // The first index file that is there but did not open (EMFILE, EACCES): its host path and the
  // errno, so that a search that found nothing does not read as "not there".
  std::string unopened;
  int unopened_error = 0;
};

// The installation directory: the first candidate in which the index file opens for reading.
InstallationSearch find_installation(const std::string& kartolux, const std::string& path,
                                     const std::string& index_name, const DosDrives& drives);

}  // namespace ktx
