// UTF-8 beside CP437: what the lists are written as, and what is read as
// UTF-8.
#include "core/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace parvel {
namespace {

bool IsUtf8(std::string_view bytes) {
  Utf8Check check;
  for (char c : bytes) check.Take(static_cast<unsigned char>(c));
  return check.Valid();
}

TEST(Utf8Text, CheckTellsUtf8FromOtherBytes) {
  for (std::string_view valid : {"", "plain", "\xC3\xA9", "\xE2\x82\xAC", "\xED\x9F\xBF",
                                 "\xEF\xBB\xBF", "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF"}) {
    EXPECT_TRUE(IsUtf8(valid)) << valid;
  }
  for (std::string_view invalid :
       {"\x80", "\xC1\xBF", "\xC0\x80", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xF0\x8F\xBF\xBF",
        "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF", "\xC3", "\xE2\x82", "\xC3\xA9\xA9",
        "\xC3\x28"}) {
    EXPECT_FALSE(IsUtf8(invalid)) << invalid;
  }
}

TEST(Utf8Text, Cp437OfUtf8CountsCharacters) {
  std::string out;
  AssignCp437OfUtf8("Caf\xC3\xA9 \xE2\x94\x80\xE2\x82\xAC \xF0\x9F\x98\x80", 255, out);
  EXPECT_EQ(out, "Caf\x82 \xC4? ?");
  AssignCp437OfUtf8("\xC3\xA9\xC3\xA9\xC3\xA9", 2, out);
  EXPECT_EQ(out, "\x82\x82");
}

TEST(Utf8Text, ListBytesAsCp437Characters) {
  std::string out;
  AppendUtf8OfCp437(std::string_view("a\x01\r\n\x1A\x7F\x80\xFF\0z", 10), out);
  EXPECT_EQ(out, std::string_view("a\xE2\x98\xBA\r\n\xE2\x86\x92\xE2\x8C\x82\xC3\x87\xC2\xA0\0z", 18));
}

}  // namespace
}  // namespace parvel
