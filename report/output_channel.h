// The output of the reports: the printer "LPT1:" or the file KTXLST.TXT, each writing as its
// device does, with the printer control sequences and the date and time texts of the footers.
#pragma once

#include <string>
#include <string_view>

#include "dos/dos_path.h"
#include "format/print.h"
#include "platform/clock.h"
#include "platform/host_file.h"
#include "printer/printer_device.h"
#include "platform/wait.h"
#include "report/choices.h"

namespace ktx {

struct DeviceSequences {
  std::string_view setup, page_eject, finish;
};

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
  // Every wait for the file or the printer is `waiter`'s; the printer is the host's "LPT1:" as
  // `printer` says, or `port` when one is given (a fake in a test). The disk file's DOS path
  // is resolved over `drives`.
  OutputChannel(int& device_column, Waiter& waiter, const PrinterSettings& printer,
                const DosDrives& drives)
      : file_(waiter, drives), device_(waiter, printer), printer_(device_column, device_) {}
  OutputChannel(int& device_column, Waiter& waiter, PrinterPort& port, const DosDrives& drives = {})
      : file_(waiter, drives), device_(waiter, {}), printer_(device_column, port) {}

  bool is_open() const { return open_ != nullptr && open_->is_open(); }
  ReportOutput& open(Destination destination, const std::string& install_dir);
  void close();
  void abandon();

 private:
  DiskFileOutput file_;
  PrinterDevice device_;
  PrinterOutput printer_;
  ReportOutput* open_ = nullptr;
};

// Opens the output of the destination and sets its line width to 255. Nothing is written.
ReportOutput& open_output_channel(OutputChannel& ch, Destination destination,
                                  const std::string& install_dir);
// Completes and closes the open output; a channel with none open is left alone.
void close_output_channel(OutputChannel& ch);

void write_device_setup(ReportOutput& out);
void write_page_eject(ReportOutput& out);
void write_device_finish(ReportOutput& out);

// "MM-DD-YYYY" and "hh:mm:ss" rounded to the nearest second (hour 24 in the day's last half
// second); the *_now forms read the clock at the moment they are asked for.
std::string date_text(const LocalTime& t);
std::string time_text(const LocalTime& t);
std::string date_text_now(const WallClock& clock);
std::string time_text_now(const WallClock& clock);

}  // namespace ktx
