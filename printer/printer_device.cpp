// The printer on the host: a device or file (appended to), or a print command fed on its standard
// input ("|command"). The descriptor is non-blocking: every wait is the Waiter's, which a signal
// ends and a timeout bounds.
#include "printer/printer_device.h"

#include <cerrno>
#include <string>

#include "platform/descriptor_io.h"
#include "platform/device_file.h"
#include "platform/os_error.h"
#include "platform/unique_fd.h"
#include "platform/whole_number.h"
#include "printer/printer_command.h"

namespace ktx {

namespace {

constexpr std::size_t kPrinterBufferSize = 16 * 1024;
constexpr std::int64_t kDefaultTimeoutS = 30;
constexpr std::uint64_t kLongestTimeoutS = 1000000000;  // beyond this a wait is as good as endless
// How often to try again what cannot be polled: a FIFO's reader, a file's lock.
constexpr int kRetryMs = 50;

}  // namespace

std::int64_t printer_timeout_ms(std::string_view text) {
  if (text.empty()) return kDefaultTimeoutS * 1000;
  const WholeNumber n = parse_whole_number(text, kLongestTimeoutS);
  if (!n.valid) return kDefaultTimeoutS * 1000;
  if (n.too_large || n.value == 0) return -1;
  return static_cast<std::int64_t>(n.value) * 1000;
}

struct PrinterDevice::State {
  State(Waiter& w, PrinterSettings s)
      : waiter(w),
        where(std::move(s.target)),
        named(s.named),
        timeout_ms(s.timeout_ms),
        command(w, s.utf8_messages) {}
  Waiter& waiter;
  UniqueFd fd;
  std::string where;  // as named, or the default device; named by its failures
  bool named;
  bool parallel_port = false;  // a real lp device, whose "no space" means out of paper
  std::int64_t timeout_ms;
  PrinterCommand command;
  std::string buffer;

  void open_device();
  void write_out(std::string_view bytes);
  [[noreturn]] void fail(OsAction action, int error);
  void release();
};

PrinterDevice::PrinterDevice(Waiter& waiter, PrinterSettings settings)
    : state_(std::make_unique<State>(waiter, std::move(settings))) {}

PrinterDevice::~PrinterDevice() { state_->release(); }

bool PrinterDevice::is_open() const { return static_cast<bool>(state_->fd); }

void PrinterDevice::open() {
  State& s = *state_;
  if (s.fd) return;
  // A print command that ends early must become a "Device fault", not kill the program.
  ignore_broken_pipes();
  try {
    if (s.where.empty()) throw OsError(OsAction::kOpenDevice, 0);
    if (s.where[0] == '|') {
      s.fd = s.command.start(std::string_view(s.where).substr(1));
    } else {
      s.open_device();
    }
  } catch (OsError& err) {
    err.path = s.where;
    throw;
  }
  s.buffer.reserve(kPrinterBufferSize);
}

void PrinterDevice::State::open_device() {
  const Deadline deadline = waiter.deadline(timeout_ms);
  const bool fifo = is_fifo(where);
  // A named file is created when missing; the default device never is.
  for (;;) {
    fd = open_to_append(where, named);
    if (fd) break;
    const int err = errno;
    // A FIFO nobody reads yet: a printer that is not ready.
    if (!(fifo && err == ENXIO)) throw OsError(OsAction::kOpenDevice, err);
    if (deadline.expired()) fail(OsAction::kOpenDevice, ETIMEDOUT);
    waiter.wait(nullptr, 0, deadline, kRetryMs);
  }
  parallel_port = is_parallel_port(fd.get());
  if (!is_regular_file(fd.get())) return;
  // A file is held for the whole report, so that two reports appended at once do not mix.
  for (int err; (err = try_lock_exclusive(fd.get())) != 0;) {
    if (err != EWOULDBLOCK) break;  // a file system without locks still takes the report
    if (deadline.expired()) fail(OsAction::kOpenDevice, ETIMEDOUT);
    waiter.wait(nullptr, 0, deadline, kRetryMs);
  }
}

void PrinterDevice::write(std::string_view bytes) {
  State& s = *state_;
  if (!s.fd) throw OsError(OsAction::kWriteDevice, EBADF, s.where);  // not open
  s.buffer.append(bytes);
  if (s.buffer.size() >= kPrinterBufferSize) {
    std::string out;
    out.swap(s.buffer);
    s.write_out(out);
  }
}

void PrinterDevice::State::write_out(std::string_view bytes) {
  Deadline deadline = waiter.deadline(timeout_ms);
  const IoResult r = write_all(waiter, fd.get(), bytes, deadline, {.renew_on_progress = true});
  if (r.done == bytes.size()) return;
  fail(parallel_port ? OsAction::kWritePrinterPort : OsAction::kWriteDevice, r.error);
}

void PrinterDevice::State::fail(OsAction action, int error) {
  buffer.clear();
  release();
  OsError err(action, error, where);
  if (error == ETIMEDOUT) err.reason = printer_timeout_reason(timeout_ms);
  if (error == EPIPE && where.starts_with('|')) err.reason = kCommandLeftReport;
  throw err;
}

void PrinterDevice::close() {
  State& s = *state_;
  if (!s.fd) return;
  std::string out;
  out.swap(s.buffer);
  s.write_out(out);
  if (s.command.running()) {
    try {
      s.command.finish(s.fd, s.timeout_ms);
    } catch (OsError& err) {
      err.path = s.where;
      throw;
    }
    return;
  }
  s.fd.reset();
}

void PrinterDevice::abandon() { state_->release(); }

void PrinterDevice::State::release() {
  if (command.running()) {
    // An end other than the normal one: the command goes, with what it did not take.
    fd.reset();
    command.abandon();
  }
  if (fd) {
    // Unwinding: hand over what is buffered as far as the printer takes it at once.
    Deadline now = waiter.deadline(0);
    write_all(waiter, fd.get(), buffer, now, {.on_signal = OnSignal::kGoOn});
    fd.reset();
  }
  buffer.clear();
}

}  // namespace ktx
