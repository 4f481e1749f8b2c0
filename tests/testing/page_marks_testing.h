// For the page model's tests: a printout's marks as one short text, and blank lines of a stream.
#pragma once

#include <cstdio>
#include <string>

#include "printout/page_model.h"

namespace ktx {

// Every page's marks as "code left baseline", pages ended by "/".
inline std::string marks(const Printout& out) {
  std::string s;
  for (const Page& page : out.pages) {
    for (const PrintedChar& c : page.chars) {
      char text[64];
      std::snprintf(text, sizeof text, "%c %g %g ", c.code, c.left_pt, c.baseline_pt);
      s += text;
    }
    s += "/";
  }
  return s;
}

// The marks of `stream` read as one printer's.
inline std::string marks_as(PrinterKind kind, const std::string& stream, Paper paper) {
  return marks(read_printout(stream, ReadOptions{paper, kind}));
}

// n line ends, as ktxlst writes them.
inline std::string lines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\r\n";
  return s;
}

}  // namespace ktx
