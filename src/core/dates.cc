#include "core/dates.h"

namespace parvel {

namespace {

// Two decimal digits, "0" in front below 10.
std::string TwoDigits(unsigned value) {
  std::string text(2, '0');
  text[0] = static_cast<char>('0' + value / 10 % 10);
  text[1] = static_cast<char>('0' + value % 10);
  return text;
}

// The earliest and latest dates a packed DOS stamp can hold.
constexpr int kFirstYear = 1980;
constexpr int kLastYear = 1980 + 127;

std::uint32_t PackedDate(int year, int month, int day) {
  std::uint32_t date = static_cast<std::uint32_t>((year - kFirstYear) * 512 + month * 32 + day);
  return date << 16;
}

}  // namespace

std::string TodayTextFor(const CalendarDate& today, const CountryInfo& country) {
  std::string year = TwoDigits(today.Year % 100);
  std::string month = TwoDigits(today.Month);
  std::string day = TwoDigits(today.Day);
  const char separator = country.DateSeparator;
  std::string text;
  switch (country.DateFormat) {
    case 0: text = month + separator + day + separator + year; break;
    case 1: text = day + separator + month + separator + year; break;
    case 2: text = year + separator + month + separator + day; break;
    default: break;
  }
  return text;
}

std::uint32_t CutoffStampFor(const CalendarDate& today, std::uint16_t days_back) {
  int year = today.Year;
  int month = today.Month;
  std::int32_t day = static_cast<std::int32_t>(today.Day) - days_back;
  // Months are stepped back by a fixed table in which February always has
  // 28 days. Each step adds at least 28 days, so the loop ends; it stops
  // early once the date has passed the first stamp there is.
  while (day < 1 && year >= kFirstYear) {
    switch (month) {
      case 1: month = 12; day += 31; --year; break;
      case 3: month = 2; day += 28; break;
      case 5: case 7: case 10: case 12: --month; day += 30; break;
      default: --month; day += 31; break;
    }
  }
  // Every stored stamp is new when the cutoff lies before the first date
  // there is, the 0 of a date never set included; a clock past the last
  // stamp there is makes nothing new.
  if (year < kFirstYear) return 0;
  if (year > kLastYear) return PackedDate(kLastYear, 12, 31);
  return PackedDate(year, month, day);
}

}  // namespace parvel
