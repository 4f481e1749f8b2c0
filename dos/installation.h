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

// The installation directory (ending with a backslash): the first candidate in which the index
// file opens for reading, or none.
std::optional<std::string> find_installation(const std::string& kartolux, const std::string& path,
                                             const std::string& index_name,
                                             const DosDrives& drives);

}  // namespace ktx
