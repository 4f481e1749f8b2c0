// What a report needs of the printer "LPT1:": open, bytes, close. The device behind it is the
// host's (PrinterDevice); a test gives a fake.
#pragma once

#include <string_view>

namespace ktx {

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Each throws OsError on a printer fault, as the device does.
  virtual void open() = 0;
  virtual bool is_open() const = 0;
  virtual void write(std::string_view bytes) = 0;
  virtual void close() = 0;
  // Any end but the normal one: what was not handed over is dropped, a command ended.
  virtual void abandon() = 0;
};

}  // namespace ktx
