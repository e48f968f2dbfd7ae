/*
 * Checks the bytes that listing an area adds to the all-files and new-files lists, and what it
 * leaves in the cursor and on the screen. A test plans areas and files, lets Build put them on the
 * in-memory host and load them, then runs Select and Process on one area or on all in turn. Lists,
 * run totals and spinner carry on from area to area within a test, so the order of listing is part
 * of the expected result. Several tests alter settings, files, failures or the cutoff stamp
 * between Build and the listing.
 */
#include "lists/area_listing.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/dates.h"
#include "list_fixture.h"
#include "lists/template_expansion.h"

namespace parvel {
namespace {

using mkbbs::AreaPlan;
using mkbbs::FilePlan;
using testing::CrLfLines;

// An old file: 1500 bytes of 7 March 1996, downloaded 5 times.
FilePlan OldFile(std::string name = "readme.txt") {
  // The size is no whole number of k, so a plain file line also shows the rounding: 1500 bytes are
  // 1.46k and appear as 2k.
  FilePlan file;
  file.Name = std::move(name);
  file.Size = 1500;
  file.FileDate = {1996, 3, 7};
  file.TimesDownloaded = 5;
  return file;
}

// Differs from OldFile in its date alone. The cutoff these tests run with lies after 7 March 1996
// and no later than 1 November 1996, so this file gets the star and goes to the new list.
FilePlan NewFile(std::string name) {
  FilePlan file = OldFile(std::move(name));
  file.FileDate = {1996, 11, 25};
  return file;
}

class AreaListingTest : public testing::ListFixture {
 protected:
  // Needs Build first, which fills loaded.AreaList. Select takes the index from 0, while templates
  // and file names such as FDB1 number the areas from 1.
  void ListAll() {
    for (std::size_t i = 0; i < loaded.AreaList.size(); ++i) {
      Select(i);
      Process();
    }
  }
  // Lists area `index` alone and returns what it added to the all-files list.
  std::string ListArea(std::size_t index) {
    // The list grows over the whole test, so the size before the run marks where this area's text
    // starts. If Process throws, nothing is returned, and the caller has to cut the text out
    // itself.
    std::size_t before = All().size();
    Select(index);
    Process();
    return All().substr(before);
  }
};

// One file line for each case. The name fills 12 columns, the size is right-aligned in 5 digits
// before its k, and the date is right-aligned in 8; a star marks a new file, and the download
// count has at least 3 digits. A wider number is never cut but pushes the rest to the right, as
// 100000k does by one column. The notes follow, each after two blanks, in a fixed order: cost, PW,
// UNAVAIL, uploader.
TEST_F(AreaListingTest, FileLineColumnsAndAnnotations) {
  const struct {
    std::string Expected;
    std::function<void(AreaPlan&, FilePlan&)> arrange;
  } cases[] = {
      {"README.TXT      2k   7-3-96   [005]", [](AreaPlan&, FilePlan&) {}},
      {"GAMES12.ZIP  1206k 25-11-96 * [012]  Cost: 5  Uploader: Modem Rider",
       [](AreaPlan& a, FilePlan& f) {
         // The file sets no cost of its own, so the area's default of 5 is shown. 1234567 bytes
         // are 1205.6k, rounded up to 1206k.
         a.DefaultCost = 5;
         f = NewFile("GAMES12.ZIP");
         f.Size = 1234567;
         f.TimesDownloaded = 12;
         f.Uploader = "Modem Rider";
       }},
      {"A               0k   7-3-96   [005]",
       [](AreaPlan&, FilePlan& f) {
         // No byte gives 0k, while the cases below show that a single byte already gives 1k.
         f.Name = "a";
         f.Size = 0;
       }},
      // Names that end at, and one past, the first eight bytes.
      {"ABCDEFGH        2k   7-3-96   [005]", [](AreaPlan&, FilePlan& f) { f.Name = "abcdefgh"; }},
      {"ABC{`Z~I        2k   7-3-96   [005]", [](AreaPlan&, FilePlan& f) { f.Name = "abc{`z~i"; }},
      {"ABCDEFGHI       2k   7-3-96   [005]", [](AreaPlan&, FilePlan& f) { f.Name = "abcdefghi"; }},
      {"README.TXT      1k   7-3-96   [005]", [](AreaPlan&, FilePlan& f) { f.Size = 1; }},
      {"README.TXT      1k   7-3-96   [005]", [](AreaPlan&, FilePlan& f) { f.Size = 1024; }},
      {"README.TXT      2k   7-3-96   [005]", [](AreaPlan&, FilePlan& f) { f.Size = 1025; }},
      {"README.TXT      0k   7-3-96   [005]", [](AreaPlan&, FilePlan& f) { f.Size = -1; }},
      {"README.TXT     -2k   7-3-96   [005]", [](AreaPlan&, FilePlan& f) { f.Size = -2048; }},
      {"README.TXT  99999k   7-3-96   [005]",
       [](AreaPlan&, FilePlan& f) { f.Size = 99999 * 1024; }},
      {"README.TXT  100000k   7-3-96   [005]",
       [](AreaPlan&, FilePlan& f) { f.Size = 100000 * 1024; }},
      {"README.TXT   9766k   7-3-96   [999]",
       [](AreaPlan&, FilePlan& f) {
         // 9765.6k rounds up to 9766k, and 999 is the largest count that fills its three digits
         // without widening the line.
         f.Size = 10000000;
         f.TimesDownloaded = 999;
       }},
      // The longest line there is: every column at its widest.
      {"ABCDEFGH.ZIP-2097152k 31-12-99 * [65535]  Cost: 65535  PW  UNAVAIL  Uploader: " +
           std::string(35, 'u'),
       [](AreaPlan&, FilePlan& f) {
         // Up to the end of the uploader this makes 113 characters. The name takes all 12 columns,
         // so the minus sign of the size touches it.
         f.Name = "abcdefgh.zip";
         // The smallest 32-bit number, written as a difference because 2147483648 is no int
         // literal. It is exactly -2097152k.
         f.Size = -2147483647 - 1;
         f.FileDate = {1999, 12, 31};
         f.OtherDate = {2026, 12, 1};
         f.TimesDownloaded = 65535;
         f.Cost = 65535;
         f.Password = "pw";
         f.Attributes = 0x08;
         f.Uploader = std::string(35, 'u');
       }},
      {"BIG.ZIP     2097152k   7-3-96   [005]",
       [](AreaPlan&, FilePlan& f) {
         // The largest 32-bit size must still round up to 2097152k; adding 1023 to it in 32 bits
         // before dividing would overflow.
         f.Name = "big.zip";
         f.Size = 2147483647;
       }},
      {"README.TXT      2k  31-12-5 * [007]",
       [](AreaPlan&, FilePlan& f) {
         // The year is shown as its last two digits without a leading zero: 2005 gives 5, and 2000
         // in a later case gives 0.
         f.FileDate = {2005, 12, 31};
         f.TimesDownloaded = 7;
       }},
      {"README.TXT      2k   7-3-96   [100]", [](AreaPlan&, FilePlan& f) { f.TimesDownloaded = 100; }},
      {"README.TXT      2k   7-3-96   [010]", [](AreaPlan&, FilePlan& f) { f.TimesDownloaded = 10; }},
      {"README.TXT      2k    1-1-0 * [1234]",
       [](AreaPlan&, FilePlan& f) {
         f.FileDate = {2000, 1, 1};
         f.TimesDownloaded = 1234;
       }},
      {"README.TXT      2k   0-0-80   [000]",
       [](AreaPlan&, FilePlan& f) {
         // A date that was never set is printed from its fields as they are, day 0 and month 0 of
         // 1980, and is not new.
         f.FileDate = {1980, 0, 0};
         f.TimesDownloaded = 0;
       }},
      {"\x82T\xE9.ZIP         2k   7-3-96   [005]", [](AreaPlan&, FilePlan& f) { f.Name = "\x82t\xE9.zip"; }},
      {"README.TXT      2k   7-3-96   [005]  No Ratio",
       [](AreaPlan& a, FilePlan& f) {
         // 0x44 holds two marks: 0x40 shows as No Ratio and wins over 0x04, which alone shows as
         // Free. It also wins over the area's 0x10, and the cost of 9 is not shown.
         a.Attributes = 0x10;
         f.Attributes = 0x44;
         f.Cost = 9;
       }},
      {"README.TXT      2k   7-3-96   [005]  Free",
       [](AreaPlan&, FilePlan& f) {
         f.Attributes = 0x04;
         f.Cost = 9;
       }},
      {"README.TXT      2k   7-3-96   [005]  Free",
       [](AreaPlan& a, FilePlan& f) {
         // An area marked 0x10 makes its files Free, whatever its default cost or the file's own
         // cost says.
         a.Attributes = 0x10;
         a.DefaultCost = 5;
         f.Cost = 3;
       }},
      {"README.TXT      2k   7-3-96   [005]  Cost: 3",
       [](AreaPlan& a, FilePlan& f) {
         // The file's own cost wins over the area's default.
         a.DefaultCost = 5;
         f.Cost = 3;
       }},
      {"README.TXT      2k   7-3-96   [005]  PW", [](AreaPlan&, FilePlan& f) { f.Password = "x"; }},
      {"README.TXT      2k   7-3-96   [005]", [](AreaPlan&, FilePlan& f) {
         // A password or uploader of blanks alone counts as none.
         f.Password = "   ";
         f.Uploader = "  ";
       }},
      {"README.TXT      2k   7-3-96   [005]  UNAVAIL", [](AreaPlan&, FilePlan& f) { f.Attributes = 0x08; }},
      {"README.TXT      2k   7-3-96   [005]  No Ratio  PW  UNAVAIL  Uploader: sam",
       [](AreaPlan&, FilePlan& f) {
         f.Attributes = 0x48;
         f.Password = "pw";
         f.Uploader = "sam";
       }},
  };
  // Every case gets an area of its own, so the index of a case is also the index of its area. The
  // arrange function gets both by reference and may replace the file as a whole.
  for (const auto& c : cases) {
    AreaPlan& area = AddArea("Area");
    area.WriteDescriptions = false;  // file lines only
    area.Files.push_back(OldFile());
    c.arrange(area, area.Files.back());
  }
  Build();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(ListArea(i), CrLfLines({cases[i].Expected})) << "case " << i;
  }
}

// The ignore list holds the name in capitals and still matches the mixed-case uploader. Both
// passes go to the same list: the first hides the ignored name alone, the second, with
// ShowUploader off, hides both.
TEST_F(AreaListingTest, UploaderIgnoredOrSwitchedOffIsNotShown) {
  AreaPlan& area = AddArea("Area");
  area.WriteDescriptions = false;
  area.Files = {OldFile("a"), OldFile("b")};
  area.Files[0].Uploader = "Modem Rider";
  area.Files[1].Uploader = "Line Noise";
  Build();
  InsertIgnored(settings.IgnoreList, "MODEM RIDER");
  ListArea(0);
  settings.ShowUploader = false;
  ListArea(0);
  EXPECT_EQ(All(), CrLfLines({"A               2k   7-3-96   [005]",
                          "B               2k   7-3-96   [005]  Uploader: Line Noise",
                          "A               2k   7-3-96   [005]",
                          "B               2k   7-3-96   [005]"}));
}

// One description and the lines it must give. LF ends a line and so does the final 0, which is why
// text that ends in CR LF gives one more empty line before the separator.
struct DescriptionCase {
  std::string Description;
  // False leaves out the 0 after the description. Each area here has a single file, so such a
  // description runs to the end of the description file.
  bool FinalZero;
  std::vector<std::string> Lines;  // after the file line, the separator included
};

// Bytes up to 0x1B, tab and CR among them, are dropped, while 0x1C and above stay. A line is cut
// at 255 bytes and its rest skipped up to the LF. Dropped bytes do not count towards the 255:
// after 250 c and two dropped bytes, five of the ten d still fit. The literal with 0x1A is split
// in two because the c after it would otherwise be read as a hex digit.
std::vector<DescriptionCase> DescriptionCases() {
  return {
      {"first\r\nsecond", true, {"first", "second", ""}},
      {"first\r\nsecond\r\n", true, {"first", "second", "", ""}},
      {"", true, {"", ""}},  // a 0 at once: one empty line, then the separator
      {"a\tb\x01\x0D\x1B\x1A" "c\x1C\xB3\xFF", true, {"abc\x1C\xB3\xFF", ""}},
      {"\n\nx", true, {"", "", "x", ""}},
      {"one\ntwo", false, {"one", ""}},  // the unfinished line is lost
      {std::string(300, 'x') + "\nnext", true, {std::string(255, 'x'), "next", ""}},
      {std::string(1000, 'a') + "\n" + std::string(100, 'b') + "\n", false,
       {std::string(255, 'a'), std::string(100, 'b'), ""}},
      {std::string(250, 'c') + "\x01\x02" + std::string(10, 'd') + "\n", true,
       {std::string(250, 'c') + "ddddd", "", ""}},
  };
}

class DescriptionTest : public AreaListingTest,
                        public ::testing::WithParamInterface<std::size_t> {};

// Whole, and with the description file shown a few bytes at a time, so that
// lines, dropped bytes and the cut at 255 fall across the host's views.
TEST_P(DescriptionTest, DescriptionBytes) {
  host.ReadViewLimit = GetParam();
  const std::vector<DescriptionCase> cases = DescriptionCases();
  for (const auto& c : cases) {
    AreaPlan& area = AddArea("Area");
    area.Files.push_back(OldFile());
    area.Files.back().Description = c.Description;
    area.Files.back().NoFinalZero = !c.FinalZero;
  }
  Build();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    std::vector<std::string> lines{"README.TXT      2k   7-3-96   [005]"};
    lines.insert(lines.end(), cases[i].Lines.begin(), cases[i].Lines.end());
    EXPECT_EQ(ListArea(i), CrLfLines(lines)) << "case " << i;
  }
}

