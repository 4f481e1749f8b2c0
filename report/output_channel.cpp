// The output channel: opening by destination, byte-exact writing with the channel's column
// rules, the printer control sequences, and the date and time texts.
#include "report/output_channel.h"

#include <cstdio>

#include "dos/dos_path.h"
#include "dos/host_errors.h"
#include "dos/run_error.h"

namespace ktx {

namespace {

// HP PCL: portrait, PC-8 symbol set, 16.67 cpi 8.5 point Line Printer, 8 lines per inch.
constexpr std::string_view kLaserSetup =
    "\x1b&l0O\x1b(10U\x1b(s0p16.67h8.5v0s0b0T\x1b&l8D";
constexpr std::string_view kLaserPageEject = "\x1b&l0H";
constexpr std::string_view kLaserFinish = "\x1b" "E";
// Epson ESC/P: condensed, 1/8 inch line spacing; form feed; form feed and initialise.
constexpr std::string_view kEpsonSetup = "\x1b\x0f\x1b" "0";
constexpr std::string_view kEpsonPageEject = "\x0c";
constexpr std::string_view kEpsonFinish = "\x0c\x1b@";

static_assert(kLaserSetup.size() == 36 && kEpsonSetup.size() == 4 && kEpsonFinish.size() == 3);

bool is_printer(int destination) {
  return destination == kLaserPrinter || destination == kEpsonPrinter;
}

}  // namespace

DeviceSequences device_sequences(int destination) {
  switch (destination) {
    case kLaserPrinter:
      return {kLaserSetup, kLaserPageEject, kLaserFinish};
    case kEpsonPrinter:
      return {kEpsonSetup, kEpsonPageEject, kEpsonFinish};
    default:
      return {};
  }
}

int OutputChannel::column() const { return is_printer(destination_) ? device_column_ : file_column_; }

void OutputChannel::write(std::string_view bytes) {
  if (!open_) throw RunError(kBadFileNameOrNumber, Op::kPrint);
  if (is_printer(destination_)) {
    as_run_error(DosFile::kPrinter, [&] {
      // The printer device follows every carriage return with a line feed of its own.
      std::size_t start = 0;
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r') continue;
        printer_.write(bytes.substr(start, i + 1 - start));
        printer_.write("\n");
        start = i + 1;
      }
      printer_.write(bytes.substr(start));
    });
    device_column_ = advance_column(device_column_, bytes, true);
  } else {
    as_run_error(DosFile::kDiskFile, [&] { file_.write(bytes); });
    file_column_ = advance_column(file_column_, bytes, false);
  }
}

void OutputChannel::line_end() {
  if (!open_) throw RunError(kBadFileNameOrNumber, Op::kPrint);
  if (is_printer(destination_)) {
    // exactly one carriage return and one line feed
    as_run_error(DosFile::kPrinter, [&] { printer_.write("\r\n"); });
    device_column_ = 0;
  } else {
    as_run_error(DosFile::kDiskFile, [&] { file_.write("\r\n"); });
    file_column_ = 0;
  }
}

void OutputChannel::open(int destination, const std::string& install_dir) {
  if (is_printer(destination)) {
    as_run_error(DosFile::kPrinter, [&] { printer_.open(); });
  } else {
    // An existing file whose name differs only in case is the one emptied.
    const std::string path =
        host_path_to_open(install_dir + "KTXLST.TXT", drives_, Op::kOpenDiskFile);
    file_ = as_run_error(DosFile::kDiskFile, [&] { return HostFile::create(waiter_, path); });
    file_column_ = 0;
  }
  destination_ = destination;
  width_ = kUnlimitedWidth;
  open_ = true;
}

void OutputChannel::set_line_width(int width) { width_ = checked_line_width(width); }

void OutputChannel::close() {
  if (!open_) return;
  open_ = false;
  if (is_printer(destination_)) {
    as_run_error(DosFile::kPrinter, [&] { printer_.close(); });
  } else {
    as_run_error(DosFile::kDiskFile, [&] { file_.close(); });
  }
}

void OutputChannel::abandon() {
  if (!open_) return;
  open_ = false;
  if (is_printer(destination_)) {
    printer_.abandon();
  } else {
    file_ = HostFile();
  }
}

void open_output_channel(OutputChannel& ch, int destination, const std::string& install_dir) {
  ch.open(destination, install_dir);
  ch.set_line_width(kUnlimitedWidth);
}

void close_output_channel(OutputChannel& ch) { ch.close(); }

void write_device_setup(OutputChannel& ch) {
  if (auto s = device_sequences(ch.destination()).setup; !s.empty()) ch.write(s);
}

void write_page_eject(OutputChannel& ch) {
  if (auto s = device_sequences(ch.destination()).page_eject; !s.empty()) ch.write(s);
}

void write_device_finish(OutputChannel& ch) {
  if (auto s = device_sequences(ch.destination()).finish; !s.empty()) ch.write(s);
}

std::string date_text(const LocalTime& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month % 100, t.day % 100, t.year % 10000);
  return buf;
}

std::string time_text(const LocalTime& t) {
  int s = t.second + (t.hundredths >= 50 ? 1 : 0);
  int m = t.minute + s / 60;
  s %= 60;
  const int h = t.hour + m / 60;  // not wrapped: the day's last half second shows hour 24
  m %= 60;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h % 100, m, s);
  return buf;
}

std::string date_text_now(const WallClock& clock) { return date_text(clock.now()); }
std::string time_text_now(const WallClock& clock) { return time_text(clock.now()); }

}  // namespace ktx
