// The country information taken from the locale's date format.
#pragma once

#include <string_view>

#include "host/host.h"

namespace parvel {

// The order of the day (%d, %e), month (%m, %b) and year (%y, %Y)
// conversions of a strftime date format gives DateFormat (%D is %m/%d/%y,
// %F is %Y-%m-%d); the first character between the first two conversions is
// DateSeparator. A format without such an order, or whose separator is not
// one printable ASCII character (a space is one), gives 0 and "/".
CountryInfo ParseDateFormat(std::string_view d_fmt);

}  // namespace parvel
