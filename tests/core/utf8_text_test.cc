// UTF-8 beside CP437: what the lists are written as, and what is read as
// UTF-8.
#include "core/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

#include "host/cp437_unicode.h"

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

// A line is converted a run at a time: each byte that changes, alone or
// beside others, at every position of lines long enough for each step of
// the scan, gives what its character gives alone.
TEST(Utf8Text, LinesConvertAsTheirCharactersDo) {
  auto character = [](unsigned char byte) {
    std::string utf8;
    const bool kept = byte == 0 || byte == '\r' || byte == '\n';
    AppendUtf8(kept ? byte : UnicodeOfCp437(byte), utf8);
    return utf8;
  };
  for (unsigned byte = 0; byte < 256; ++byte) {
    std::string out = "x";
    AppendUtf8OfCp437(std::string(1, static_cast<char>(byte)), out);
    EXPECT_EQ(out, "x" + character(static_cast<unsigned char>(byte))) << byte;
  }
  // A long text of characters of three bytes each, after what is there.
  std::string blocks = "x";
  AppendUtf8OfCp437(std::string(300, '\xDB'), blocks);
  std::string expected_blocks = "x";
  for (int i = 0; i < 300; ++i) expected_blocks += "\xE2\x96\x88";
  EXPECT_EQ(blocks, expected_blocks);
  const std::string changed = "\t\xB3\x82\xFF\x7F\x01";
  // Lines of plain bytes, and blocks of lines with their CR LF, which a
  // run copies as they are.
  for (const std::string_view plain : {std::string_view("a"), std::string_view("ab\r\n")}) {
    for (std::size_t size : {1u, 8u, 15u, 16u, 17u, 33u, 40u, 70u, 130u}) {
      for (std::size_t at = 0; at < size; ++at) {
        for (std::size_t count = 1; count <= changed.size() && at + count <= size; count += 2) {
          std::string line;
          while (line.size() < size) line += plain;
          line.resize(size);
          line.replace(at, count, changed.substr(0, count));
          std::string expected;
          for (char c : line) expected += character(static_cast<unsigned char>(c));
          char out[3 * 130 + 1];
          const char* const end = PutUtf8OfCp437(line, out);
          EXPECT_EQ(std::string_view(out, static_cast<std::size_t>(end - out)), expected)
              << size << " " << at << " " << count;
        }
      }
    }
  }
}

}  // namespace
}  // namespace parvel
