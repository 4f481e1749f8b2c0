// ktxpdf's command line, its help and version texts, and the system's default paper.
#include "printout/ktxpdf/options.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace ktx::pdf {
namespace {

using printout::Paper;
using printout::PrinterKind;

constexpr std::string_view kHelp = R"(Usage: ktxpdf [OPTION]... [FILE]...
Renders the printer streams ktxlst writes (HP PCL laser and Epson ESC/P jobs,
one after another) into the pages those printers print: one PDF of all pages,
or PNG pictures of them. With no FILE, or when FILE is -, reads standard input.

  -o FILE         write the PDF to FILE (- for standard output); with neither
                  -o nor --png it goes to standard output, if not a terminal
  --png DIR       write the pages as DIR/page-001.png, ...; a PDF only with -o
  --dpi N         resolution of the PNG pages, 10 to 600 (default 150)
  --paper NAME    letter or a4 (default: PAPERSIZE, then the file PAPERCONF
                  names or /etc/papersize, then letter)
  --printer KIND  read every job as laser or epson, not by its own bytes
  --help          show this help and exit
  --version       show the version and exit

Examples:
  KTX_LPT1='|ktxpdf -o "$HOME/maps-$(date +%H%M%S).pdf"' ktxlst
  KTX_LPT1='|ktxpdf | lp -s' ktxlst
  ktxpdf reports.prn -o reports.pdf

Nothing is written unless the whole run succeeds. Exit status: 0 done, 1 failed
or no pages, 2 usage error, 128+N stopped by signal N.
)";

[[noreturn]] void usage_error(const std::string& message) {
  throw UsageError(message + " (see ktxpdf --help)");
}

int read_dpi(std::string_view text) {
  int value = 0;
  bool ok = !text.empty() && text.size() <= 4;
  for (char c : text) {
    if (!ok || c < '0' || c > '9') {
      ok = false;
      break;
    }
    value = value * 10 + (c - '0');
  }
  if (!ok || value < kMinDpi || value > kMaxDpi) {
    usage_error("--dpi takes a whole number from " + std::to_string(kMinDpi) + " to " +
                std::to_string(kMaxDpi) + ", not '" + std::string(text) + "'");
  }
  return value;
}

std::string lower(std::string_view text) {
  std::string out(text);
  // The cast matters: std::tolower is undefined for a negative char, which a byte above 127 can
  // be.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

Options parse_options(const std::vector<std::string_view>& args, Paper default_paper,
                      bool stdout_is_terminal) {
  Options o;
  o.paper = default_paper;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (options_end || arg == "-" || arg.empty() || arg[0] != '-') {
      o.inputs.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      o.help = true;
      return o;
    }
    if (arg == "--version") {
      o.version = true;
      return o;
    }
    // An option's value: "--name=value", "--name value", "-ovalue" or "-o value".
    std::string_view name = arg, value;
    bool has_value = false;
    if (arg.starts_with("--")) {
      if (const auto eq = arg.find('='); eq != std::string_view::npos) {
        name = arg.substr(0, eq);
        value = arg.substr(eq + 1);
        has_value = true;
      }
    } else if (arg.size() > 2) {
      name = arg.substr(0, 2);
      value = arg.substr(2);
      has_value = true;
    }
    if (name != "-o" && name != "--png" && name != "--dpi" && name != "--paper" &&
        name != "--printer") {
      usage_error("unknown option '" + std::string(arg) + "'");
    }
    if (!has_value) {
      if (i + 1 == args.size()) usage_error("option '" + std::string(name) + "' needs a value");
      value = args[++i];
    }
    if (name == "-o") {
      if (value.empty()) usage_error("-o needs a file name");
      o.pdf = std::string(value);
    } else if (name == "--png") {
      if (value.empty()) usage_error("--png needs a directory name");
      o.png_dir = std::string(value);
    } else if (name == "--dpi") {
      o.dpi = read_dpi(value);
    } else if (name == "--paper") {
      const std::string paper = lower(value);
      if (paper == "letter")
        o.paper = Paper::kLetter;
      else if (paper == "a4")
        o.paper = Paper::kA4;
      else
        usage_error("--paper takes letter or a4, not '" + std::string(value) + "'");
    } else {
      const std::string kind = lower(value);
      if (kind == "laser")
        o.printer = PrinterKind::kLaser;
      else if (kind == "epson")
        o.printer = PrinterKind::kEpson;
      else
        usage_error("--printer takes laser or epson, not '" + std::string(value) + "'");
    }
  }
  if (o.pdf == "-") {
    o.pdf.reset();
    o.pdf_to_stdout = true;
  } else if (!o.pdf && !o.png_dir) {
    o.pdf_to_stdout = true;
  }
  if (o.pdf_to_stdout && stdout_is_terminal) {
    usage_error("standard output is a terminal: name the PDF with -o FILE, or give --png DIR");
  }
  return o;
}

// A PAPERSIZE that is not empty decides alone, even when it names an unknown size: "a5" gives
// Letter though the file says a4.
Paper paper_from(std::optional<std::string_view> papersize_env,
                 std::optional<std::string_view> papersize_file) {
  std::string name;
  if (papersize_env && !papersize_env->empty()) {
    name = std::string(*papersize_env);
  } else if (papersize_file) {
    std::istringstream in{std::string(*papersize_file)};
    // Goes on until a line yields a word. For "# the paper", a blank line and "  a4  ", the "#" is
    // cleared, the blank line gives nothing and the third gives "a4".
    for (std::string line; name.empty() && std::getline(in, line);) {
      std::istringstream words(line);
      words >> name;
      if (name.starts_with('#')) name.clear();
    }
  }
  return lower(name) == "a4" ? Paper::kA4 : Paper::kLetter;
}

std::string papersize_file(std::optional<std::string_view> paperconf_env) {
  return paperconf_env && !paperconf_env->empty() ? std::string(*paperconf_env) : "/etc/papersize";
}

Paper system_paper() {
  std::optional<std::string_view> env, conf;
  if (const char* value = std::getenv("PAPERSIZE")) env = value;
  if (const char* value = std::getenv("PAPERCONF")) conf = value;
  // Has to outlive the call to paper_from below, which gets only a view of it.
  std::optional<std::string> file;
  if (std::ifstream in(papersize_file(conf)); in) {
    std::ostringstream s;
    // An empty file gives an empty string, not an absent one; both end as Letter.
    s << in.rdbuf();
    file = s.str();
  }
  return paper_from(env, file ? std::optional<std::string_view>(*file) : std::nullopt);
}

std::string_view help_text() { return kHelp; }
std::string version_text() { return "ktxpdf " KTX_VERSION "\n"; }

}  // namespace ktx::pdf