// A limit of 1 gives every byte a view of its own. With 254 the first view of a long line ends one
// byte before the cut, so the count has to carry over into the next view.
INSTANTIATE_TEST_SUITE_P(Views, DescriptionTest,
                         ::testing::Values(SIZE_MAX, 1, 3, 16, 254));

// The 7 is the exact length of the description file: 4 bytes of text, its 0, and one 0 for each of
// the two other files. Such a record gets the separator alone, unlike an empty description, which
// gives an empty line first.
TEST_F(AreaListingTest, OffsetAtOrBeyondTheEndGivesTheSeparatorAlone) {
  AreaPlan& area = AddArea("Area");
  area.Files = {OldFile("a"), OldFile("b"), OldFile("c")};
  area.Files[0].Description = "text";
  area.Files[1].HasOffsetOverride = true;
  area.Files[1].OffsetOverride = 7;  // "text", its 0 and the 0 of each other file
  area.Files[2].HasOffsetOverride = true;
  area.Files[2].OffsetOverride = 0xFFFFFFFF;
  Build();
  ListAll();
  EXPECT_EQ(All(), CrLfLines({"A               2k   7-3-96   [005]", "text", "",
                          "B               2k   7-3-96   [005]", "",
                          "C               2k   7-3-96   [005]", ""}));
}

