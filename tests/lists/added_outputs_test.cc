// The web page and the JSON document as the listing writes them, on the
// in-memory host: what is a file there, what is shown of it, and how they
// are written without holding the files in memory.
#include "lists/outputs.h"

#include <gtest/gtest.h>

#include "list_fixture.h"

namespace parvel {
namespace {

using mkbbs::FilePlan;

FilePlan File(std::string name, mkbbs::DosDateTime date, std::string description) {
  FilePlan file;
  file.Name = std::move(name);
  file.Size = 3000;
  file.FileDate = date;
  file.Uploader = "Ann Archer";
  file.Description = std::move(description);
  return file;
}

class AddedOutputsTest : public testing::ListFixture {
 protected:
  AddedOutputsTest() {
    settings.HtmlFilesPath = "FILES.HTML";
    settings.JsonFilesPath = "FILES.JSON";
  }
  // Lists every area into the lists and both outputs, and commits them.
  void ListEverything() {
    Build();
    lists = PlanOutputs(settings);
    CreateOutputs(host, Input(), {2026, 12, 22}, lists);
    ListEveryArea(host, Input(), cursor, lists);
    FinishOutputs(lists);
    for (Output& output : lists.Planned) {
      ASSERT_EQ(output.File->Flush(), 0);
      ASSERT_EQ(output.File->Commit(), 0);
    }
    page = host.FileBytes("FILES.HTML");
    json = host.FileBytes("FILES.JSON");
  }
  static int Count(const std::string& text, std::string_view what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
      ++count;
    }
    return count;
  }

  std::string page;
  std::string json;
};

// A record without a name is no file line, so it is no file in either
// output, and its description lines are nobody's; a record the lists never
// show is not there at all.
TEST_F(AddedOutputsTest, OnlyTheFileLinesOfTheListsAreFiles) {
  cutoff = {1996, 3, 1};
  mkbbs::AreaPlan& area = AddArea("Utilities");
  area.Files = {File("ONE.ZIP", {1996, 3, 2}, "first\r\n"),
                File("", {1996, 3, 2}, "orphan\r\nand its second line"),
                File("GONE.ZIP", {1996, 3, 2}, "never"), File("TWO.ZIP", {1995, 1, 1}, "")};
  area.Files[2].Attributes = 0x20;
  ListEverything();
  EXPECT_EQ(Count(json, "\"name\":\"ONE.ZIP\""), 1);
  EXPECT_EQ(Count(json, "\"name\":\"TWO.ZIP\""), 1);
  EXPECT_EQ(Count(json, "\"name\":"), 3);  // the area and its two files
  EXPECT_EQ(json.find("orphan"), std::string::npos);
  EXPECT_EQ(json.find("GONE"), std::string::npos);
  EXPECT_NE(json.find("\"description\":[\"first\",\"\"]}"), std::string::npos) << json;
  EXPECT_NE(json.find("\"totals\":{\"files\":2,\"bytes\":6000,\"new_files\":1,\"new_bytes\":3000}}"),
            std::string::npos)
      << json;
  EXPECT_EQ(Count(page, "<tr class=\"file"), 2);
  EXPECT_EQ(Count(page, "<tr class=\"file new\">"), 1);
  EXPECT_EQ(page.find("orphan"), std::string::npos);
  // The lists themselves still show the orphan's description.
  EXPECT_NE(All().find("orphan"), std::string::npos);
}

// What the lists hide stays hidden: an ignored uploader, a group that no
// listed area belongs to; a stamp that is no date is no date.
TEST_F(AddedOutputsTest, WhatTheListsHideStaysHidden) {
  AddGroup("Open");
  AddGroup("Sysop Only");
  mkbbs::AreaPlan& area = AddArea("Open Area", 1);
  area.Files = {File("ANN.ZIP", {1996, 2, 29, 23, 59, 58}, "a"), File("BOB.ZIP", {1980, 0, 0}, "b"),
                File("FEB.ZIP", {1997, 2, 29}, "c")};
  area.Files[1].Uploader = "Bob Baker";
  InsertIgnored(settings.IgnoreList, "BOB BAKER");
  ListEverything();
  EXPECT_NE(json.find("\"name\":\"ANN.ZIP\",\"size\":3000,\"date\":\"1996-02-29T23:59:58\""),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"uploader\":\"Ann Archer\""), std::string::npos);
  EXPECT_EQ(json.find("Bob Baker"), std::string::npos);
  EXPECT_EQ(page.find("Bob Baker"), std::string::npos);
  EXPECT_NE(json.find("\"name\":\"BOB.ZIP\",\"size\":3000,\"date\":null"), std::string::npos);
  EXPECT_NE(json.find("\"name\":\"FEB.ZIP\",\"size\":3000,\"date\":null"), std::string::npos);
  EXPECT_EQ(Count(page, "<time datetime=\"1996-02-29T23:59:58\">1996-02-29</time>"), 1);
  EXPECT_EQ(Count(page, "<td class=\"date\"><time"), 1);
  EXPECT_NE(json.find("\"groups\":[{\"number\":1,\"name\":\"Open\"}]"), std::string::npos) << json;
  EXPECT_EQ(json.find("Sysop Only"), std::string::npos);
  EXPECT_EQ(page.find("Sysop Only"), std::string::npos);
}

