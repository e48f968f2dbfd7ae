/*
 * Unpacks packed DOS stamps into calendar fields and writes dates, times and zone offsets as ISO
 * text. The stamp functions share PartsOf for the unpacking, and the text is written digit pair by
 * digit pair into buffers of fixed size. Only IsValidStamp checks ranges; the others write
 * whatever the bits hold, so a stamp has to pass it first.
 */
#include "core/iso_dates.h"

#include "core/number_text.h"

namespace parvel {

namespace {

struct StampParts {
  unsigned Year, Month, Day, Hour, Minute, Second;
};

StampParts PartsOf(std::uint32_t stamp) {
  const std::uint32_t date = stamp >> 16;
  const std::uint32_t time = stamp & 0xFFFF;
  // Year in 7 bits, month in 4, day in 5: a date half of 0x5862 gives 44, 3 and 2, so 2024-03-02.
  // Seconds are stored halved, so odd ones cannot occur.
  return {1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F,
          time >> 11,         (time >> 5) & 0x3F, (time & 0x1F) * 2};
}

// The month must be 1 to 12, since it indexes the table.
unsigned DaysIn(unsigned year, unsigned month) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

char* PutDate(char* out, unsigned year, unsigned month, unsigned day) {
  // 2024 is written as 20 and then 24; the remainders keep both below 100, as PutTwoDigits needs.
  out = PutTwoDigits(out, year / 100 % 100);
  out = PutTwoDigits(out, year % 100);
  *out++ = '-';
  out = PutTwoDigits(out, month);
  *out++ = '-';
  return PutTwoDigits(out, day);
}

void AppendTwoDigits(std::string& out, unsigned value) {
  char text[2];
  out.append(text, PutTwoDigits(text, value));
}

void AppendDate(std::string& out, unsigned year, unsigned month, unsigned day) {
  char text[kIsoDateSize];
  out.append(text, PutDate(text, year, month, day));
}

}  // namespace

bool IsValidStamp(std::uint32_t stamp) {
  const StampParts parts = PartsOf(stamp);
  // The month is tested first: the && stops there, so DaysIn never sees month 0 or 13.
  return parts.Month >= 1 && parts.Month <= 12 && parts.Day >= 1 &&
         parts.Day <= DaysIn(parts.Year, parts.Month) && parts.Hour <= 23 &&
         parts.Minute <= 59 && parts.Second <= 59;
}

char* PutIsoDateTimeOfStamp(char* out, std::uint32_t stamp) {
  const StampParts parts = PartsOf(stamp);
  out = PutDate(out, parts.Year, parts.Month, parts.Day);
  *out++ = 'T';
  out = PutTwoDigits(out, parts.Hour);
  *out++ = ':';
  out = PutTwoDigits(out, parts.Minute);
  *out++ = ':';
  return PutTwoDigits(out, parts.Second);
}

std::string IsoDateTimeOfStamp(std::uint32_t stamp) {
  // Filled to the last byte with no terminating zero, so the string is built from start and end.
  char text[kIsoDateTimeSize];
  return {text, PutIsoDateTimeOfStamp(text, stamp)};
}

std::string IsoDateOfStamp(std::uint32_t stamp) {
  const StampParts parts = PartsOf(stamp);
  std::string text;
  AppendDate(text, parts.Year, parts.Month, parts.Day);
  return text;
}

std::string IsoDate(const CalendarDate& date) {
  std::string text;
  AppendDate(text, date.Year, date.Month, date.Day);
  return text;
}

LocalDateTime LocalDateTimeOfStamp(std::uint32_t stamp) {
  const StampParts parts = PartsOf(stamp);
  LocalDateTime when;
  when.Date = {static_cast<std::uint16_t>(parts.Year), static_cast<std::uint8_t>(parts.Month),
               static_cast<std::uint8_t>(parts.Day)};
  when.Hour = static_cast<std::uint8_t>(parts.Hour);
  when.Minute = static_cast<std::uint8_t>(parts.Minute);
  when.Second = static_cast<std::uint8_t>(parts.Second);
  return when;
}

void AppendZoneOffset(int minutes, std::string& out) {
  out.push_back(minutes < 0 ? '-' : '+');
  // The sign is already out, so the bare size is split: -210 gives 210, then 03 and 30, for
  // "-03:30".
  const unsigned east = static_cast<unsigned>(minutes < 0 ? -minutes : minutes);
  AppendTwoDigits(out, east / 60 % 100);
  out.push_back(':');
  AppendTwoDigits(out, east % 60);
}

}  // namespace parvel
