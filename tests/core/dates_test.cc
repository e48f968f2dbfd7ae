#include "core/dates.h"

#include <gtest/gtest.h>


namespace parvel {
namespace {

struct CutoffCase {
  CalendarDate Today;
  std::uint16_t DaysBack;
  std::uint16_t DateHalf;  // the time half is always 0
};

TEST(Cutoff, StepsBackByTheFixedMonthTable) {
  const CutoffCase cases[] = {
      {{1996, 3, 5}, 14, 0x2053},     // 1996-02-19: February counts 28 days in a leap year too
      {{1996, 1, 10}, 14, 0x1F9B},    // 1995-12-27: over the year end
      {{1996, 3, 5}, 0, 0x2065},      // today
      {{1996, 3, 1}, 1, 0x205C},      // 1996-02-28
      {{2000, 3, 1}, 1, 0x285C},      // 2000-02-28
      {{1996, 5, 10}, 70, 0x2061},    // two months back: 1996-03-01
      {{1996, 8, 1}, 1, 0x20FF},      // 1996-07-31
      {{1996, 7, 1}, 1, 0x20DE},      // 1996-06-30
      {{1980, 2, 1}, 1, 0x003F},      // 1980-01-31
      {{1980, 1, 1}, 0, 0x0021},      // today, the first date there is
      {{1980, 1, 1}, 1, 0x0000},      // before it: the stamp 0, so every stamp is new
      {{1996, 3, 5}, 65535, 0x0000},  // many years back
      {{2099, 12, 31}, 65535, 0x0000},
      {{2050, 6, 15}, 0, 0x8CCF},   // bit 31 set: the stamp is unsigned
      {{2107, 12, 31}, 0, 0xFF9F},  // the last stamp there is
      {{2120, 1, 1}, 0, 0xFF9F},    // a clock past it keeps the last stamp
  };
  for (const CutoffCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Today.Year << "-" << int(c.Today.Month) << "-"
                                    << int(c.Today.Day) << " minus " << c.DaysBack);
    EXPECT_EQ(CutoffStampFor(c.Today, c.DaysBack), std::uint32_t{c.DateHalf} << 16);
  }
}

// The first of each month less one day is the last day of the month
// before, as the calendar has it (February with 28 days).
TEST(Cutoff, EachMonthStepsBackByTheLengthOfTheMonthBefore) {
  const std::uint8_t month_before_length[13] = {0, 31, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30};
  for (std::uint8_t month = 1; month <= 12; ++month) {
    const int before = month == 1 ? 12 : month - 1;
    const int year = month == 1 ? 1996 : 1997;
    const std::uint32_t last_day =
        static_cast<std::uint32_t>((year - 1980) * 512 + before * 32 + month_before_length[month]);
    EXPECT_EQ(CutoffStampFor({1997, month, 1}, 1), last_day << 16) << "from month " << int(month);
  }
}

TEST(TodayText, WritesTheCountrysOrder) {
  struct Case {
    CalendarDate Today;
    CountryInfo Country;
    const char* Text;
  };
  const Case cases[] = {
      {{1996, 3, 5}, {0, '-'}, "03-05-96"},
      {{1996, 3, 5}, {1, '.'}, "05.03.96"},
      {{1996, 3, 5}, {2, '-'}, "96-03-05"},
      {{1996, 3, 5}, {3, '/'}, ""},
      {{1996, 3, 5}, {65535, '/'}, ""},
      {{2000, 12, 31}, {0, '/'}, "12/31/00"},
      {{2009, 1, 2}, {2, ' '}, "09 01 02"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TodayTextFor(c.Today, c.Country), c.Text) << c.Text;
  }
}

}  // namespace
}  // namespace parvel
