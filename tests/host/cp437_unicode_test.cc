// The characters of code page 437 both ways.
#include "host/cp437_unicode.h"

#include <gtest/gtest.h>

#include <string>

namespace parvel {
namespace {

// The round trip also proves that the 256 characters differ, since two bytes sharing one could not
// both come back.
TEST(Cp437Unicode, EveryByteComesBackFromItsCharacter) {
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t character = UnicodeOfCp437(static_cast<unsigned char>(byte));
    EXPECT_EQ(Cp437OfUnicode(character), byte) << byte;
  }
}

TEST(Cp437Unicode, KnownCharacters) {
  struct Case {
    int Byte;
    char32_t Character;
  };
  // Low bytes are expected as their glyphs, not as control codes: 10 gives U+25D9 and not a line
  // feed.
  const Case cases[] = {{1, U'\u263A'},    {10, U'\u25D9'},  {13, U'\u266A'}, {31, U'\u25BC'},
                        {65, U'A'},        {127, U'\u2302'}, {128, U'\u00C7'}, {0xB0, U'\u2591'},
                        {0xC4, U'\u2500'}, {0xE1, U'\u00DF'}, {0xFF, U'\u00A0'}};
  for (const Case& c : cases) {
    EXPECT_EQ(UnicodeOfCp437(static_cast<unsigned char>(c.Byte)), c.Character) << c.Byte;
  }
  // The control codes stand for their own bytes; what CP437 lacks has none.
  EXPECT_EQ(Cp437OfUnicode(U'\x01'), 1);
  // Two characters lead to byte 127, this control code and the glyph U+2302, so the mapping from
  // Unicode is not one to one.
  EXPECT_EQ(Cp437OfUnicode(U'\x7F'), 127);
  // -1 lies outside the byte range and so cannot be confused with byte 0.
  EXPECT_EQ(Cp437OfUnicode(U'\u20AC'), -1);
  EXPECT_EQ(Cp437OfUnicode(U'\u00C0'), -1);
  EXPECT_EQ(Cp437OfUnicode(U'\U0001F600'), -1);
}

TEST(Cp437Unicode, Utf8OfEachLength) {
  struct Case {
    char32_t Character;
    std::string Bytes;
  };
  // The rows sit on the edges where the length changes: U+07FF is the last character of two bytes,
  // U+0800 the first of three. U+0080 splits into 0xC0 | 2 and 0x80 | 0, giving C2 80.
  const Case cases[] = {{U'\x7F', "\x7F"},          {U'\u0080', "\xC2\x80"},
                        {U'\u07FF', "\xDF\xBF"},    {U'\u0800', "\xE0\xA0\x80"},
                        {U'\uFFFD', "\xEF\xBF\xBD"}, {U'\U00010000', "\xF0\x90\x80\x80"},
                        {U'\U0010FFFF', "\xF4\x8F\xBF\xBF"}};
  for (const Case& c : cases) {
    std::string out;
    AppendUtf8(c.Character, out);
    EXPECT_EQ(out, c.Bytes) << static_cast<unsigned>(c.Character);
  }
}

}  // namespace
}  // namespace parvel
