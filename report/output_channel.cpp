// The disk file and the printer: opening, byte-exact writing with each one's column rules, the
// printer control sequences, and the date and time texts.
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

}  // namespace

DeviceSequences device_sequences(Destination destination) {
  switch (destination) {
    case Destination::kLaser:
      return {kLaserSetup, kLaserPageEject, kLaserFinish};
    case Destination::kEpson:
      return {kEpsonSetup, kEpsonPageEject, kEpsonFinish};
    default:
      return {};
  }
}

void ReportOutput::set_line_width(int width) { width_ = checked_line_width(width); }

void ReportOutput::start(DeviceSequences sequences) {
  sequences_ = sequences;
  width_ = kUnlimitedWidth;
  open_ = true;
}

void ReportOutput::close() {
  if (!open_) return;
  open_ = false;
  finish();
}

void ReportOutput::abandon() {
  if (!open_) return;
  open_ = false;
  drop();
}

void ReportOutput::check_open() const {
  if (!open_) throw RunError(kBadFileNameOrNumber, Op::kPrint);
}

void DiskFileOutput::open(const std::string& install_dir) {
  // An existing file whose name differs only in case is the one emptied.
  const std::string path =
      host_path_to_open(install_dir + "KTXLST.TXT", drives_, Op::kOpenDiskFile);
  file_ = as_run_error(DosFile::kDiskFile, [&] { return HostFile::create(waiter_, path); });
  column_ = 0;
  start({});
}

void DiskFileOutput::write(std::string_view bytes) {
  check_open();
  as_run_error(DosFile::kDiskFile, [&] { file_.write(bytes); });
  column_ = advance_column(column_, bytes, false);
}

void DiskFileOutput::line_end() {
  check_open();
  as_run_error(DosFile::kDiskFile, [&] { file_.write("\r\n"); });
  column_ = 0;
}

void DiskFileOutput::finish() {
  as_run_error(DosFile::kDiskFile, [&] { file_.close(); });
}

void DiskFileOutput::drop() { file_ = HostFile(); }

void PrinterOutput::open(Destination printer) {
  as_run_error(DosFile::kPrinter, [&] { port_.open(); });
  start(device_sequences(printer));
}

void PrinterOutput::write(std::string_view bytes) {
  check_open();
  as_run_error(DosFile::kPrinter, [&] {
    // The printer device follows every carriage return with a line feed of its own.
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] != '\r') continue;
      port_.write(bytes.substr(start, i + 1 - start));
      port_.write("\n");
      start = i + 1;
    }
    port_.write(bytes.substr(start));
  });
  device_column_ = advance_column(device_column_, bytes, true);
}

void PrinterOutput::line_end() {
  check_open();
  // exactly one carriage return and one line feed
  as_run_error(DosFile::kPrinter, [&] { port_.write("\r\n"); });
  device_column_ = 0;
}

void PrinterOutput::finish() {
  as_run_error(DosFile::kPrinter, [&] { port_.close(); });
}

void PrinterOutput::drop() { port_.abandon(); }

ReportOutput& OutputChannel::open(Destination destination, const std::string& install_dir) {
  if (is_printer(destination)) {
    printer_.open(destination);
    open_ = &printer_;
  } else {
    file_.open(install_dir);
    open_ = &file_;
  }
  return *open_;
}

void OutputChannel::close() {
  if (open_) open_->close();
}

void OutputChannel::abandon() {
  if (open_) open_->abandon();
}

ReportOutput& open_output_channel(OutputChannel& ch, Destination destination,
                                  const std::string& install_dir) {
  ReportOutput& out = ch.open(destination, install_dir);
  out.set_line_width(kUnlimitedWidth);
  return out;
}

void close_output_channel(OutputChannel& ch) { ch.close(); }

void write_device_setup(ReportOutput& out) {
  if (auto s = out.sequences().setup; !s.empty()) out.write(s);
}

void write_page_eject(ReportOutput& out) {
  if (auto s = out.sequences().page_eject; !s.empty()) out.write(s);
}

void write_device_finish(ReportOutput& out) {
  if (auto s = out.sequences().finish; !s.empty()) out.write(s);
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
