// The disk file and the printer: opening, byte-exact writing with each one's column rules, and
// the printer control sequences.
#include "report/output_channel.h"

#include "basic/host_errors.h"
#include "basic/run_error.h"
#include "dos/dos_path.h"

namespace ktx {

DeviceSequences device_sequences(Destination destination) {
  switch (destination) {
    case Destination::kLaser:
      return kLaserSequences;
    case Destination::kEpson:
      return kEpsonSequences;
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

void write_device_setup(ReportOutput& out) {
  if (auto s = out.sequences().setup; !s.empty()) out.write(s);
}

void write_page_eject(ReportOutput& out) {
  if (auto s = out.sequences().page_eject; !s.empty()) out.write(s);
}

void write_device_finish(ReportOutput& out) {
  if (auto s = out.sequences().finish; !s.empty()) out.write(s);
}

}  // namespace ktx
