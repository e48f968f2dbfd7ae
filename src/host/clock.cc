/*
 * Reads the wall clock and the monotonic clock, parses dates and pause limits, and sleeps. The
 * parsers answer bad text with nullopt or kNoPauseLimit, not with a partial value. The local-time
 * functions use the system's time zone and return a default value when the conversion fails.
 */
#include "host/clock.h"

#include <cerrno>
#include <ctime>

namespace parvel {

namespace {

// Takes digits only, so a sign or a space fails. An empty text would pass as 0; ParseIsoDate rules
// that out by checking the length first.
bool ReadDigits(std::string_view text, int* value) {
  *value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    *value = *value * 10 + (c - '0');
  }
  return true;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // `month` must be 1 to 12, as it indexes the table. 2000 is a leap year through the rule of 400.
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<CalendarDate> ParseIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int year = 0;
  int month = 0;
  int day = 0;
  if (!ReadDigits(text.substr(0, 4), &year) || !ReadDigits(text.substr(5, 2), &month) ||
      !ReadDigits(text.substr(8, 2), &day)) {
    return std::nullopt;
  }
  if (year < 1980 || year > 2099 || month < 1 || month > 12) return std::nullopt;
  // Stands after the month check because DaysInMonth relies on it. 2023-02-29 is refused here,
  // 2024-02-29 passes.
  if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  return CalendarDate{static_cast<std::uint16_t>(year), static_cast<std::uint8_t>(month),
                      static_cast<std::uint8_t>(day)};
}

CalendarDate LocalToday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return CalendarDate{};
  return CalendarDate{static_cast<std::uint16_t>(local.tm_year + 1900),
                      static_cast<std::uint8_t>(local.tm_mon + 1),
                      static_cast<std::uint8_t>(local.tm_mday)};
}

LocalDateTime LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return LocalDateTime{};
  return LocalDateTime{
      {static_cast<std::uint16_t>(local.tm_year + 1900),
       static_cast<std::uint8_t>(local.tm_mon + 1), static_cast<std::uint8_t>(local.tm_mday)},
      static_cast<std::uint8_t>(local.tm_hour),
      static_cast<std::uint8_t>(local.tm_min),
      static_cast<std::uint8_t>(local.tm_sec)};
}

int LocalUtcOffsetMinutes(const LocalDateTime& when) {
  std::tm local{};
  local.tm_year = when.Date.Year - 1900;
  local.tm_mon = when.Date.Month - 1;
  local.tm_mday = when.Date.Day;
  local.tm_hour = when.Hour;
  local.tm_min = when.Minute;
  local.tm_sec = when.Second;
  local.tm_isdst = -1;  // the zone's rule decides
  if (std::mktime(&local) == static_cast<std::time_t>(-1)) return 0;
  // mktime has filled in tm_gmtoff, the seconds east of UTC: 7200 gives 120, and a zone west of
  // UTC gives a negative number.
  return static_cast<int>(local.tm_gmtoff / 60);
}

std::uint64_t MonotonicMilliseconds() {
  timespec now{};
#if defined(CLOCK_MONOTONIC_COARSE)
  // Read without asking the processor's counter: the console asks at every
  // record, and steps of a few milliseconds serve a limit of fifty.
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
#else
  clock_gettime(CLOCK_MONOTONIC, &now);
#endif
  return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
         static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

unsigned PauseLimitFrom(std::string_view setting) {
  // Nine digits make at most 999999999, which fits a 32-bit unsigned, so the loop below needs no
  // overflow check.
  if (setting.empty() || setting.size() > 9) return kNoPauseLimit;
  unsigned limit = 0;
  for (char c : setting) {
    if (c < '0' || c > '9') return kNoPauseLimit;
    limit = limit * 10 + static_cast<unsigned>(c - '0');
  }
  return limit;
}

void SleepMilliseconds(unsigned milliseconds, bool (*stop_early)()) {
  if (stop_early != nullptr && stop_early()) return;
  timespec remaining{static_cast<std::time_t>(milliseconds / 1000),
                     static_cast<long>(milliseconds % 1000) * 1000000L};
  // A signal ends nanosleep early even when its handler has SA_RESTART. The time left is written
  // back to `remaining`, so the loop sleeps only the rest, after asking `stop_early` again. Other
  // errors end the wait.
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    if (stop_early != nullptr && stop_early()) return;
  }
}

}  // namespace parvel