// The two lists fill differently from the same records. The new list gets its area header with its
// first named new file, and its area count is still 0 when that header is copied.
TEST_F(AreaListingTest, NewFilesGoToTheNewListAfterTheAreaHeader) {
  host.AddFile("AHEADER.TXT", "== @A @F @N ==");
  host.AddFile("AFOOTER.TXT", "-- @F files @Kk, areas @N --");
  AreaPlan& area = AddArea("Fresh");
  area.Files.push_back(OldFile("old.zip"));
  area.Files.back().Description = "old one";
  // Any one of these three attribute bits keeps a record out of both lists and out of the totals,
  // although its date is new.
  for (std::uint8_t never : {0x01, 0x02, 0x20}) {
    area.Files.push_back(NewFile("gone.zip"));
    area.Files.back().Attributes = never;
    area.Files.back().Description = "never shown";
  }
  // No name: its description stands before the area header of the new list.
  area.Files.push_back(NewFile(""));
  area.Files.back().Size = 100;
  area.Files.back().Description = "orphan";
  // New by its upload stamp alone; the date shown is still the file's.
  area.Files.push_back(OldFile("other.zip"));
  area.Files.back().OtherDate = {1996, 11, 1};
  area.Files.back().Description = "by upload";
  area.Files.push_back(NewFile("new.zip"));
  area.Files.back().Size = 2048;
  // A stamp with its top bit set is later than any 20th-century cutoff.
  area.Files.push_back(OldFile("future.zip"));
  // A DOS date keeps the years since 1980 in its top seven bits. 2050 gives 70, which is over 63
  // and sets the top bit; compared as a signed number the stamp would be negative and the file
  // would look old.
  area.Files.back().FileDate = {2050, 1, 1};
  area.Files.back().Description = "later";
  Build();
  ListAll();

  const std::string other = "OTHER.ZIP       2k   7-3-96 * [005]";
  const std::string fresh = "NEW.ZIP         2k 25-11-96 * [005]";
  const std::string future = "FUTURE.ZIP      2k   1-1-50 * [005]";
  EXPECT_EQ(All(), CrLfLines({"== Fresh 0 1 ==", "OLD.ZIP         2k   7-3-96   [005]", "old one", "",
                          "orphan", "", other, "by upload", "", fresh, "", "", future, "later",
                          "", "-- 5 files 7k, areas 1 --"}));
  EXPECT_EQ(New(), CrLfLines({"orphan", "", "== Fresh 0 0 ==", other, "by upload", "", fresh, "", "",
                          future, "later", "", "-- 3 files 5k, areas 1 --"}));
  // The all-files totals count the record without a name: 1500 + 100 + 1500 + 2048 + 1500 = 6648
  // bytes, shown as 7k. The new totals leave it out: 1500 + 2048 + 1500 = 5048, shown as 5k.
  EXPECT_EQ(cursor.RunTotals[0].Files, 5);
  EXPECT_EQ(cursor.RunTotals[0].Bytes, 6648);
  EXPECT_EQ(cursor.RunTotals[1].Files, 3);
  EXPECT_EQ(cursor.RunTotals[1].Bytes, 5048);
  EXPECT_EQ(cursor.NewAreaCount, 1);
}

