// The control sequences a report sends to each printer, and the parts of them by which the
// printout reader tells the printer a job is for. Written here once, for both sides.
#pragma once

#include <string_view>

namespace ktx {

struct DeviceSequences {
  std::string_view setup, page_eject, finish;
};

// HP PCL: portrait, PC-8 symbol set, 16.67 cpi 8.5 point Line Printer, 8 lines per inch; the
// page eject; the reset.
inline constexpr DeviceSequences kLaserSequences{
    .setup = "\x1b&l0O\x1b(10U\x1b(s0p16.67h8.5v0s0b0T\x1b&l8D",
    .page_eject = "\x1b&l0H",
    .finish =
        "\x1b"
        "E",
};
// Epson ESC/P: condensed, 1/8 inch line spacing; form feed; form feed and initialise.
inline constexpr DeviceSequences kEpsonSequences{
    .setup =
        "\x1b\x0f\x1b"
        "0",
    .page_eject = "\x0c",
    .finish = "\x0c\x1b@",
};

// The first command of each set-up (ESC & l 0 O, ESC SI): enough to tell the printers apart.
inline constexpr std::string_view kLaserSetupStart = kLaserSequences.setup.substr(0, 5);
inline constexpr std::string_view kEpsonSetupStart = kEpsonSequences.setup.substr(0, 2);
// The reset that ends each job (ESC E, ESC @), found even in a job that has no set-up.
inline constexpr std::string_view kLaserJobEnd = kLaserSequences.finish;
inline constexpr std::string_view kEpsonJobEnd = kEpsonSequences.finish.substr(1);

static_assert(kLaserSequences.setup.size() == 36 && kEpsonSequences.setup.size() == 4 &&
              kEpsonSequences.finish.size() == 3);

}  // namespace ktx
