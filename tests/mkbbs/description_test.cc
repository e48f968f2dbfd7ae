/*
 * Runs description text through ParseDescription and checks the BbsPlan it fills, or the exact
 * message it leaves when it refuses a line. The short texts are written in the tests and go
 * through Parse, which wraps a string in a stream. The last test reads the sample from the source
 * tree instead and carries its plan further: BuildBbsFiles turns it into files, a FakeHost holds
 * them, and LoadGroups and then LoadAreas read them back into one shared BbsData and cursor.
 */
#include "mkbbs/description.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "bbs/area_selection.h"
#include "support/fake_host.h"

namespace parvel::mkbbs {
namespace {

bool Parse(const std::string& text, BbsPlan* bbs, std::string* error) {
  std::istringstream in(text);
  return ParseDescription(in, bbs, error);
}

TEST(Description, ReadsEveryKindOfItem) {
  // A keyword belongs to the item opened last, so "security" and "cost" each appear under two
  // kinds of item with different values. The filebase value ends in a backslash, which must stay
  // part of the value and not join the next line to it.
  const std::string text =
      "# A comment, then the BBS\r\n"
      "bbs   The Test Board\n"
      "sysop Jo Sysop\n"
      "filebase FILES\\\n"
      "filegroup Utilities\n"
      "  security 20\n"
      "  flags A1 d8\n"
      "  notflags B2\n"
      "area Uploads\n"
      "  group 1\n"
      "  security 0x10\n"
      "  free\n"
      "  cost 3\n"
      "  file TOOL.ZIP\n"
      "    size -1\n"
      "    date 2026-12-20 13:45\n"
      "    other 2024-02-29 01:02:03\n"
      "    downloads 65535\n"
      "    unavailable\n"
      "    noratio\n"
      "    password secret\n"
      "    cost 9\n"
      "    uploader Ann Archer\n"
      "    desc First line\n"
      "    desc\n"
      "    desc    indented\n"
      "  file EMPTY.TXT\n"
      "    unlisted\n";
  BbsPlan bbs;
  std::string error;
  ASSERT_TRUE(Parse(text, &bbs, &error)) << error;
  EXPECT_EQ(bbs.BbsName, "The Test Board");
  EXPECT_EQ(bbs.SysopName, "Jo Sysop");
  EXPECT_EQ(bbs.FileBasePath, "FILES\\");
  // The sizes are asserted, not just expected, because the lines below index into these vectors.
  ASSERT_EQ(bbs.Groups.size(), 1u);
  EXPECT_EQ(bbs.Groups[0].Security, 20);
  // One byte for each set A to D, and number n is bit n-1: A1 is 0x01 in byte 0, and d8, in lower
  // case, is 0x80 in byte 3. B2 below is 0x02 in byte 1.
  EXPECT_EQ(bbs.Groups[0].Flags, (FlagSet{0x01, 0, 0, 0x80}));
  EXPECT_EQ(bbs.Groups[0].NotFlags, (FlagSet{0, 0x02, 0, 0}));
  ASSERT_EQ(bbs.Areas.size(), 1u);
  const AreaPlan& area = bbs.Areas[0];
  EXPECT_EQ(area.Group, 1);
  EXPECT_EQ(area.Security, 16);
  EXPECT_EQ(area.Attributes, kAreaAllFree);
  EXPECT_EQ(area.DefaultCost, 3);
  ASSERT_EQ(area.Files.size(), 2u);
  const FilePlan& file = area.Files[0];
  EXPECT_EQ(file.Name, "TOOL.ZIP");
  EXPECT_EQ(file.Size, -1);
  // Both sides are compared in packed form. The text gives no seconds here, which counts as second
  // 0.
  EXPECT_EQ(PackStamp(file.FileDate), PackStamp({2026, 12, 20, 13, 45, 0}));
  EXPECT_EQ(PackStamp(file.OtherDate), PackStamp({2024, 2, 29, 1, 2, 3}));
  EXPECT_EQ(file.TimesDownloaded, 65535);
  EXPECT_EQ(file.Attributes, kFileUnavailable | kFileNoRatio);
  EXPECT_EQ(file.Password, "secret");
  EXPECT_EQ(file.Cost, 9);
  EXPECT_EQ(file.Uploader, "Ann Archer");
  // Each desc line adds one line, joined by a line feed with none after the last. Only one blank
  // after the keyword is dropped: of the four before "indented", three stay.
  EXPECT_EQ(file.Description, "First line\n\n   indented");
  EXPECT_EQ(area.Files[1].Attributes, 0x01);
  EXPECT_EQ(area.Files[1].Description, "");
}

// Lines count from 1, and the number is that of the refused line. Several values sit just past an
// edge: THIRTEEN.CHRS has 8+1+4 = 13 characters, 2147483648 is 2^31, and 2026 has no 29 February.
// An escape character in a keyword is spelled out as \x1B in the message.
TEST(Description, BadLinesNameTheirNumber) {
  const std::pair<std::string, std::string> cases[] = {
      {"bbs x\nfrobnicate 1\n", "line 2: \"frobnicate\" is no keyword before a filegroup, area or file"},
      {"area A\n  security 70000\n", "line 2: a security level must lie between 0 and 65535"},
      {"area A\n  security ten\n", "line 2: a security level must be a number, not \"ten\""},
      {"file X\n", "line 1: \"file\" outside an area"},
      {"filegroup G\nfile X\n", "line 2: \"file\" outside an area"},
      {"area A\n  size 5\n", "line 2: \"size\" is no keyword of an area"},
      {"area A\nfile X\n  date 2026-02-29\n", "line 3: a date is YYYY-MM-DD [HH:MM[:SS]] from 1980 to 2107, not \"2026-02-29\""},
      {"area A\nfile X\n  date 1979-12-31\n", "line 3: a date is YYYY-MM-DD [HH:MM[:SS]] from 1980 to 2107, not \"1979-12-31\""},
      {"area A\nfile X\n  other 2026-12-01 24:00\n", "line 3: a date is YYYY-MM-DD [HH:MM[:SS]] from 1980 to 2107, not \"2026-12-01 24:00\""},
      {"area A\n  flags E1\n", "line 2: a flag is a set A-D and a number 1-8 (\"A1\"), not \"E1\""},
      {"area A\nfile THIRTEEN.CHRS\n", "line 2: a file name is longer than 12 characters"},
      {"area A\nfile X\n  free yes\n", "line 3: \"free\" takes no value"},
      {"area A\nfile X\n  size 2147483648\n", "line 3: a size must lie between -2147483648 and 2147483647"},
      {"area \x01\nfile A\n  \x1b[2J 1\n", "line 3: \"\\x1B[2J\" is no keyword of a file"},
      {"desc hello\n", "line 1: \"desc\" outside a file"},
      {"filebase ..\\FILES\n", "line 1: the file-base path must not climb with \"..\""},
      {"filebase C:\\RA\\..\\..\\FILES\n", "line 1: the file-base path must not climb with \"..\""},
      {"filebase FILES/..\n", "line 1: the file-base path must not climb with \"..\""},
  };
  for (const auto& [text, message] : cases) {
    BbsPlan bbs;
    std::string error;
    EXPECT_FALSE(Parse(text, &bbs, &error)) << text;
    EXPECT_EQ(error, message) << text;
  }
}

// Real boards hold a drive path; the writer takes it as written, as it
// takes a relative one or a directory of the host.
TEST(Description, FileBasePathIsKeptAsWritten) {
  // The element type is std::string, not auto, since a literal cannot be added to a const char
  // pointer. In the last path the two dots end a longer name, so they do not climb.
  for (const std::string path : {"C:\\RA\\FILES\\", "c:files", "\\BBS\\FILES", "/srv/bbs/files/",
                                 "FILES..\\OLD"}) {
    BbsPlan bbs;
    std::string error;
    EXPECT_TRUE(Parse("filebase " + path + "\n", &bbs, &error)) << path << ": " << error;
    EXPECT_EQ(bbs.FileBasePath, path);
  }
}

}  // namespace
}  // namespace parvel::mkbbs

