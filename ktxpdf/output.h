// ktxpdf's files: the PDF staged as cairo makes it (spooled for
// standard output, a pipe or a device), the PNG pages staged in a directory of their own and
// committed under a lock on DIR; and the signals that end a run leaving nothing behind.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/message_text.h"
#include "platform/spool_file.h"
#include "platform/staged_directory.h"
#include "platform/staged_output.h"
#include "platform/wait.h"

namespace ktx {

// Every signal that would end the process removes what is staged (the PDF's file and the PNG
// pages' directory), says "ktxpdf: stopped by SIGTERM" and ends the process by that signal;
// SIGPIPE and SIGXFSZ are ignored, so a reader that goes away or a file size limit is a write
// error.
void install_stop_signals();
// Runs `start` with every signal held back, so that the threads it starts never take one.
void start_without_signals(const std::function<void()>& start);

// "page-001.png", ...: the name of page `number` (from 1).
std::string page_file_name(int number);

// The PDF as it comes, put in place only by commit(): a file staged beside its target, a device
// or a pipe given it whole at commit, standard output (no `target`) too.
class PdfOutput {
 public:
  // A spool, where one is needed, is made in `spool_dir`.
  PdfOutput(Waiter& waiter, const std::optional<std::string>& target, const std::string& spool_dir);
  void write(std::string_view bytes);
  void commit();

 private:
  void flush();

  Waiter& waiter_;
  std::string buffer_;  // cairo hands its bytes on in pieces of a few dozen
  MessageText what_;    // "cannot write TARGET"
  std::optional<StagedOutput> file_;
  std::optional<SpoolFile> spool_;
};

// PNG pages made in a new directory of this run's own inside DIR (DIR is made when missing);
// commit() moves them in under an exclusive lock on DIR and removes the pages of an earlier,
// longer run, so that DIR always holds one run's whole set. Nothing is left of a run that fails.
class StagedPages {
 public:
  explicit StagedPages(const std::string& dir);

  // Page `number`, from any thread.
  void write(Waiter& waiter, int number, std::string_view png);
  void commit(Waiter& waiter, int pages);

 private:
  std::string dir_;
  std::optional<StagedDirectory> files_;
};

}  // namespace ktx
