// The PDF's staging and spooling, and the PNG pages' names and failures, on
// the platform's one write loop, wait, staged output and staged directory.
#include "ktxpdf/output.h"

#include <cstddef>
#include <vector>

#include "platform/descriptor_io.h"
#include "platform/os_error.h"
#include "platform/program_end.h"
#include "platform/signals_held.h"
#include "platform/unique_fd.h"
#include "tool/tool_io.h"
#include "tool/tool_run.h"

namespace ktx {
namespace {

constexpr std::size_t kPiece = 64 * 1024;
// The temporary beside the PDF's file, and the pages' own directory inside DIR.
constexpr char kFileTempPrefix[] = ".ktx";
constexpr char kPagesTempPrefix[] = ".ktxpdf-";

// "WHAT: the system's reason".
[[noreturn]] void fail(const MessageText& what, int error) {
  throw Failure{what + ": " + error_reason(error)};
}

// The PDF's failure: the spool directory's own, else WHAT's.
[[noreturn]] void fail(const MessageText& what, const OsError& e) {
  if (e.action == OsAction::kSpool) throw Failure{spool_failure(e.path, e.error)};
  fail(what, e.error);
}

// A page's name to its number: "page-012.png" is 12; 0 for any other name.
long page_number(std::string_view name) {
  if (name.size() < 12 || !name.starts_with("page-") || !name.ends_with(".png")) return 0;
  const std::string_view digits = name.substr(5, name.size() - 9);
  if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return 0;
  const long number = std::stol(std::string(digits));
  return page_file_name(static_cast<int>(number)) == name ? number : 0;
}

// The platform's failure in ktxpdf's words: one page's, or DIR's own.
[[noreturn]] void fail_pages(const std::string& dir, const OsError& e) {
  fail(e.path == dir ? "cannot write pages into " + OutsideText(dir)
                     : "cannot write " + OutsideText(e.path),
       e.error);
}

}  // namespace

void install_stop_signals() { install_stop_signals_at_once("ktxpdf"); }

void start_without_signals(const std::function<void()>& start) {
  SignalsHeld held;
  start();
}

std::string page_file_name(int number) {
  std::string digits = std::to_string(number);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return "page-" + digits + ".png";
}

PdfOutput::PdfOutput(Waiter& waiter, const std::optional<std::string>& target,
                     const std::string& spool_dir)
    : waiter_(waiter),
      what_(target ? "cannot write " + OutsideText(*target)
                   : MessageText("cannot write standard output")) {
  try {
    if (target) {
      file_.emplace(waiter, *target, kFileTempPrefix, -1, DirectWrites::kAtCommit, spool_dir);
    } else {
      spool_.emplace(spool_dir);
    }
  } catch (const OsError& e) {
    fail(what_, e);
  }
}

void PdfOutput::write(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= kPiece) flush();
}

void PdfOutput::flush() {
  try {
    if (file_) {
      file_->write(buffer_);
    } else {
      spool_->write(waiter_, buffer_);
    }
  } catch (const OsError& e) {
    fail(what_, e);
  }
  buffer_.clear();
}

void PdfOutput::commit() {
  flush();
  try {
    if (file_) {
      file_->commit();
      return;
    }
  } catch (const OsError& e) {
    fail(what_, e);
  }
  Deadline endless = waiter_.deadline(-1);
  const IoResult r = spool_->copy_to(waiter_, 1, endless);
  if (r.error != 0) fail(what_, r.error);
}

StagedPages::StagedPages(const std::string& dir) : dir_(dir) {
  try {
    files_.emplace(dir, kPagesTempPrefix);
  } catch (const OsError& e) {
    fail_pages(dir_, e);
  }
}

void StagedPages::write(Waiter& waiter, int number, std::string_view png) {
  try {
    files_->write(waiter, page_file_name(number), png);
  } catch (const OsError& e) {
    fail_pages(dir_, e);
  }
}

void StagedPages::commit(Waiter& waiter, int pages) {
  std::vector<std::string> names;
  for (int i = 1; i <= pages; ++i) names.push_back(page_file_name(i));
  try {
    // Pages of an earlier, longer run would read as part of this one.
    files_->commit(waiter, names, [&](std::string_view name) { return page_number(name) > pages; });
  } catch (const OsError& e) {
    fail_pages(dir_, e);
  }
}

}  // namespace ktx
