// ktxpdf's files: input read whole, output put in place only when complete, and the stop
// signals, which end a run leaving no half-made file behind.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/staged_output.h"

namespace ktx::pdf {

// A terminating signal (SIGTERM, SIGINT, SIGHUP, ...) removes what is staged and kills the
// process by that signal; SIGPIPE and SIGXFSZ are ignored, so a reader that goes away or a file
// size limit is a write error.
void install_stop_signals();

// The whole of the file `name`, or of standard input for "-", at most 64 MiB; throws
// std::runtime_error.
std::string read_input(const std::string& name);

void write_stdout(std::string_view bytes);

// "page-001.png", ...: the name of page `number` (from 1).
std::string page_file_name(int number);

// The PDF staged through the platform's staged output and put in place by commit(). A target
// that is no regular file (a device, a FIFO with a reader) is written only at commit().
class StagedFile {
 public:
  StagedFile(const std::string& target, std::string_view bytes);
  ~StagedFile();  // removes what was staged unless committed
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  void commit();

 private:
  std::string target_;  // as named, for messages
  std::unique_ptr<StagedOutput> out_;
  std::string bytes_;  // kept only for a device or FIFO
};

// PNG pages made in a new temporary directory inside DIR (beside it when DIR is new); commit()
// moves them into DIR (or makes the directory DIR of them) and removes earlier pages beyond the
// new count.
class StagedPages {
 public:
  explicit StagedPages(const std::string& dir);
  ~StagedPages();
  StagedPages(const StagedPages&) = delete;
  StagedPages& operator=(const StagedPages&) = delete;
  void add(std::string_view png);  // the next page
  void commit();

 private:
  std::string dir_;
  std::string temp_;
  bool dir_existed_ = false;
  int pages_ = 0;
};

}  // namespace ktx::pdf
