/*
 * Checks how packed DOS stamps, plain dates and zone offsets become ISO text, and which stamps
 * count as valid. Stamp packs the fields by hand and feeds both the formatting and the validity
 * checks. The zone offsets need no stamp.
 */
#include "core/iso_dates.h"

#include <gtest/gtest.h>

namespace parvel {
namespace {

std::uint32_t Stamp(unsigned year, unsigned month, unsigned day, unsigned hour = 0,
                    unsigned minute = 0, unsigned second = 0) {
  // The year has seven bits counted from 1980, so 2107 is the last one that fits.
  const std::uint32_t date = ((year - 1980) << 9) | (month << 5) | day;
  const std::uint32_t time = (hour << 11) | (minute << 5) | (second / 2);
  return (date << 16) | time;
}

TEST(IsoDates, StampsOfTheCalendarAndTheOthers) {
  EXPECT_EQ(IsoDateTimeOfStamp(Stamp(2026, 12, 20, 21, 14, 58)), "2026-12-20T21:14:58");
  EXPECT_EQ(IsoDateOfStamp(Stamp(1980, 1, 1)), "1980-01-01");
  for (std::uint32_t valid :
       {Stamp(1980, 1, 1), Stamp(1996, 2, 29), Stamp(2000, 2, 29), Stamp(2107, 12, 31, 23, 59, 58),
        Stamp(2026, 4, 30), Stamp(2026, 1, 31)}) {
    EXPECT_TRUE(IsValidStamp(valid)) << IsoDateTimeOfStamp(valid);
  }
  // Each wrong field still fits its own bits and does not spill into its neighbour: second 60 is
  // stored as 30 in five bits.
  for (std::uint32_t invalid :
       {std::uint32_t{0}, Stamp(1997, 2, 29), Stamp(2100, 2, 29), Stamp(2026, 4, 31),
        Stamp(2026, 13, 1), Stamp(2026, 1, 0), Stamp(2026, 1, 1, 24), Stamp(2026, 1, 1, 0, 60),
        Stamp(2026, 1, 1, 0, 0, 60)}) {
    EXPECT_FALSE(IsValidStamp(invalid)) << IsoDateTimeOfStamp(invalid);
  }
  EXPECT_EQ(IsoDate({2026, 3, 5}), "2026-03-05");
}

}  // namespace
}  // namespace parvel

namespace parvel {
namespace {

TEST(ZoneOffsetTest, MinutesEastOfUtcAsRfc3339Writes) {
  const struct {
    int Minutes;
    const char* Text;
  } cases[] = {{0, "+00:00"}, {330, "+05:30"}, {-300, "-05:00"}, {-570, "-09:30"}, {840, "+14:00"}};
  for (const auto& c : cases) {
    std::string text;
    // The sign covers the whole offset: -570 is 9 hours and 30 minutes west.
    AppendZoneOffset(c.Minutes, text);
    EXPECT_EQ(text, c.Text) << c.Minutes;
  }
}

}  // namespace
}  // namespace parvel
