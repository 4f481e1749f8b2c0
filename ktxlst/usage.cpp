// The --help and --version texts of ktxlst.
#include "ktxlst/usage.h"

#include "ktxlst/settings.h"
#include "platform/command_options.h"

#ifndef KTX_VERSION
#error "KTX_VERSION comes from the project version in CMake"
#endif

namespace ktx {

namespace {

// Kept within 80 columns so that it reads in the terminal the dialogue needs anyway.
constexpr std::string_view kForms =
    R"(Usage: ktxlst [-q]
       ktxlst [-q] --sort KIND --to DEST [--sort KIND --to DEST]...
       ktxlst --help | --version
)";

constexpr std::string_view kUsage =
    R"(
Lists or prints the map catalogue of a Kartolux map installation in an 80 x 25
text dialogue. Press 1-4 at the sort menu (Map Size, Map Number, Map Title,
Catalog of Maps), then 2-4 at the output menu (laser printer, Epson printer, or
the disk file KTXLST.TXT in the installation directory); 1 there skips the
catalogue, and any other key ends the program. The confirmation screen shows
both choices and the progress of the report; Esc stops a report early. Answer
Y for another report, N to leave. Keys may be piped in, one byte each: the
report takes one byte for each map it lists, and the end of the input ends the
program normally, wherever it is. When standard input and output are both a
terminal, the lines of a batch run (below) follow on standard error once the
terminal is given back.

Reports without the dialogue, for scripts and cron:
  --sort KIND      size, number, title or catalogue (or catalog; the sort menu)
  --to DEST        laser, epson or disk (the output menu's choice)
Each pair makes one report, in the order given, as the dialogue would; then
the program ends. Standard input is not read and no key is awaited: a listing
runs to its last map or to its 700th. The dialogue is shown only when standard
output is a terminal. After the end, one line per report on standard error:
  ktxlst: Map Number list, 170 of 170 maps, to /srv/maps/KTXLST.TXT
and a failure says one line there too, beside the error report on standard
output:
  ktxlst: Path/File access error (75): /srv/maps/KTXLST.TXT: Permission denied
  -q, --quiet      only failures on standard error: no summary lines, and not
                   what a printer command that did its job said
Examples:
@CRON@  KTX_LPT1='|ktxpdf -o /tmp/maps.pdf' ktxlst --sort catalogue --to laser
  ktxlst --sort number --to disk --sort catalogue --to laser

Any other argument is an error; everything else comes from the environment.

)";

constexpr std::string_view kExitStatus =
    R"(
Exit status:
  0       normal end: the dialogue was left, the piped input ran out, or every
          report named by --sort and --to was made
  1       --help or --version could not write its text
  2       a command line that cannot be run (the message on standard error),
          or a terminal that cannot show the dialogue
  53      no installation found (the not-found screen), or "File not found"
  5-76    a run error stopped the program: the code of its error report
          (5 Illegal function call, 6 Overflow, 7 Out of memory, 24 Device
          timeout, 25 Device fault, 27 Out of paper, 57 Device I/O error,
          61 Disk full, 62 Input past end of file, 67 Too many files,
          68 Device unavailable,
          70 Permission denied, 71 Disk not ready, 72 Disk-media error,
          75 Path/File access error, 76 Path not found)
  128+n   killed by signal n (the shell shows 128+n): the terminal is given back
          and everything the program started is ended first (129 SIGHUP,
          130 SIGINT, 131 SIGQUIT, 143 SIGTERM, and any other signal that ends
          a process)

See ktxlst(1), ktxidx(1) and ktxpdf(1).
)";

constexpr std::size_t kColumns = 80;

// A crontab line for a weekly report. Cron's PATH is /usr/bin:/bin, so it names this program
// by its full path; where that makes the line too wide, a PATH line before it names the directory.
std::string cron_example(const std::optional<OutsideText>& program, bool utf8) {
  const std::string path = program ? MessageText(*program).text(utf8) : "/usr/bin/ktxlst";
  constexpr std::string_view kArguments = " -q --sort number --to disk\n";
  const std::string line = "  0 6 * * 1 KARTOLUX=/srv/maps " + path + std::string(kArguments);
  if (line.size() - 1 <= kColumns) return line;
  const std::size_t slash = path.rfind('/');
  return "  PATH=" + path.substr(0, slash == 0 ? 1 : slash) + ":/usr/bin:/bin\n" +
         "  0 6 * * 1 KARTOLUX=/srv/maps " + path.substr(slash + 1) + std::string(kArguments);
}

}  // namespace

std::string usage_text(const std::optional<OutsideText>& program, bool utf8) {
  std::string usage(kUsage);
  usage.replace(usage.find("@CRON@"), 6, cron_example(program, utf8));
  return std::string(kForms) + usage + environment_help() + std::string(kExitStatus);
}

std::string version_text() { return std::string("ktxlst ") + KTX_VERSION + "\n"; }

std::string usage_error_text(const MessageText& error, bool utf8) {
  return "ktxlst: " + error.text(utf8) + "\n" + std::string(kForms) + try_help_line("ktxlst") +
         "\n";
}

}  // namespace ktx
