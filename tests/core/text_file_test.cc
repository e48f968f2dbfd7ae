#include "core/text_file.h"

#include <gtest/gtest.h>

#include "host/dos_error.h"
#include "support/fake_host.h"

namespace parvel {
namespace {

std::vector<std::string> Lines(const std::string& bytes,
                               TextCharset charset = TextCharset::Cp437) {
  testing::FakeHost host;
  host.AddFile("T.TXT", bytes);
  OpenedText opened = OpenTextFile(host, "T.TXT", charset);
  EXPECT_TRUE(opened.File);
  std::vector<std::string> lines;
  int error = 0;
  while (!opened.File->AtEnd(&error)) {
    std::string line;
    EXPECT_EQ(opened.File->ReadLine(&line), 0);
    lines.push_back(line);
  }
  EXPECT_EQ(error, 0);
  return lines;
}

using V = std::vector<std::string>;

TEST(TextFile, LineRules) {
  struct Case {
    std::string Bytes;
    V Lines;
  };
  const Case cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\rtwo\r", {"one", "two"}},
      {"one\ntwo\n", {"one", "two"}},         // a lone LF ends a line too
      {"one\r\rtwo", {"one", "", "two"}},
      {"\r\n", {""}},
      {"one\n\r\ntwo", {"one", "", "two"}},
      {"one\r\n\x1Atwo\r\n", {"one"}},        // Ctrl-Z ends the file
      {"on\x1A" "e", {"on"}},
      {"\x1A", {}},
      {std::string("a\0b\tc", 5), {std::string("a\0b\tc", 5)}},
      {std::string(300, 'x') + "\r\nnext", {std::string(255, 'x'), "next"}},
      {std::string(20000, 'y') + "\nz", {std::string(255, 'y'), "z"}},  // across buffer refills
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.Bytes), c.Lines) << c.Bytes.substr(0, 40);
}

TEST(TextFile, CrLfSplitAcrossABufferRefill) {
  std::string bytes(8191, 'a');
  bytes += "\r\nb";
  EXPECT_EQ(Lines(bytes), (V{std::string(255, 'a'), "b"}));
}

std::string Repeat(std::string_view text, int count) {
  std::string repeated;
  for (int i = 0; i < count; ++i) repeated += text;
  return repeated;
}

// Read as UTF-8, a line is converted to CP437 before it is cut, and judged
// whole: one that is not UTF-8 from end to end stays the CP437 it was.
TEST(TextFile, Utf8LinesBecomeCp437) {
  struct Case {
    std::string Bytes;
    V Lines;
  };
  const Case cases[] = {
      {"caf\xC3\xA9 \xE2\x95\x94\xE2\x95\x90\r\n\xE2\x82\xAC 5\r\n",
       {"caf\x82 \xC9\xCD", "? 5"}},
      {"\xE2\x98\xBA\x01\xE2\x8C\x82\x7F", {"\x01\x01\x7F\x7F"}},  // glyphs and controls
      // CP437 frames and shades: "╔═╗" has no UTF-8 in it; in "█▓▒" the
      // first two bytes alone would be a character.
      {"\xC9\xCD\xBB\r\n\xDB\xB2\xB1\r\n", {"\xC9\xCD\xBB", "\xDB\xB2\xB1"}},
      // Overlong forms, surrogates and a character cut short are no UTF-8.
      {"\xC0\xAF\n\xED\xA0\x80\n\xC3\n\xF4\x90\x80\x80", {"\xC0\xAF", "\xED\xA0\x80", "\xC3", "\xF4\x90\x80\x80"}},
      {"\xF0\x9F\x98\x80!", {"?!"}},
      // 255 characters of two bytes each, and a line whose 1,000 characters
      // fill more than the bytes kept: both keep their first 255.
      {Repeat("\xC3\xA9", 300) + "\r\nnext", {std::string(255, '\x82'), "next"}},
      {Repeat("\xE2\x94\x80", 1000) + "\nnext", {std::string(255, '\xC4'), "next"}},
      // An invalid byte far beyond the kept bytes still makes the line CP437.
      {Repeat("\xC3\xA9", 600) + "\xFF\nnext", {Repeat("\xC3\xA9", 128).substr(0, 255), "next"}},
      // A byte-order mark is no character, only in front of the file.
      {"\xEF\xBB\xBFone\r\n\xEF\xBB\xBFtwo", {"one", "?two"}},
      // The line ends and the end of the file are those of CP437.
      {"a\rb\nc\r\n\r\nd\x1A" "e", {"a", "b", "c", "", "d"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Lines(c.Bytes, TextCharset::Utf8), c.Lines) << c.Bytes.substr(0, 40);
  }
  // CP437, the default, takes the same bytes as they are.
  EXPECT_EQ(Lines("caf\xC3\xA9"), (V{"caf\xC3\xA9"}));
}

TEST(TextFile, ReadErrorIsReported) {
  testing::FakeHost host;
  host.AddFile("T.TXT", "abc");
  host.FailReads("T.TXT", dos::kGeneralFailure);
  OpenedText opened = OpenTextFile(host, "T.TXT");
  int error = 0;
  EXPECT_TRUE(opened.File->AtEnd(&error));
  EXPECT_EQ(error, dos::kGeneralFailure);
  std::string line;
  EXPECT_EQ(opened.File->ReadLine(&line), dos::kGeneralFailure);
}

TEST(TextFile, MissingFileGivesTheOpenError) {
  testing::FakeHost host;
  OpenedText opened = OpenTextFile(host, "NONE.TXT");
  EXPECT_FALSE(opened.File);
  EXPECT_EQ(opened.Error, dos::kFileNotFound);
}

}  // namespace
}  // namespace parvel
