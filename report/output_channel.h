// The output of the reports: the printer "LPT1:" or the file KTXLST.TXT, each writing as its
// device does, with the printer control sequences.
#pragma once

#include <string>
#include <string_view>

#include "dos/dos_path.h"
#include "format/print.h"
#include "platform/host_file.h"
#include "platform/wait.h"
#include "printer/printer_port.h"
#include "printer/printer_sequences.h"
#include "report/choices.h"

namespace ktx {

// Set-up, page eject and finish bytes of a destination; all empty for the disk file.
DeviceSequences device_sequences(Destination destination);

// What one report writes to, open from the start of the report to its end: the disk file or the
// printer. Writing to it once it is closed is "Bad file name or number".
class ReportOutput : public PrintTarget {
 public:
  int line_width() const override { return width_; }
  void set_line_width(int width);
  const DeviceSequences& sequences() const { return sequences_; }
  bool is_open() const { return open_; }
  // Completes and closes; closing a closed output does nothing.
  void close();
  // Any end but the normal one (Esc while the output takes nothing): the disk file keeps what it
  // took at once, the printer drops the rest; nothing more is waited for.
  void abandon();

 protected:
  ~ReportOutput() = default;
  void start(DeviceSequences sequences);
  void check_open() const;

 private:
  // What close and abandon do to an open device.
  virtual void finish() = 0;
  virtual void drop() = 0;

  bool open_ = false;
  int width_ = kUnlimitedWidth;
  DeviceSequences sequences_;
};

// The file KTXLST.TXT of the installation, written anew by each report; its column starts at 0.
class DiskFileOutput final : public ReportOutput {
 public:
  // The file's DOS path is resolved over `drives`.
  DiskFileOutput(Waiter& waiter, const DosDrives& drives) : waiter_(waiter), drives_(drives) {}
  void open(const std::string& install_dir);

  int column() const override { return column_; }
  void write(std::string_view bytes) override;
  void line_end() override;

 private:
  void finish() override;
  void drop() override;

  Waiter& waiter_;
  DosDrives drives_;
  HostFile file_;
  int column_ = 0;
};

// The printer "LPT1:", whose column is the run-wide device column in the run state.
class PrinterOutput final : public ReportOutput {
 public:
  PrinterOutput(int& device_column, PrinterPort& port)
      : device_column_(device_column), port_(port) {}
  void open(Destination printer);

  int column() const override { return device_column_; }
  void write(std::string_view bytes) override;
  void line_end() override;

 private:
  void finish() override;
  void drop() override;

  int& device_column_;
  PrinterPort& port_;
};

// The output of a run: the disk file and the printer, of which each report opens one.
class OutputChannel {
 public:
  // Every wait for the disk file is `waiter`'s, and its DOS path is resolved over `drives`; the
  // printer is `printer` (the host's "LPT1:", or a fake in a test), which outlives the channel.
  OutputChannel(int& device_column, Waiter& waiter, PrinterPort& printer,
                const DosDrives& drives = {})
      : file_(waiter, drives), printer_(device_column, printer) {}

  bool is_open() const { return open_ != nullptr && open_->is_open(); }
  // Opens the output of the destination, its line width 255. Nothing is written.
  ReportOutput& open(Destination destination, const std::string& install_dir);
  // Completes and closes the open output; a channel with none open is left alone.
  void close();
  void abandon();

 private:
  DiskFileOutput file_;
  PrinterOutput printer_;
  ReportOutput* open_ = nullptr;
};

void write_device_setup(ReportOutput& out);
void write_page_eject(ReportOutput& out);
void write_device_finish(ReportOutput& out);
}  // namespace ktx
