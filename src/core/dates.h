// Today's date text and the new-file cutoff.
#pragma once

#include <cstdint>
#include <string>

#include "host/host.h"

namespace parvel {

// The date as the country writes it: 8 characters for formats 0 to 2, empty
// for any other format.
std::string TodayTextFor(const CalendarDate& today, const CountryInfo& country);
// The packed DOS stamp of the day `days_back` days before `today` (months
// stepped back by the fixed table, February 28 days), at 00:00:00; never
// earlier than 1980-01-01.
std::uint32_t CutoffStampFor(const CalendarDate& today, std::uint16_t days_back);

}  // namespace parvel
