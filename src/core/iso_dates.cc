#include "core/iso_dates.h"

namespace parvel {

namespace {

struct StampParts {
  unsigned Year, Month, Day, Hour, Minute, Second;
};

StampParts PartsOf(std::uint32_t stamp) {
  const std::uint32_t date = stamp >> 16;
  const std::uint32_t time = stamp & 0xFFFF;
  return {1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F,
          time >> 11,         (time >> 5) & 0x3F, (time & 0x1F) * 2};
}

unsigned DaysIn(unsigned year, unsigned month) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

void AppendDigits(std::string& out, unsigned value, int digits) {
  char text[8];
  for (int i = digits - 1; i >= 0; --i) {
    text[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(text, static_cast<std::size_t>(digits));
}

void AppendDate(std::string& out, unsigned year, unsigned month, unsigned day) {
  AppendDigits(out, year, 4);
  out.push_back('-');
  AppendDigits(out, month, 2);
  out.push_back('-');
  AppendDigits(out, day, 2);
}

}  // namespace

bool IsValidStamp(std::uint32_t stamp) {
  const StampParts parts = PartsOf(stamp);
  return parts.Month >= 1 && parts.Month <= 12 && parts.Day >= 1 &&
         parts.Day <= DaysIn(parts.Year, parts.Month) && parts.Hour <= 23 &&
         parts.Minute <= 59 && parts.Second <= 59;
}

std::string IsoDateTimeOfStamp(std::uint32_t stamp) {
  const StampParts parts = PartsOf(stamp);
  std::string text;
  AppendDate(text, parts.Year, parts.Month, parts.Day);
  text.push_back('T');
  AppendDigits(text, parts.Hour, 2);
  text.push_back(':');
  AppendDigits(text, parts.Minute, 2);
  text.push_back(':');
  AppendDigits(text, parts.Second, 2);
  return text;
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
  const unsigned east = static_cast<unsigned>(minutes < 0 ? -minutes : minutes);
  AppendDigits(out, east / 60 % 100, 2);
  out.push_back(':');
  AppendDigits(out, east % 60, 2);
}

}  // namespace parvel