// A cutoff before the first date there is makes every stored stamp new,
// the 0 of a date never set included.
TEST_F(AreaListingTest, ACutoffBefore1980MakesTheZeroStampNew) {
  AreaPlan& area = AddArea("Old");
  area.Files.push_back(OldFile("unset.zip"));
  area.Files.back().FileDate = {1980, 0, 0};
  area.Files.back().OtherDate = {1980, 0, 0};
  Build();
  // One day before 1 January 1980 is a day that no stamp can hold. The cutoff has to come out as 0
  // for the stamp 0 of an unset date to reach it.
  cutoff_stamp = CutoffStampFor({1980, 1, 1}, 1);
  ListAll();
  EXPECT_EQ(New(), CrLfLines({"UNSET.ZIP       2k   0-0-80 * [005]", "", ""}));
}

// Area footers show the area's totals, the run footer those of the run. The k are rounded from the
// sum of the bytes: area One has two files shown as 2k each, but 3000 bytes in all, so its footer
// says 3. In the all-files list the area count is 3 from the start; in the new list it counts the
// areas with new files so far. Area Two has none and leaves no trace there.
TEST_F(AreaListingTest, WhatEachTemplateShowsWhenItIsCopied) {
  host.AddFile("HEADER.TXT", "H @F @K @N @# @A @$ [@G]");
  host.AddFile("AHEADER.TXT", "AH @F @N @# @A [@G]");
  host.AddFile("AFOOTER.TXT", "AF @F @K @N @#");
  host.AddFile("FOOTER.TXT", "F @F @K @N @# @A");
  AddGroup("Games");
  AreaPlan& one = AddArea("One", 1);
  one.WriteDescriptions = false;
  one.Files = {OldFile("a"), NewFile("b")};
  AreaPlan& two = AddArea("Two");
  two.WriteDescriptions = false;
  two.Files = {OldFile("c")};
  // Without its header file this area is passed over, yet it still counts as the third area and is
  // the one the run footer names.
  AddArea("Three").WriteHeader = false;
  Build();
  cursor.Area.CurrentGroup = 0;  // as the loading of the groups leaves it

  CopyRun("HEADER.TXT");
  ListAll();
  CopyRun("FOOTER.TXT");

  const std::string a = "A               2k   7-3-96   [005]";
  const std::string b = "B               2k 25-11-96 * [005]";
  const std::string c = "C               2k   7-3-96   [005]";
  EXPECT_EQ(All(), CrLfLines({"H 0 0 3 0 Three 0 []", "AH 0 3 1 One [Games]", a, b, "AF 2 3 3 1",
                          "AH 0 3 2 Two []", c, "AF 1 2 3 2", "F 3 5 3 3 Three"}));
  EXPECT_EQ(New(), CrLfLines({"H 0 0 0 0 Three 0 []", "AH 0 0 1 One [Games]", b, "AF 1 2 1 1",
                          "F 1 2 1 3 Three"}));
}