namespace parvel::mkbbs {
namespace {

// The sample BBS parses, and a member of security 20 with flag A1 sees the
// areas it was written to show.
TEST(Description, SampleBbsSelectsItsIntendedAreas) {
  std::ifstream in(std::string(PARVEL_SOURCE_DIR) + "/examples/sample-bbs/sample.bbs");
  // A sample that cannot be opened stops the test here, before the parser sees an empty stream.
  ASSERT_TRUE(in);
  BbsPlan bbs;
  std::string error;
  ASSERT_TRUE(ParseDescription(in, &bbs, &error)) << error;
  testing::FakeHost host;
  for (const auto& [key, bytes] : BuildBbsFiles(bbs)) host.AddFile(key, bytes);
  BbsData bbs_data;
  AreaCursor cursor;
  CallerView caller;
  caller.SecurityLevel = 20;
  caller.RequiredFlags = {0x01, 0, 0, 0};
  LoadGroups(host, bbs_data, cursor);
  LoadAreas(host, caller, bbs_data, cursor);
  std::vector<int> numbers;
  for (const AreaEntry& entry : bbs_data.AreaList) numbers.push_back(entry.AreaNumber);
  // Areas 4 and 7 must be missing, and the rest must come in ascending order.
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 5, 6, 8, 9}));
}

}  // namespace
}  // namespace parvel::mkbbs
