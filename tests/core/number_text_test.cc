/*
 * Checks the decimal text of signed 64-bit numbers and the turning of byte counts into kilobytes,
 * with tables that reach both ends of the 64-bit range.
 */
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace parvel {
namespace {

TEST(NumberText, DecimalDigits) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0"},
      {7, "7"},
      {1000, "1000"},
      {65535, "65535"},
      {-5, "-5"},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
      {5000000000LL, "5000000000"},
      // The widest, which kNumberTextMost makes room for.
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
      {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
  };
  for (const auto& [n, text] : cases) EXPECT_EQ(NumberText(n), text) << n;
}

TEST(Kilobytes, RoundsUpAndKeepsTheRuleForNegatives) {
  // Multiples of 1024 divide exactly. The other results match adding 1024 and then dividing toward
  // zero: 1025 gives 2049 / 1024 = 2, and -1025 gives -1 / 1024 = 0. For the 64-bit maximum that
  // addition would overflow, so its row fails a Kilobytes that computes it so.
  const std::pair<std::int64_t, std::int64_t> cases[] = {
      {0, 0},
      {1, 1},
      {1023, 1},
      {1024, 1},
      {1025, 2},
      {2147483647, 2097152},
      {-1, 0},
      {-1024, -1},
      {-1025, 0},
      {-2048, -2},
      {-2049, -1},
      // Totals beyond 32 bits.
      {2147483648LL, 2097152},
      {2147483649LL, 2097153},
      {1LL << 40, 1LL << 30},
      {(1LL << 40) + 1, (1LL << 30) + 1},
      {std::numeric_limits<std::int64_t>::max(), (std::numeric_limits<std::int64_t>::max() >> 10) + 1},
      {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min() / 1024},
      {-(1LL << 40) - 1, -(1LL << 30) + 1},
  };
  for (const auto& [bytes, kilobytes] : cases) EXPECT_EQ(Kilobytes(bytes), kilobytes) << bytes;
}

}  // namespace
}  // namespace parvel
