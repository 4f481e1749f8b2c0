// Start-up: the candidate directory list, the index file name, the index probe, the not-found
// screen, the wait notice and the read through the configuration file.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "console/screen.h"
#include "mapindex/map_index.h"
#include "report/run_state.h"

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

// Reads the configuration file through, up to its end, an end-of-file mark (byte 26) or 1 MiB:
// "Input past end of file" when it holds nothing before its end or the mark.
void read_configuration(const std::string& install_dir);

// The whole start-up; fills install_dir and index_name. Ends the program from the not-found
// screen (ProgramEnd with status 53).
void start_up(Console& con, RunState& rs);

}  // namespace ktx