// The table of contents stands before the sections and counts them; the
// sections went through the scratch file while the areas were listed.
TEST_F(AddedOutputsTest, TheContentsComeFirstWithTheCountsOfEachArea) {
  cutoff = {1996, 3, 1};
  AddArea("First").Files = {File("A.ZIP", {1996, 3, 2}, "x"), File("B.ZIP", {1995, 3, 2}, "y")};
  AddArea("Empty");
  AddArea("Third").Files = {File("C.ZIP", {1995, 3, 2}, "z")};
  host.KeepOperationLog = true;
  ListEverything();
  const std::size_t contents = page.find("<nav");
  const std::size_t first_section = page.find("<section id=\"area-1\"");
  ASSERT_NE(contents, std::string::npos);
  EXPECT_LT(contents, first_section);
  EXPECT_LT(first_section, page.find("<section id=\"area-2\""));
  EXPECT_NE(page.find("<tr class=\"has-new\"><td><a href=\"#area-1\"><span class=\"number\">1"
                      "</span> First</a></td><td></td><td class=\"number\">2</td>"
                      "<td class=\"number\">1</td></tr>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<tr><td><a href=\"#area-3\">"), std::string::npos);
  EXPECT_NE(page.find("<p class=\"empty\">No files.</p>"), std::string::npos);
  EXPECT_NE(page.find("3 files, 9k in 3 areas; 1 new file, 3k in 1 area."), std::string::npos);
  int scratch_writes = 0;
  for (const testing::OperationNote& note : host.OperationLog) {
    if (note.Operation == testing::FileOperation::WriteScratch) ++scratch_writes;
  }
  EXPECT_GT(scratch_writes, 10);
}

// A description of many lines goes out as it comes: no line of the document
// grows beyond what one file's line of the list can take, many times over.
TEST_F(AddedOutputsTest, LongDescriptionsAreWrittenAsTheyCome) {
  std::string description;
  for (int line = 0; line < 2000; ++line) description += std::string(200, 'd') + "\n";
  AddArea("Long").Files = {File("LONG.ZIP", {1995, 1, 1}, description)};
  ListEverything();
  std::size_t longest = 0;
  for (std::size_t start = 0; start < json.size();) {
    const std::size_t end = json.find("\r\n", start);
    longest = std::max(longest, end - start);
    start = end + 2;
  }
  EXPECT_LT(longest, 70u * 1024);
  EXPECT_EQ(Count(json, std::string(200, 'd')), 2000);
  EXPECT_EQ(Count(page, std::string(200, 'd')), 2000);
}

}  // namespace
}  // namespace parvel
