/*
 * Checks small helpers that pad, justify, repeat, upper-case and test text. Several change the
 * string they are given, so the table tests copy each row's text before the call. The rows gather
 * around the limits: empty text, exact widths and the longest lengths.
 */
#include "core/text_ops.h"

#include <gtest/gtest.h>

namespace parvel {
namespace {

TEST(TextOps, PadRightNeverShortens) {
  struct Case {
    std::string Text;
    int Width;
    std::string Expected;
  };
  // A text at or over the width comes back whole, so a caller that needs a fixed column has to cut
  // it as well.
  const Case cases[] = {
      {"", 5, "     "},
      {"abcdefghij", 5, "abcdefghij"},
      {"abcdefghij", 10, "abcdefghij"},
      {"ab", 4, "ab  "},
      {"", 255, std::string(255, ' ')},
  };
  for (const Case& c : cases) {
    std::string text = c.Text;
    // The width is a single byte: 255 is the largest a row can ask for, and 256 would wrap to 0.
    PadRight(text, static_cast<std::uint8_t>(c.Width));
    EXPECT_EQ(text, c.Expected) << '"' << c.Text << "\" to " << c.Width;
  }
}

TEST(TextOps, RightJustifyNeverShortens) {
  struct Case {
    std::string Text;
    int Width;
    std::string Expected;
  };
  const Case cases[] = {
      {"", 3, "   "}, {"42", 6, "    42"}, {"42", 0, "42"}, {"123", 2, "123"}, {"123", 3, "123"},
  };
  for (const Case& c : cases) {
    std::string text = c.Text;
    RightJustify(text, static_cast<std::uint8_t>(c.Width));
    EXPECT_EQ(text, c.Expected) << '"' << c.Text << "\" to " << c.Width;
  }
}

TEST(TextOps, RepeatChar) {
  EXPECT_EQ(RepeatChar('x', 0), "");
  EXPECT_EQ(RepeatChar('-', 255), std::string(255, '-'));
}

TEST(TextOps, UpperCaseTouchesOnlyAToZ) {
  // The backquote and the brace lie just outside a to z, and the high bytes, letters in CP437,
  // stay as they are.
  std::string text = "abc xyz 09 {}`@ \x82\x90\x81 Z";
  UpperCase(text);
  EXPECT_EQ(text, "ABC XYZ 09 {}`@ \x82\x90\x81 Z");
  std::string hundred(100, 'q');
  EXPECT_EQ(UpperCaseCopy(hundred), std::string(100, 'Q'));
  EXPECT_EQ(hundred, std::string(100, 'q'));  // the copy leaves its argument
  // The length is given because the literal alone would end at its zero byte.
  std::string with_zero("a\0b", 3);
  UpperCase(with_zero);
  EXPECT_EQ(with_zero, std::string("A\0B", 3));
}

TEST(TextOps, IsBlankMeansEmptyOrSpacesOnly) {
  EXPECT_TRUE(IsBlank(""));
  EXPECT_TRUE(IsBlank(" "));
  EXPECT_TRUE(IsBlank(std::string(255, ' ')));
  EXPECT_FALSE(IsBlank("\t"));
  EXPECT_FALSE(IsBlank(" ."));
  EXPECT_FALSE(IsBlank(std::string("\0", 1)));
}

TEST(TextOps, EnsureTrailingBackslash) {
  struct Case {
    std::string Text;
    std::string Expected;
  };
  // The result may reach 79 characters: a text of 78 gains its backslash, one of 79 goes without.
  // Empty and blank texts gain none.
  const Case cases[] = {
      {"C:", "C:\\"},
      {"C:\\RA\\", "C:\\RA\\"},
      {"", ""},
      {"   ", "   "},
      {std::string(79, 'a'), std::string(79, 'a')},
      {std::string(78, 'a'), std::string(78, 'a') + "\\"},
  };
  for (const Case& c : cases) {
    std::string text = c.Text;
    EnsureTrailingBackslash(text);
    EXPECT_EQ(text, c.Expected) << '"' << c.Text << '"';
  }
}

TEST(TextOps, MinByte) {
  EXPECT_EQ(MinByte(12, 8), 8);
  EXPECT_EQ(MinByte(3, 8), 3);
  EXPECT_EQ(MinByte(8, 8), 8);
}

}  // namespace
}  // namespace parvel
