// The readers of one laser or one Epson job, and the page collection they share with its limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "printout/page_model.h"

namespace ktx::printout {

// Every page of the stream so far. Once full (max_pages pages or max_marks characters) it takes
// nothing more and the readers stop at once; the page in hand is still ejected when pages are
// left.
struct PageSink {
  std::vector<Page> pages;
  std::size_t marks = 0;
  std::size_t max_pages = kMaxPages;
  std::size_t max_marks = kMaxMarks;
};

inline bool sink_full(const PageSink& sink) {
  return sink.pages.size() >= sink.max_pages || sink.marks >= sink.max_marks;
}

inline void add_mark(PageSink& sink, Page& page, const PrintedChar& c) {
  if (sink.marks >= sink.max_marks) return;
  page.chars.push_back(c);
  ++sink.marks;
}

inline void eject_page(PageSink& sink, Page& page) {
  if (sink.pages.size() < sink.max_pages) sink.pages.push_back(std::move(page));
  page.chars.clear();
}

inline std::uint8_t byte_at(std::string_view s, std::size_t i) {
  return static_cast<std::uint8_t>(s[i]);
}

// Each reads one job from `stream[from]` with the printer freshly reset, up to and including the
// sequence that ends the job (or the end of the stream), and returns where the next job starts.
// A job's last page, when marked and not ejected, is ejected at its end.
std::size_t read_laser_job(std::string_view stream, std::size_t from, Paper paper, PageSink& sink);
std::size_t read_epson_job(std::string_view stream, std::size_t from, Paper paper, PageSink& sink);

// The title of the report that a job holds; empty when it shows none.
std::string report_title(std::string_view job);

}  // namespace ktx::printout
