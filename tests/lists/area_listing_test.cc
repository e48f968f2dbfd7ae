#include "lists/area_listing.h"

#include <gtest/gtest.h>

#include <functional>

#include "lists/template_expansion.h"
#include "list_fixture.h"

namespace parvel {
namespace {

using mkbbs::AreaPlan;
using mkbbs::FilePlan;
using testing::CrLfLines;

// An old file: 1500 bytes of 7 March 1996, downloaded 5 times.
FilePlan OldFile(std::string name = "readme.txt") {
  FilePlan file;
  file.name = std::move(name);
  file.size = 1500;
  file.file_date = {1996, 3, 7};
  file.times_downloaded = 5;
  return file;
}

FilePlan NewFile(std::string name) {
  FilePlan file = OldFile(std::move(name));
  file.file_date = {1996, 11, 25};
  return file;
}

class AreaListingTest : public testing::ListFixture {
 protected:
  void ListAll() {
    for (std::size_t i = 0; i < loaded.AreaList.size(); ++i) {
      Select(i);
      Process();
    }
  }
  // Lists area `index` alone and returns what it added to the all-files list.
  std::string ListArea(std::size_t index) {
    std::size_t before = All().size();
    Select(index);
    Process();
    return All().substr(before);
  }
};

TEST_F(AreaListingTest, FileLineColumnsAndAnnotations) {
  const struct {
    std::string expected;
    std::function<void(AreaPlan&, FilePlan&)> arrange;
  } cases[] = {
      {"README.TXT      2k   7-3-96   [005]", [](AreaPlan&, FilePlan&) {}},
      {"GAMES12.ZIP  1206k 25-11-96 * [012]  Cost: 5  Uploader: Modem Rider",
       [](AreaPlan& a, FilePlan& f) {
         a.default_cost = 5;
         f = NewFile("GAMES12.ZIP");
         f.size = 1234567;
         f.times_downloaded = 12;
         f.uploader = "Modem Rider";
       }},
      {"A               0k   7-3-96   [005]",
       [](AreaPlan&, FilePlan& f) {
         f.name = "a";
         f.size = 0;
       }},
      {"README.TXT      1k   7-3-96   [005]", [](AreaPlan&, FilePlan& f) { f.size = 1; }},
      {"README.TXT      1k   7-3-96   [005]", [](AreaPlan&, FilePlan& f) { f.size = 1024; }},
      {"README.TXT      2k   7-3-96   [005]", [](AreaPlan&, FilePlan& f) { f.size = 1025; }},
      {"README.TXT      0k   7-3-96   [005]", [](AreaPlan&, FilePlan& f) { f.size = -1; }},
      {"BIG.ZIP     2097152k   7-3-96   [005]",
       [](AreaPlan&, FilePlan& f) {
         f.name = "big.zip";
         f.size = 2147483647;
       }},
      {"README.TXT      2k  31-12-5 * [007]",
       [](AreaPlan&, FilePlan& f) {
         f.file_date = {2005, 12, 31};
         f.times_downloaded = 7;
       }},
      {"README.TXT      2k    1-1-0 * [1234]",
       [](AreaPlan&, FilePlan& f) {
         f.file_date = {2000, 1, 1};
         f.times_downloaded = 1234;
       }},
      {"README.TXT      2k   0-0-80   [000]",
       [](AreaPlan&, FilePlan& f) {
         f.file_date = {1980, 0, 0};
         f.times_downloaded = 0;
       }},
      {"\x82T\xE9.ZIP         2k   7-3-96   [005]", [](AreaPlan&, FilePlan& f) { f.name = "\x82t\xE9.zip"; }},
      {"README.TXT      2k   7-3-96   [005]  No Ratio",
       [](AreaPlan& a, FilePlan& f) {
         a.attributes = 0x10;
         f.attributes = 0x44;
         f.cost = 9;
       }},
      {"README.TXT      2k   7-3-96   [005]  Free",
       [](AreaPlan&, FilePlan& f) {
         f.attributes = 0x04;
         f.cost = 9;
       }},
      {"README.TXT      2k   7-3-96   [005]  Free",
       [](AreaPlan& a, FilePlan& f) {
         a.attributes = 0x10;
         a.default_cost = 5;
         f.cost = 3;
       }},
      {"README.TXT      2k   7-3-96   [005]  Cost: 3",
       [](AreaPlan& a, FilePlan& f) {
         a.default_cost = 5;
         f.cost = 3;
       }},
      {"README.TXT      2k   7-3-96   [005]  PW", [](AreaPlan&, FilePlan& f) { f.password = "x"; }},
      {"README.TXT      2k   7-3-96   [005]", [](AreaPlan&, FilePlan& f) {
         f.password = "   ";
         f.uploader = "  ";
       }},
      {"README.TXT      2k   7-3-96   [005]  UNAVAIL", [](AreaPlan&, FilePlan& f) { f.attributes = 0x08; }},
      {"README.TXT      2k   7-3-96   [005]  No Ratio  PW  UNAVAIL  Uploader: sam",
       [](AreaPlan&, FilePlan& f) {
         f.attributes = 0x48;
         f.password = "pw";
         f.uploader = "sam";
       }},
  };
  for (const auto& c : cases) {
    AreaPlan& area = AddArea("Area");
    area.write_descriptions = false;  // file lines only
    area.files.push_back(OldFile());
    c.arrange(area, area.files.back());
  }
  Build();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(ListArea(i), CrLfLines({cases[i].expected})) << "case " << i;
  }
}

TEST_F(AreaListingTest, UploaderIgnoredOrSwitchedOffIsNotShown) {
  AreaPlan& area = AddArea("Area");
  area.write_descriptions = false;
  area.files = {OldFile("a"), OldFile("b")};
  area.files[0].uploader = "Modem Rider";
  area.files[1].uploader = "Line Noise";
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

TEST_F(AreaListingTest, DescriptionBytes) {
  const struct {
    std::string description;
    bool final_zero;
    std::vector<std::string> lines;  // after the file line, the separator included
  } cases[] = {
      {"first\r\nsecond", true, {"first", "second", ""}},
      {"first\r\nsecond\r\n", true, {"first", "second", "", ""}},
      {"", true, {"", ""}},  // a 0 at once: one empty line, then the separator
      {"a\tb\x01\x0D\x1B\x1A" "c\x1C\xB3\xFF", true, {"abc\x1C\xB3\xFF", ""}},
      {"\n\nx", true, {"", "", "x", ""}},
      {"one\ntwo", false, {"one", ""}},  // the unfinished line is lost
      {std::string(300, 'x') + "\nnext", true, {std::string(255, 'x'), "next", ""}},
      {std::string(1000, 'a') + "\n" + std::string(100, 'b') + "\n", false,
       {std::string(255, 'a'), std::string(100, 'b'), ""}},
  };
  for (const auto& c : cases) {
    AreaPlan& area = AddArea("Area");
    area.files.push_back(OldFile());
    area.files.back().description = c.description;
    area.files.back().no_final_zero = !c.final_zero;
  }
  Build();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    std::vector<std::string> lines{"README.TXT      2k   7-3-96   [005]"};
    lines.insert(lines.end(), cases[i].lines.begin(), cases[i].lines.end());
    EXPECT_EQ(ListArea(i), CrLfLines(lines)) << "case " << i;
  }
}

TEST_F(AreaListingTest, OffsetAtOrBeyondTheEndGivesTheSeparatorAlone) {
  AreaPlan& area = AddArea("Area");
  area.files = {OldFile("a"), OldFile("b"), OldFile("c")};
  area.files[0].description = "text";
  area.files[1].has_offset_override = true;
  area.files[1].offset_override = 7;  // "text", its 0 and the 0 of each other file
  area.files[2].has_offset_override = true;
  area.files[2].offset_override = 0xFFFFFFFF;
  Build();
  ListAll();
  EXPECT_EQ(All(), CrLfLines({"A               2k   7-3-96   [005]", "text", "",
                          "B               2k   7-3-96   [005]", "",
                          "C               2k   7-3-96   [005]", ""}));
}

TEST_F(AreaListingTest, NewFilesGoToTheNewListAfterTheAreaHeader) {
  host.AddFile("AHEADER.TXT", "== @A @F @N ==");
  host.AddFile("AFOOTER.TXT", "-- @F files @Kk, areas @N --");
  AreaPlan& area = AddArea("Fresh");
  area.files.push_back(OldFile("old.zip"));
  area.files.back().description = "old one";
  for (std::uint8_t never : {0x01, 0x02, 0x20}) {
    area.files.push_back(NewFile("gone.zip"));
    area.files.back().attributes = never;
    area.files.back().description = "never shown";
  }
  // No name: its description stands before the area header of the new list.
  area.files.push_back(NewFile(""));
  area.files.back().size = 100;
  area.files.back().description = "orphan";
  // New by its upload stamp alone; the date shown is still the file's.
  area.files.push_back(OldFile("other.zip"));
  area.files.back().other_date = {1996, 11, 1};
  area.files.back().description = "by upload";
  area.files.push_back(NewFile("new.zip"));
  area.files.back().size = 2048;
  // A stamp with its top bit set is later than any 20th-century cutoff.
  area.files.push_back(OldFile("future.zip"));
  area.files.back().file_date = {2050, 1, 1};
  area.files.back().description = "later";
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
  EXPECT_EQ(cursor.RunTotals[0].Files, 5);
  EXPECT_EQ(cursor.RunTotals[0].Bytes, 6648);
  EXPECT_EQ(cursor.RunTotals[1].Files, 3);
  EXPECT_EQ(cursor.RunTotals[1].Bytes, 5048);
  EXPECT_EQ(cursor.NewAreaCount, 1);
}

TEST_F(AreaListingTest, WhatEachTemplateShowsWhenItIsCopied) {
  host.AddFile("HEADER.TXT", "H @F @K @N @# @A @$ [@G]");
  host.AddFile("AHEADER.TXT", "AH @F @N @# @A [@G]");
  host.AddFile("AFOOTER.TXT", "AF @F @K @N @#");
  host.AddFile("FOOTER.TXT", "F @F @K @N @# @A");
  AddGroup("Games");
  AreaPlan& one = AddArea("One", 1);
  one.write_descriptions = false;
  one.files = {OldFile("a"), NewFile("b")};
  AreaPlan& two = AddArea("Two");
  two.write_descriptions = false;
  two.files = {OldFile("c")};
  AddArea("Three").write_header = false;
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

TEST_F(AreaListingTest, UnreadableHeaderFileSkipsTheAreaSilently) {
  host.AddFile("AHEADER.TXT", "AH @F");
  host.AddFile("AFOOTER.TXT", "AF @F");
  AddGroup("Games");
  AddArea("Missing", 1).write_header = false;
  AddArea("Directory");
  AddArea("Empty").files.clear();
  Build();
  host.RemoveFile("FILES\\HDR\\FDB2.HDR");
  host.AddDirectory("FILES\\HDR\\FDB2.HDR");
  cursor.AreaTotals[0] = {4, 4096};

  EXPECT_EQ(ListArea(0), "");
  EXPECT_EQ(cursor.Area.CurrentAreaNumber, 1);
  EXPECT_EQ(cursor.Area.CurrentGroup, 0u);
  EXPECT_EQ(cursor.AreaTotals[0].Files, 0);
  EXPECT_EQ(ListArea(1), "");
  EXPECT_EQ(host.console_.transcript, "");
  // An empty header file still lists the area, without any file.
  EXPECT_EQ(ListArea(2), CrLfLines({"AH 0", "AF 0"}));
  EXPECT_EQ(New(), "");
  EXPECT_EQ(host.console_.transcript, "<progress Empty>");
}

TEST_F(AreaListingTest, DescriptionFileIsOpenedOnceOrTriedPerRecord) {
  for (bool descriptions : {true, false}) {
    AreaPlan& area = AddArea("Area");
    area.write_descriptions = descriptions;
    area.files = {OldFile("a"), OldFile("b"), OldFile("c")};
    area.files[1].description = "bee";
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

TEST_F(AreaListingTest, SpinnerRunsOnAcrossAreas) {
  AreaPlan& first = AddArea("First");
  first.files = {OldFile(), OldFile()};
  first.files[1].attributes = 0x20;  // moves the spinner all the same
  AddArea("Skipped").write_header = false;
  AddArea("Third").files = {OldFile(), OldFile(), OldFile()};
  Build();
  ListAll();
  EXPECT_EQ(host.console_.transcript,
            "<progress First><spin \\><spin |><progress Third><spin /><spin -><spin \\>");
  EXPECT_EQ(cursor.SpinnerStep, 1);
}

TEST_F(AreaListingTest, FailuresEndTheRunWithTheirNumber) {
  AddArea("Short").files = {OldFile("a"), OldFile("b")};
  AddArea("Area").files = {OldFile("a"), OldFile("b")};
  AddArea("Other").files = {OldFile("a")};
  Build();

  // A partial last record cannot be read whole.
  const std::string header = "FILES\\HDR\\FDB1.HDR";
  host.AddFile(header, host.FileBytes(header) + std::string(50, 'x'));
  const struct {
    std::size_t area;
    int code;
    const char* location;
  } ends[] = {{0, 100, "ReadHeader"}, {1, 101, "WriteList"}, {2, 162, "ReadDescription"}};
  host.FailListWrite("ALLFILES.LST", 10, 101);
  host.FailReads("FILES\\TXT\\FDB3.TXT", 162);
  for (const auto& expected : ends) {
    const testing::EarlyEnd end = testing::EarlyEndOf([&] { ListArea(expected.area); });
    EXPECT_EQ(end.Code, expected.code) << expected.location;
    EXPECT_EQ(end.Location, expected.location);
  }
}

}  // namespace
}  // namespace parvel
