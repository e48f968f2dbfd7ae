// Dates in ISO 8601 for the outputs that scripts and browsers read: the
// stamps of the file base, today, the cutoff.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/host.h"

namespace parvel {

// True when a packed DOS stamp is a date of the calendar (leap years
// counted) and a time of the day: not 0, nor 31 February, nor 25:61.
bool IsValidStamp(std::uint32_t stamp);
// "YYYY-MM-DDTHH:MM:SS" of a valid stamp, local time as the BBS keeps it.
std::string IsoDateTimeOfStamp(std::uint32_t stamp);
// The same, its kIsoDateTimeSize bytes written at `out`; returns their end.
inline constexpr std::size_t kIsoDateTimeSize = 19;
char* PutIsoDateTimeOfStamp(char* out, std::uint32_t stamp);
// The size of "YYYY-MM-DD".
inline constexpr std::size_t kIsoDateSize = 10;
// "YYYY-MM-DD" of a valid stamp.
std::string IsoDateOfStamp(std::uint32_t stamp);
// "YYYY-MM-DD".
std::string IsoDate(const CalendarDate& date);
// The local date and time of a valid stamp.
LocalDateTime LocalDateTimeOfStamp(std::uint32_t stamp);
// RFC 3339's offset of a zone `minutes` east of UTC: "+HH:MM" or "-HH:MM".
void AppendZoneOffset(int minutes, std::string& out);

}  // namespace parvel
