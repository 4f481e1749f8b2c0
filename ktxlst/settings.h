// What ktxlst takes from its environment: the variables it reads, each with its --help line, and
// the settings they give, read once at the start and passed down.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dos/dos_path.h"
#include "ktxlst/startup.h"
#include "platform/clock.h"
#include "printer/printer_device.h"
#include "terminal/terminal_host.h"

namespace ktx {

// A variable (or a few read together, "LC_ALL, LC_CTYPE, LANG") and its lines in --help.
struct EnvironmentVariable {
  std::string_view names;
  std::string_view help;  // lines separated by '\n'
};

// Every variable ktxlst reads, in the order --help names them. KTX_DRIVE_X stands for the 26
// drive variables.
inline constexpr EnvironmentVariable kEnvironmentVariables[] = {
    {"KARTOLUX", "the installation directory, tried first (default H:\\KARTOLUX)"},
    {"PATH", "tried next: C:\\KARTOLUX, D:\\KARTOLUX, ., then each entry"},
    {"windir", "when not blank, the index is KTXWMPDB.BIN, not KTXMAPDB.BIN"},
    {"KTX_DRIVE_X", "the host directory that stands for DOS drive X: (any letter)"},
    {"KTX_LPT1",
     "the printer LPT1: a device or file (appended to), or |command\n"
     "fed the report on its standard input (default /dev/lp0)"},
    {"KTX_LPT1_TIMEOUT",
     "seconds the printer may take no byte before \"Device timeout\"\n"
     "(default 30; 0 waits for ever)"},
    {"KTX_SCREEN_DUMP", "a file that receives the last screen when the program ends"},
    {"KTX_CLOCK", "a frozen local time \"YYYY-MM-DD hh:mm:ss.ff\" for the footers"},
    {"TERM", "unset, empty or dumb: this terminal cannot show the dialogue"},
    {"NO_COLOR", "when not empty, the dialogue keeps the terminal's own colours"},
    {"LC_ALL, LC_CTYPE, LANG", "the terminal's character set: its glyphs, or look-alikes"},
};

// The Environment section of --help, from the table above.
std::string environment_help();

struct Settings {
  InstallationPlaces places;  // KARTOLUX, PATH, windir
  DosDrives drives;
  PrinterSettings printer;
  std::optional<LocalTime> frozen_clock;  // the footers' time, for reproducible reports
  std::string screen_dump;                // empty: none
  std::optional<std::string> term;        // none: TERM unset
  TerminalLook look;
};

// Reads every variable once.
Settings read_settings();

}  // namespace ktx