TEST_F(AreaListingTest, AreaTemplatesAreLookedUpOnceForTheRun) {
  // AHEADER.TXT is there, larger than a read, AFOOTER.TXT is not; each
  // area reads the one from its start and passes over the other without
  // looking again.
  std::string header = "AH @#\r\n";
  for (int i = 0; i < 3000; ++i) header += "line " + std::to_string(i) + "\r\n";
  host.AddFile("AHEADER.TXT", header);
  for (const char* name : {"One", "Two", "Three"}) AddArea(name).Files = {NewFile("a")};
  Build();
  ListAll();
  std::vector<std::string> expected;
  for (int area = 1; area <= 3; ++area) {
    expected.push_back("AH " + std::to_string(area));
    for (int i = 0; i < 3000; ++i) expected.push_back("line " + std::to_string(i));
    expected.insert(expected.end(), {"A               2k 25-11-96 * [005]", "", ""});
  }
  EXPECT_EQ(All(), CrLfLines(expected));
  // The count includes tries that fail: the missing footer was tried once, and the header was
  // opened once for three areas.
  EXPECT_EQ(host.OpenCount("AHEADER.TXT"), 1);
  EXPECT_EQ(host.OpenCount("AFOOTER.TXT"), 1);
}

TEST_F(AreaListingTest, UnreadableHeaderFileSkipsTheAreaSilently) {
  host.AddFile("AHEADER.TXT", "AH @F");
  host.AddFile("AFOOTER.TXT", "AF @F");
  AddGroup("Games");
  AddArea("Missing", 1).WriteHeader = false;
  AddArea("Directory");
  AddArea("Empty").Files.clear();
  Build();
  host.RemoveFile("FILES\\HDR\\FDB2.HDR");
  // A directory under the header file's name must be passed over just as quietly as a missing
  // file.
  host.AddDirectory("FILES\\HDR\\FDB2.HDR");
  // Totals left over from an earlier area, so that the check below can see them cleared even for
  // an area that is skipped.
  cursor.AreaTotals[0] = {4, 4096};

  EXPECT_EQ(ListArea(0), "");
  EXPECT_EQ(cursor.Area.CurrentAreaNumber, 1);
  // The area belongs to group 1, but a skipped area leaves 0, which stands for no group.
  EXPECT_EQ(cursor.Area.CurrentGroup, 0u);
  EXPECT_EQ(cursor.AreaTotals[0].Files, 0);
  EXPECT_EQ(ListArea(1), "");
  EXPECT_EQ(host.Screen.Transcript, "");
  // An empty header file still lists the area, without any file.
  EXPECT_EQ(ListArea(2), CrLfLines({"AH 0", "AF 0"}));
  EXPECT_EQ(New(), "");
  EXPECT_EQ(host.Screen.Transcript, "<progress Empty>");
}

