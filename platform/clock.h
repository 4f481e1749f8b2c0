// The local date and time of day, with hundredths.
#pragma once

namespace ktx {

struct LocalTime {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// The local clock now. When KTX_CLOCK holds "YYYY-MM-DD hh:mm:ss.ff", that frozen time instead
// (for reproducible reports in tests).
LocalTime local_time_now();

// Parses "YYYY-MM-DD hh:mm:ss.ff" (the hundredths optional); false when malformed.
bool parse_local_time(const char* text, LocalTime& out);

}  // namespace ktx
