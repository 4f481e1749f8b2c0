// The output channel of one report: the printer "LPT1:" or the file KTXLST.TXT, with the printer
// control sequences and the date and time texts of the footers.
#pragma once

#include <string>
#include <string_view>

#include "dos/dos_path.h"
#include "format/print.h"
#include "platform/clock.h"
#include "platform/host_file.h"
#include "platform/printer_device.h"
#include "platform/wait.h"
#include "report/run_state.h"

namespace ktx {

struct DeviceSequences {
  std::string_view setup, page_eject, finish;
};

// Set-up, page eject and finish bytes of a destination; all empty for the disk file.
DeviceSequences device_sequences(int destination);

// The open text destination of one report. Its column for the printer is the run-wide device
// column in the run state; for the disk file it starts at 0 when the file is opened.
class OutputChannel : public PrintTarget {
 public:
  // Every wait for the file or the printer is `waiter`'s; the printer is the host's "LPT1:" as
  // `printer` says, or `port` when one is given (a fake in a test). The disk file's DOS path
  // is resolved over `drives`.
  OutputChannel(int& device_column, Waiter& waiter, const PrinterSettings& printer,
                const DosDrives& drives)
      : device_column_(device_column),
        waiter_(waiter),
        drives_(drives),
        device_(waiter, printer),
        printer_(device_) {}
  OutputChannel(int& device_column, Waiter& waiter, PrinterPort& port, const DosDrives& drives = {})
      : device_column_(device_column),
        waiter_(waiter),
        drives_(drives),
        device_(waiter, {}),
        printer_(port) {}

  bool is_open() const { return open_; }
  int destination() const { return destination_; }

  int column() const override;
  int line_width() const override { return width_; }
  void write(std::string_view bytes) override;
  void line_end() override;

  void open(int destination, const std::string& install_dir);
  void set_line_width(int width);
  void close();
  // Any end but the normal one (Esc while the output takes nothing): the disk file keeps what it
  // took at once, the printer drops the rest; nothing more is waited for.
  void abandon();

 private:
  int& device_column_;
  Waiter& waiter_;
  DosDrives drives_;
  int file_column_ = 0;
  int width_ = kUnlimitedWidth;
  int destination_ = 0;
  bool open_ = false;
  HostFile file_;
  PrinterDevice device_;
  PrinterPort& printer_;
};

// Opens the channel of the destination and sets its line width to 255. Nothing is written.
void open_output_channel(OutputChannel& ch, int destination, const std::string& install_dir);
// Completes and closes the channel; a channel that is not open is left alone.
void close_output_channel(OutputChannel& ch);

void write_device_setup(OutputChannel& ch);
void write_page_eject(OutputChannel& ch);
void write_device_finish(OutputChannel& ch);

// "MM-DD-YYYY" and "hh:mm:ss" rounded to the nearest second (hour 24 in the day's last half
// second); the *_now forms read the clock at the moment they are asked for.
std::string date_text(const LocalTime& t);
std::string time_text(const LocalTime& t);
std::string date_text_now(const WallClock& clock);
std::string time_text_now(const WallClock& clock);

}  // namespace ktx