// With a description file, one open serves all three records. Without one, every record tries
// again, and no separator is written after the file lines.
TEST_F(AreaListingTest, DescriptionFileIsOpenedOnceOrTriedPerRecord) {
  for (bool descriptions : {true, false}) {
    AreaPlan& area = AddArea("Area");
    area.WriteDescriptions = descriptions;
    area.Files = {OldFile("a"), OldFile("b"), OldFile("c")};
    area.Files[1].Description = "bee";
  }
  Build();
  const std::string a = "A               2k   7-3-96   [005]";
  const std::string b = "B               2k   7-3-96   [005]";
  const std::string c = "C               2k   7-3-96   [005]";
  EXPECT_EQ(ListArea(0), CrLfLines({a, "", "", b, "bee", "", c, "", ""}));
  EXPECT_EQ(host.OpenCount("FILES\\TXT\\FDB1.TXT"), 1);
  EXPECT_EQ(ListArea(1), CrLfLines({a, b, c}));
  EXPECT_EQ(host.OpenCount("FILES\\TXT\\FDB2.TXT"), 3);
}

// Every record turns the spinner, from area to area; areas this short
// leave the refresh to the progress row of the next area.
TEST_F(AreaListingTest, SpinnerRunsOnAcrossAreas) {
  AreaPlan& first = AddArea("First");
  first.Files = {OldFile(), OldFile()};
  first.Files[1].Attributes = 0x20;  // moves the spinner all the same
  AddArea("Skipped").WriteHeader = false;
  AddArea("Third").Files = {OldFile(), OldFile(), OldFile()};
  Build();
  ListAll();
  EXPECT_EQ(host.Screen.Transcript, "<progress First><progress Third>");
  EXPECT_EQ(host.Screen.LatestSpinner(), '\\');  // the fifth record's
  // Four characters take turns, and five records have passed, the hidden one included: 5 modulo 4
  // is 1.
  EXPECT_EQ(cursor.SpinnerStep, 1);
}

