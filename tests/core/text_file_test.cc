#include "core/text_file.h"

#include <gtest/gtest.h>

#include "host/dos_error.h"
#include "support/fake_host.h"

namespace parvel {
namespace {

std::vector<std::string> Lines(const std::string& bytes) {
  testing::FakeHost host;
  host.AddFile("T.TXT", bytes);
  OpenedText opened = OpenTextFile(host, "T.TXT");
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
