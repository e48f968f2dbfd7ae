// Today's date, and waiting.
#pragma once

#include <optional>
#include <string_view>

#include "host/host.h"

namespace parvel {

// A date given as YYYY-MM-DD with a year from 1980 to 2099 and a day that
// exists in its month (29 February only in a leap year); nothing otherwise.
std::optional<CalendarDate> ParseIsoDate(std::string_view text);

// The local calendar date of the system clock.
CalendarDate LocalToday();

// The local date and time of the system clock.
LocalDateTime LocalNow();

// Minutes east of UTC of the zone (TZ, or the system's) at the local time
// `when`, summer time counted; 0 where the time cannot be placed.
int LocalUtcOffsetMinutes(const LocalDateTime& when);

// Milliseconds of a clock that never goes back; it may advance in steps of
// a few milliseconds.
std::uint64_t MonotonicMilliseconds();

// The longest pause of a run, read from the setting PARVEL_TEST_PAUSE_MS:
// tests set it so that they need not wait out the fatal stop's pause. An
// empty setting, or one that is no decimal number, sets no limit.
inline constexpr unsigned kNoPauseLimit = 0xFFFFFFFFu;
unsigned PauseLimitFrom(std::string_view setting);

// Sleeps for the duration, unless `stop_early` says so before the sleep or
// after a signal has interrupted it.
void SleepMilliseconds(unsigned milliseconds, bool (*stop_early)());

}  // namespace parvel