// The listing polls for a break and a refresh every 61 records; the
// spinner that each poll shows is the one its record turned, so that
// refreshes far apart on a large area still show it turn.
TEST_F(AreaListingTest, ThePollsOfALargeAreaShowTheSpinnerTurn) {
  AreaPlan& area = AddArea("Large");
  area.WriteDescriptions = false;
  // Polls fall on records 61, 122, 183 and 244. Modulo 4 these are 1, 2, 3 and 0, so each poll
  // shows another character; an interval divisible by 4 would show the same one every time. Record
  // 250 leaves 2, the bar.
  area.Files.assign(250, OldFile());
  Build();
  ListAll();
  EXPECT_EQ(host.Screen.Transcript, "<progress Large><spin \\><spin |><spin /><spin ->");
  EXPECT_EQ(host.Screen.LatestSpinner(), '|');  // the 250th record's
}

// A break is noticed within a few dozen records, and within a long
// description long before its end.
TEST_F(AreaListingTest, ABreakIsNoticedWithinRecordsAndLongDescriptions) {
  AreaPlan& many = AddArea("Many");
  many.Files.assign(200, OldFile());
  AreaPlan& long_text = AddArea("Long");
  long_text.Files = {OldFile()};
  // 4 MB of lines, with no end of the description until the last.
  for (int line = 0; line < 40000; ++line) {
    long_text.Files[0].Description += std::string(99, 'd') + "\n";
  }
  Build();
  for (const char* descriptions : {"FILES\\TXT\\FDB1.TXT", "FILES\\TXT\\FDB2.TXT"}) {
    // The break becomes pending once the listing of the area has begun, so some output must come
    // before it is noticed.
    host.OnOpen(descriptions, [&] { host.BreakPending = true; });
  }
  const std::string file_line = "README.TXT      2k   7-3-96   [005]\r\n";
  for (std::size_t index : {0, 1}) {
    // ListArea cannot serve here, since Process throws before it could return the text.
    const std::size_t before = All().size();
    Select(index);
    EXPECT_THROW(Process(), KeyboardBreak) << index;
    const std::string written = All().substr(before);
    if (index == 0) {
      std::size_t records = 0;
      for (std::size_t at = written.find(file_line); at != std::string::npos;
           at = written.find(file_line, at + 1)) {
        ++records;
      }
      EXPECT_GT(records, 0u);
      // The break is pending from the first record and the poll comes with record 61, so at most
      // 61 file lines are out.
      EXPECT_LT(records, 62u);
    } else {
      EXPECT_GT(written.size(), 0u);
      EXPECT_LT(written.size(), 512u * 1024);
    }
  }
}

// Each area fails at another step, and the end must carry both the number and the place. The first
// failure comes from the shortened record itself; the other three hand back the number given to
// the host. The areas run in table order, each after the one before has ended early.
TEST_F(AreaListingTest, FailuresEndTheRunWithTheirNumber) {
  AddArea("Short").Files = {OldFile("a"), OldFile("b")};
  AddArea("Area").Files = {OldFile("a"), OldFile("b")};
  AddArea("Other").Files = {OldFile("a")};
  AddArea("Closing").Files = {OldFile("a")};
  Build();

  // A partial last record cannot be read whole.
  const std::string header = "FILES\\HDR\\FDB1.HDR";
  host.AddFile(header, host.FileBytes(header) + std::string(50, 'x'));
  const struct {
    std::size_t Area;
    int Code;
    const char* Location;
  } ends[] = {{0, 100, "ReadHeader"},
              {1, 101, "WriteList"},
              {2, 162, "ReadDescription"},
              {3, 5, "CloseDescription"}};
  host.FailListWrite("ALLFILES.LST", 10, 101);
  host.FailReads("FILES\\TXT\\FDB3.TXT", 162);
  host.FailClose("FILES\\TXT\\FDB4.TXT", 5);
  for (const auto& expected : ends) {
    const testing::EarlyEnd end = testing::EarlyEndOf([&] { ListArea(expected.Area); });
    EXPECT_EQ(end.Code, expected.Code) << expected.Location;
    EXPECT_EQ(end.Location, expected.Location);
  }
}

}  // namespace
}  // namespace parvel
