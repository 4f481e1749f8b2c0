// The command line as a table: what each argument list runs, and what each bad one says.
#include "ktxpdf/options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ktx {
namespace {

// A compact picture of what a command line asks for.
std::string summary(const PdfOptions& o) {
  std::ostringstream s;
  if (o.help) return "help";
  if (o.version) return "version";
  s << "in=";
  for (const auto& f : o.inputs) s << "[" << f << "]";
  s << " pdf=" << (o.pdf_to_stdout ? "stdout" : o.pdf ? *o.pdf : "none");
  s << " png=" << (o.png_dir ? *o.png_dir : "none") << (o.png_two_level ? " mono" : "")
    << " dpi=" << o.dpi;
  s << " paper=" << (o.paper == Paper::kA4 ? "a4" : "letter");
  s << " printer=" << (!o.printer ? "any" : *o.printer == PrinterKind::kLaser ? "laser" : "epson");
  return s.str();
}

std::string run(std::vector<std::string_view> args, bool tty = false) {
  try {
    return summary(parse_options(args, Paper::kLetter, tty));
  } catch (const PdfUsageError& e) {
    return "error: " + e.message.text(false);
  }
}

TEST(PdfOptions, EachCommandLineRunsWhatItSays) {
  const struct {
    std::vector<std::string_view> args;
    bool tty;
    std::string want;
  } cases[] = {
      {{}, false, "in= pdf=stdout png=none dpi=150 paper=letter printer=any"},
      {{"a.prn", "-", "b.prn"},
       false,
       "in=[a.prn][-][b.prn] pdf=stdout png=none dpi=150 paper=letter printer=any"},
      {{"-o", "out.pdf", "a.prn"},
       true,
       "in=[a.prn] pdf=out.pdf png=none dpi=150 paper=letter printer=any"},
      {{"-oout.pdf"}, true, "in= pdf=out.pdf png=none dpi=150 paper=letter printer=any"},
      {{"-o", "-"}, false, "in= pdf=stdout png=none dpi=150 paper=letter printer=any"},
      // --png alone writes no PDF, so a terminal on standard output is no hindrance.
      {{"--png", "pages"}, true, "in= pdf=none png=pages dpi=150 paper=letter printer=any"},
      {{"--png=pages", "--dpi=100", "-o", "x.pdf"},
       true,
       "in= pdf=x.pdf png=pages dpi=100 paper=letter printer=any"},
      {{"--mono", "--png", "pages", "--dpi", "300"},
       true,
       "in= pdf=none png=pages mono dpi=300 paper=letter printer=any"},
      {{"--dpi", "10", "--dpi", "600", "-o", "x"},
       true,
       "in= pdf=x png=none dpi=600 paper=letter printer=any"},
      {{"--paper", "A4", "--printer", "epson"},
       false,
       "in= pdf=stdout png=none dpi=150 paper=a4 printer=epson"},
      {{"--paper=letter", "--printer=Laser"},
       false,
       "in= pdf=stdout png=none dpi=150 paper=letter printer=laser"},
      {{"--", "-o", "--help"},
       false,
       "in=[-o][--help] pdf=stdout png=none dpi=150 paper=letter printer=any"},
      {{"a.prn", "--help", "--bogus"}, true, "help"},
      {{"-h"}, true, "help"},
      {{"--version", "--help"}, true, "version"},
      {{"-V"}, true, "version"},
      {{"a.prn", "--", "-"},
       false,
       "in=[a.prn][-] pdf=stdout png=none dpi=150 paper=letter printer=any"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.args, c.tty), c.want) << testing::PrintToString(c.args);
  }
}

TEST(PdfOptions, BadCommandLinesSayWhatIsWrong) {
  const struct {
    std::vector<std::string_view> args;
    bool tty;
    std::string want;
  } cases[] = {
      {{}, true, "standard output is a terminal: name the PDF with -o FILE, or give --png DIR"},
      {{"-o", "-"},
       true,
       "standard output is a terminal: name the PDF with -o FILE, or give --png DIR"},
      {{"--bogus"}, false, "unknown option '--bogus'"},
      {{"-x"}, false, "unknown option '-x'"},
      {{"--pngs=x"}, false, "unknown option '--pngs=x'"},
      {{"-o"}, false, "option '-o' needs a value"},
      {{"--png"}, false, "option '--png' needs a value"},
      {{"-o", ""}, false, "-o needs a file name"},
      {{"--png="}, false, "--png needs a directory name"},
      {{"--dpi", "9"}, false, "--dpi takes a whole number from 10 to 600, not '9'"},
      {{"--dpi", "601"}, false, "--dpi takes a whole number from 10 to 600, not '601'"},
      {{"--dpi", "99999999999"},
       false,
       "--dpi takes a whole number from 10 to 600, not '99999999999'"},
      {{"--dpi=1e2"}, false, "--dpi takes a whole number from 10 to 600, not '1e2'"},
      {{"--dpi="}, false, "--dpi takes a whole number from 10 to 600, not ''"},
      {{"--paper", "legal"}, false, "--paper takes letter or a4, not 'legal'"},
      {{"--printer", "inkjet"}, false, "--printer takes laser or epson, not 'inkjet'"},
      {{"--help=1"}, false, "option '--help=1' takes no value"},
      {{"--mono"}, false, "--mono is for PNG pages: give --png DIR too"},
      {{"--mono", "-o", "x.pdf"}, false, "--mono is for PNG pages: give --png DIR too"},
      {{"--mono=yes", "--png", "p"}, false, "option '--mono=yes' takes no value"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.args, c.tty), "error: " + c.want) << testing::PrintToString(c.args);
  }
}

TEST(PdfOptions, TheSystemPaperIsTheDefault) {
  EXPECT_EQ(parse_options({}, Paper::kA4, false).paper, Paper::kA4);
  EXPECT_EQ(parse_options({"--paper", "letter"}, Paper::kA4, false).paper, Paper::kLetter);
}

TEST(Help, FitsAnEightyColumnTerminal) {
  std::istringstream in{std::string(help_text())};
  for (std::string line; std::getline(in, line);) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_EQ(version_text(), std::string("ktxpdf ") + KTX_VERSION + "\n");
}

}  // namespace
}  // namespace ktx
