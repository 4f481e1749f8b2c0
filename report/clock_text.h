// The footers' date and time as the reports print them, from the clock's local time.
#pragma once

#include <string>

#include "platform/clock.h"

namespace ktx {

// "MM-DD-YYYY" and "hh:mm:ss" rounded to the nearest second (hour 24 in the day's last half
// second).
std::string date_text(const LocalTime& t);
std::string time_text(const LocalTime& t);

}  // namespace ktx
