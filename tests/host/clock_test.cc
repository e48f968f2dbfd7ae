/*
 * Checks the host's clock helpers by running tables of inputs against expected results: a local
 * time's offset from UTC, the parsing of ISO dates and the parsing of a pause limit. The offset
 * depends on the process-wide TZ setting, so that test saves it, changes it per row and restores
 * it at the end. The two parsers are given nothing but their text.
 */
#include "host/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace parvel {
namespace {

// The zone is the TZ setting's, summer time counted by its rule; the test
// puts the process's setting back.
TEST(LocalUtcOffsetMinutes, FollowsTheZoneAndItsSummerTime) {
  const char* before = std::getenv("TZ");
  // Copied because setenv may change the storage that getenv points into; the null test on the
  // pointer later tells an unset TZ from an empty one.
  const std::string kept = before == nullptr ? "" : before;
  const struct {
    const char* Zone;
    LocalDateTime When;
    int Minutes;
  } cases[] = {
      {"UTC0", {{2026, 7, 1}, 12, 0, 0}, 0},
      {"<+0530>-5:30", {{1996, 1, 15}, 0, 0, 0}, 330},
      {"EST5EDT,M3.2.0,M11.1.0", {{2026, 1, 15}, 12, 0, 0}, -300},
      {"EST5EDT,M3.2.0,M11.1.0", {{2026, 7, 15}, 12, 0, 0}, -240},
  };
  for (const auto& c : cases) {
    setenv("TZ", c.Zone, 1);
    tzset();
    EXPECT_EQ(LocalUtcOffsetMinutes(c.When), c.Minutes) << c.Zone;
  }
  if (before == nullptr) {
    unsetenv("TZ");
  } else {
    setenv("TZ", kept.c_str(), 1);
  }
  tzset();
}

TEST(ParseIsoDate, TakesOnlyValidDatesOfTheDosRange) {
  struct Case {
    const char* Text;
    bool Valid;
    int Year, Month, Day;
  };
  const Case cases[] = {
      {"1996-03-05", true, 1996, 3, 5},  {"1980-01-01", true, 1980, 1, 1},
      {"2099-12-31", true, 2099, 12, 31}, {"2000-02-29", true, 2000, 2, 29},
      {"1979-12-31", false, 0, 0, 0},    {"2100-01-01", false, 0, 0, 0},
      {"1900-02-29", false, 0, 0, 0},    {"1997-02-29", false, 0, 0, 0},
      {"1996-04-31", false, 0, 0, 0},    {"1996-13-01", false, 0, 0, 0},
      {"1996-00-10", false, 0, 0, 0},    {"1996-01-00", false, 0, 0, 0},
      {"1996-3-5", false, 0, 0, 0},      {"1996/03/05", false, 0, 0, 0},
      {"1996-03-05 ", false, 0, 0, 0},   {"+996-03-05", false, 0, 0, 0},
      {"", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    auto date = ParseIsoDate(c.Text);
    // Stops the test on a mismatch, so the fields below are read from a date that exists.
    ASSERT_EQ(date.has_value(), c.Valid) << c.Text;
    if (!date) continue;
    EXPECT_EQ(date->Year, c.Year) << c.Text;
    EXPECT_EQ(date->Month, c.Month) << c.Text;
    EXPECT_EQ(date->Day, c.Day) << c.Text;
  }
}

TEST(PauseLimitFrom, TakesOnlyADecimalNumber) {
  // The ten-digit number would fit in 32 bits, yet it is refused like text that is no number.
  const std::pair<const char*, unsigned> cases[] = {
      {"0", 0},          {"250", 250},           {"007", 7},
      {"", kNoPauseLimit}, {"-1", kNoPauseLimit}, {"10ms", kNoPauseLimit},
      {" 5", kNoPauseLimit}, {"1234567890", kNoPauseLimit},
  };
  for (const auto& [text, limit] : cases) EXPECT_EQ(PauseLimitFrom(text), limit) << text;
}

}  // namespace
}  // namespace parvel
