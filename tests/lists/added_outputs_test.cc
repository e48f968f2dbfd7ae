// The web page, the JSON document and its lines as the listing writes them, on the
// in-memory host: what is a file there, what is shown of it, and how they
// are written without holding the files in memory.
#include <gtest/gtest.h>

#include "list_fixture.h"
#include "lists/outputs.h"

namespace parvel {
namespace {

using mkbbs::FilePlan;

FilePlan File(std::string name, mkbbs::DosDateTime date, std::string description) {
  FilePlan file;
  file.Name = std::move(name);
  file.Size = 3000;
  file.FileDate = date;
  file.OtherDate = date;
  file.Uploader = "Ann Archer";
  file.Description = std::move(description);
  return file;
}

class AddedOutputsTest : public testing::ListFixture {
 protected:
  AddedOutputsTest() {
    settings.HtmlFilesPath = "FILES.HTML";
    settings.JsonFilesPath = "FILES.JSON";
    settings.JsonLinesPath = "FILES.JSONL";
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
    lines = host.FileBytes("FILES.JSONL");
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
  std::string lines;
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
  area.Files[1].Size = 500000;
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
  // The page's totals count its rows: the area's, the contents' and the
  // footer's.
  EXPECT_NE(page.find("<p class=\"area-totals\">2 files, 6k \xC2\xB7 1 new</p>"), std::string::npos)
      << page;
  EXPECT_NE(page.find("</a></td><td></td><td class=\"number\">2</td><td class=\"number\">1</td>"),
            std::string::npos);
  EXPECT_NE(page.find("<th scope=\"row\">All areas</th><td></td><td class=\"number\">2</td>"
                      "<td class=\"number\">1</td>"),
            std::string::npos);
  EXPECT_NE(page.find("<p class=\"totals\">2 files, 6k in 1 area; 1 new file, 3k in 1 area.</p>"),
            std::string::npos);
  // The lists themselves still show the orphan's description.
  EXPECT_NE(All().find("orphan"), std::string::npos);
}

// Each line is a file of the document, byte for byte, with its area in
// front: the areas with a group and without, the files of an area after a
// passed-over one, a name whose CR and byte 0 show as the page shows them;
// a record without a name is no line. Lines end in
// LF alone, and no string holds a line's end.
TEST_F(AddedOutputsTest, EachLineIsAFileOfTheDocumentWithItsArea) {
  AddGroup("Open \"Q&A\"");
  AddArea("Grouped", 1).Files = {File(std::string("A\rX\0.ZIP", 8), {1995, 1, 1}, "x"),
                                 File("", {1995, 1, 1}, "orphan"),
                                 File("TWO.ZIP", {1995, 1, 1}, "\nz")};
  AddArea("Lost").Files = {File("LOST.ZIP", {1995, 1, 1}, "gone")};
  bbs.Areas.back().WriteHeader = false;
  AddArea("Plain").Files = {File("THREE.ZIP", {1995, 1, 1}, "")};
  bbs.Areas.back().Files[0].Size = 0;  // a size, if none
  ListEverything();
  const std::string grouped =
      R"({"area":{"number":1,"name":"Grouped","group":{"number":1,"name":"Open \"Q\u0026A\""}},)";
  const std::string plain = R"({"area":{"number":3,"name":"Plain","group":null},)";
  const std::string shown_name = "\"name\":\"A\xE2\x99\xAAX\xEF\xBF\xBD.ZIP\"";
  const std::string expected_area[] = {grouped, grouped, plain};
  const std::string expected_name[] = {shown_name, "\"name\":\"TWO.ZIP\"",
                                       "\"name\":\"THREE.ZIP\",\"size\":0"};
  ASSERT_TRUE(lines.ends_with("}\n")) << lines;
  EXPECT_EQ(lines.find('\r'), std::string::npos);
  std::size_t count = 0;
  for (std::size_t start = 0; start < lines.size(); ++count) {
    const std::size_t end = lines.find('\n', start);
    const std::string line = lines.substr(start, end - start);
    start = end + 1;
    ASSERT_LT(count, std::size(expected_area)) << lines;
    ASSERT_TRUE(line.starts_with(expected_area[count])) << line;
    const std::string file = "{" + line.substr(expected_area[count].size());
    EXPECT_TRUE(file.starts_with("{" + expected_name[count] + ",")) << file;
    EXPECT_EQ(Count(json, file + "\r\n"), 1) << file << "\n" << json;
  }
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(lines.find("orphan"), std::string::npos);
  EXPECT_EQ(lines.find("LOST"), std::string::npos);
  EXPECT_NE(page.find("A\xE2\x99\xAAX\xEF\xBF\xBD.ZIP"), std::string::npos);
}

// A run without a file writes an empty file of lines: no line of the run,
// no area without files.
TEST_F(AddedOutputsTest, NoFilesAreNoLines) {
  AddArea("Empty");
  ListEverything();
  EXPECT_TRUE(host.OrdinaryFileExists("FILES.JSONL"));
  EXPECT_EQ(lines, "");
}

// What the lists hide stays hidden: an ignored uploader, a group that no
// listed area belongs to; a stamp that is no date is no date, and a size
// that no file can have is no size.
TEST_F(AddedOutputsTest, WhatTheListsHideStaysHidden) {
  AddGroup("Open");
  AddGroup("Sysop Only");
  mkbbs::AreaPlan& area = AddArea("Open Area", 1);
  area.Files = {File("ANN.ZIP", {1996, 2, 29, 23, 59, 58}, "a"), File("BOB.ZIP", {1980, 0, 0}, "b"),
                File("FEB.ZIP", {1997, 2, 29}, "c"), File("NEG.ZIP", {1995, 1, 1}, "d")};
  area.Files[0].OtherDate = {1997, 2, 29};
  area.Files[1].Uploader = "Bob Baker";
  area.Files[2].OtherDate = {2000, 2, 29, 10, 20, 30};
  area.Files[3].Size = -5000;
  InsertIgnored(settings.IgnoreList, "BOB BAKER");
  ListEverything();
  EXPECT_NE(json.find("\"name\":\"ANN.ZIP\",\"size\":3000,\"date\":\"1996-02-29T23:59:58\","
                      "\"other_date\":null,"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"uploader\":\"Ann Archer\""), std::string::npos);
  EXPECT_EQ(json.find("Bob Baker"), std::string::npos);
  EXPECT_EQ(page.find("Bob Baker"), std::string::npos);
  EXPECT_NE(json.find("\"name\":\"BOB.ZIP\",\"size\":3000,\"date\":null,\"other_date\":null,"),
            std::string::npos);
  EXPECT_NE(json.find("\"name\":\"FEB.ZIP\",\"size\":3000,\"date\":null,"
                      "\"other_date\":\"2000-02-29T10:20:30\","),
            std::string::npos);
  // The lists show the size as it is, and so does the page beside them; the
  // document has none for it, and its totals add the sizes it shows.
  EXPECT_NE(json.find("\"name\":\"NEG.ZIP\",\"size\":null,\"date\":\"1995-01-01T00:00:00\""),
            std::string::npos);
  EXPECT_NE(json.find("\"totals\":{\"files\":4,\"bytes\":9000,"), std::string::npos);
  EXPECT_NE(page.find("<data value=\"-5000\" title=\"-5000 bytes\">-3k</data>"), std::string::npos);
  EXPECT_NE(All().find("NEG.ZIP        -3k"), std::string::npos);
  EXPECT_EQ(Count(page, "<time datetime=\"1996-02-29T23:59:58\">1996-02-29 23:59</time>"), 1);
  EXPECT_EQ(Count(page, "<td class=\"date\"><time"), 2);  // ANN.ZIP and NEG.ZIP
  EXPECT_NE(json.find("\"groups\":[{\"number\":1,\"name\":\"Open\"}]"), std::string::npos) << json;
  EXPECT_EQ(json.find("Sysop Only"), std::string::npos);
  EXPECT_EQ(page.find("Sysop Only"), std::string::npos);
}

// Each file is new by its date, its other stamp or both; the document says
// which, and the page shows the other stamp where the date it shows did not
// make the file new. The run states the rule, the view its flags in order.
TEST_F(AddedOutputsTest, EachOutputSaysWhichStampMadeAFileNew) {
  cutoff = {2026, 11, 22};
  settings.Caller.RequiredFlags = {0x01, 0x02, 0x80, 0x81};
  struct Case {
    const char* Name;
    mkbbs::DosDateTime Date, Other;
    const char* Json;  // the document from "date" to "new_by"
    const char* Page;  // what the page's date cell shows after the date
  };
  const Case cases[] = {
      {"DATE.ZIP",
       {2026, 11, 22},
       {2026, 11, 21, 23, 59, 58},
       R"("date":"2026-11-22T00:00:00","other_date":"2026-11-21T23:59:58",)",
       "new</span></td>"},
      {"OTHER.ZIP",
       {2025, 6, 1, 10, 30},
       {2026, 12, 15, 19, 2},
       R"("date":"2025-06-01T10:30:00","other_date":"2026-12-15T19:02:00",)",
       "new</span><span class=\"by\">by its other date "
       "<time datetime=\"2026-12-15T19:02:00\">2026-12-15 19:02</time></span></td>"},
      {"BOTH.ZIP",
       {2026, 12, 1},
       {2026, 12, 2},
       R"("date":"2026-12-01T00:00:00",)",
       "new</span></td>"},
      {"OLD.ZIP", {2026, 11, 21}, {1999, 1, 1}, R"("date":"2026-11-21T00:00:00",)", "</time></td>"},
      // An other stamp past the cutoff that is no date: new by it all the same.
      {"BADOTHER.ZIP",
       {2025, 1, 1},
       {2026, 13, 1},
       R"("other_date":null,)",
       "new</span><span class=\"by\">by its other date \xE2\x80\x94</span></td>"},
      {"ZERO.ZIP",
       {1980, 0, 0},
       {1980, 0, 0},
       R"("date":null,"other_date":null,)",
       "\xE2\x80\x94</td>"},
  };
  const char* const new_by[] = {
      R"("new":true,"new_by":"date",)",       R"("new":true,"new_by":"other_date",)",
      R"("new":true,"new_by":"both",)",       R"("new":false,"new_by":null,)",
      R"("new":true,"new_by":"other_date",)", R"("new":false,"new_by":null,)"};
  mkbbs::AreaPlan& area = AddArea("Stamps");
  for (const Case& c : cases) {
    area.Files.push_back(File(c.Name, c.Date, "d"));
    area.Files.back().OtherDate = c.Other;
  }
  ListEverything();
  EXPECT_NE(
      json.find(R"("cutoff":"2026-11-22","new_rule":"date_or_other_date_on_or_after_cutoff",)"),
      std::string::npos)
      << json;
  EXPECT_NE(json.find(R"("flags":{"A":"X-------","B":"-X------","C":"-------X","D":"X------X"})"),
            std::string::npos);
  EXPECT_NE(page.find("new: a file whose date or other date is "
                      "<time datetime=\"2026-11-22\">2026-11-22</time> or later</p>"),
            std::string::npos)
      << page;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string name = std::string("\"name\":\"") + cases[i].Name + "\"";
    const std::size_t at = json.find(name);
    ASSERT_NE(at, std::string::npos) << name;
    const std::string file = json.substr(at, json.find('\n', at) - at);
    EXPECT_NE(file.find(cases[i].Json), std::string::npos) << file;
    EXPECT_NE(file.find(new_by[i]), std::string::npos) << file;
    const std::size_t row = page.find(std::string(">") + cases[i].Name + "<");
    ASSERT_NE(row, std::string::npos) << cases[i].Name;
    const std::size_t cell = page.find("<td class=\"date\">", row);
    const std::string shown = page.substr(cell, page.find("</td>", cell) + 5 - cell);
    EXPECT_TRUE(shown.ends_with(cases[i].Page)) << shown;
  }
  EXPECT_EQ(Count(page, "<span class=\"by\">"), 2);
  EXPECT_EQ(Count(json, "\"new\":true"), 4);
  EXPECT_NE(page.find("6 files, 18k in 1 area; 4 new files, 12k in 1 area."), std::string::npos);
}

// A cutoff before the first day a stamp can hold is the stamp 0: every
// file is new, one whose stamps were never set too, and there is no first
// day to name.
TEST_F(AddedOutputsTest, ACutoffBeforeEveryStampMakesEveryFileNew) {
  cutoff = {1980, 0, 0};
  AddArea("All New").Files = {File("ZERO.ZIP", {1980, 0, 0}, "never dated"),
                              File("OLD.ZIP", {1980, 1, 1}, "the first day")};
  ListEverything();
  ASSERT_EQ(cutoff_stamp, 0u);
  EXPECT_NE(json.find(R"("cutoff":null,"new_rule":"every_file",)"), std::string::npos) << json;
  EXPECT_EQ(Count(json, R"("new":true,"new_by":"both",)"), 2);
  EXPECT_NE(page.find("listed on <time datetime=\"2026-12-22\">2026-12-22</time> \xC2\xB7 "
                      "every file is new</p>"),
            std::string::npos)
      << page;
  EXPECT_EQ(Count(page, "<tr class=\"file new\">"), 2);
  EXPECT_EQ(page.find("class=\"by\""), std::string::npos);
  EXPECT_NE(New().find("ZERO.ZIP"), std::string::npos);
}

// A file without description lines has the description []: its
// description file missing, or its description a single empty line; an
// empty line that other lines follow is a line, once.
TEST_F(AddedOutputsTest, AFileWithoutDescriptionLinesHasAnEmptyDescription) {
  AddArea("Blank").Files = {
      File("EMPTY.ZIP", {1995, 1, 1}, ""), File("LINES.ZIP", {1995, 1, 1}, "\n"),
      File("LAST.ZIP", {1995, 1, 1}, "\nlast"), File("MORE.ZIP", {1995, 1, 1}, "\nsecond\nthird")};
  mkbbs::AreaPlan& missing = AddArea("No Descriptions");
  missing.Files = {File("NONE.ZIP", {1995, 1, 1}, "lost")};
  missing.WriteDescriptions = false;
  ListEverything();
  EXPECT_NE(json.find(R"("name":"EMPTY.ZIP")"), std::string::npos);
  EXPECT_EQ(Count(json, R"("description":[]})"), 2) << json;
  EXPECT_NE(json.find(R"("name":"NONE.ZIP")"), std::string::npos);
  EXPECT_NE(json.find(R"("description":["",""]})"), std::string::npos);
  EXPECT_NE(json.find(R"("description":["","last"]})"), std::string::npos);
  EXPECT_NE(json.find(R"("description":["","second","third"]})"), std::string::npos);
  EXPECT_EQ(Count(page, "<td class=\"description\"></td>"), 2);
}

// The table of contents stands before the sections and counts them. A page
// that can put bytes back in their place writes its sections once, after a
// room for the table that a comment pads out; one that cannot (a device)
// sends them through a scratch file, and is the same page but for that
// comment. The room is that of the widest table: areas of the longest
// names and groups that list nothing still fit.
TEST_F(AddedOutputsTest, TheContentsComeFirstWithTheCountsOfEachArea) {
  cutoff = {1996, 3, 1};
  AddArea("First").Files = {File("A.ZIP", {1996, 3, 2}, "x"), File("B.ZIP", {1995, 3, 2}, "y")};
  AddArea("Empty");
  AddArea("Third").Files = {File("C.ZIP", {1995, 3, 2}, "z")};
  AddArea(std::string(40, '&')).Files = {File("D.ZIP", {1996, 3, 2}, "w")};
  // Enough areas that the table goes into its room in several pieces.
  for (int area = 5; area <= 700; ++area) AddArea("Area " + std::to_string(area));
  std::string pages[2];
  for (const bool can_rewrite : {true, false}) {
    SCOPED_TRACE(can_rewrite);
    // The same base listed anew.
    loaded = {};
    cursor = {};
    lists = {};
    host.OperationLog.clear();
    host.ListsCanRewrite = can_rewrite;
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
    EXPECT_NE(page.find("<tr><td><a href=\"#area-3\"><span class=\"number\">3</span> Third</a>"),
              std::string::npos);
    EXPECT_NE(page.find("<p class=\"empty\">No files.</p>"), std::string::npos);
    EXPECT_NE(page.find("4 files, 12k in 700 areas; 2 new files, 6k in 2 areas."),
              std::string::npos)
        << page;
    int scratch_writes = 0;
    for (const testing::OperationNote& note : host.OperationLog) {
      if (note.Operation == testing::FileOperation::WriteScratch) ++scratch_writes;
    }
    if (can_rewrite) {
      EXPECT_EQ(scratch_writes, 0);
      // The room's padding: one comment, right after the table.
      const std::size_t padding = page.find("</nav>\r\n<!--");
      ASSERT_NE(padding, std::string::npos) << page;
      const std::size_t end = page.find("-->\r\n", padding) + 5;
      EXPECT_EQ(page.find_first_not_of(' ', padding + 12), end - 5);
      page.erase(padding + 8, end - padding - 8);
    } else {
      EXPECT_GT(scratch_writes, 10);
    }
    pages[can_rewrite] = page;
  }
  EXPECT_EQ(pages[true], pages[false]);
}

// A description of many lines goes out as it comes: no line of the document
// grows beyond what one file's line of the list can take, many times over.
// A record without a name before it, as long, leaves nothing behind.
TEST_F(AddedOutputsTest, LongDescriptionsAreWrittenAsTheyCome) {
  std::string description;
  for (int line = 0; line < 2000; ++line) description += std::string(200, 'd') + "\n";
  std::string orphan;
  for (int line = 0; line < 2000; ++line) orphan += std::string(200, 'o') + "\n";
  AddArea("Long").Files = {File("", {1995, 1, 1}, orphan),
                           File("LONG.ZIP", {1995, 1, 1}, description)};
  host.KeepOperationLog = true;
  ListEverything();
  std::size_t longest = 0;
  for (std::size_t start = 0; start < json.size();) {
    const std::size_t end = json.find("\r\n", start);
    longest = std::max(longest, end - start);
    start = end + 2;
  }
  EXPECT_LT(longest, 70u * 1024);
  EXPECT_EQ(Count(json, std::string(200, 'd')), 2000);
  // A line of JSON Lines is the whole file however long, written in
  // pieces as it comes.
  EXPECT_EQ(Count(lines, "\n"), 1);
  EXPECT_TRUE(lines.ends_with("]}\n"));
  EXPECT_EQ(Count(lines, std::string(200, 'd')), 2000);
  EXPECT_EQ(lines.find(std::string(200, 'o')), std::string::npos);
  EXPECT_EQ(json.find(std::string(200, 'o')), std::string::npos);
  int line_writes = 0;
  for (const testing::OperationNote& note : host.OperationLog) {
    if (note.Operation == testing::FileOperation::WriteLine && note.Key == "FILES.JSONL") {
      ++line_writes;
    }
  }
  EXPECT_GE(line_writes, 6);
  EXPECT_EQ(Count(page, std::string(200, 'd')), 2000);
}

}  // namespace
}  // namespace parvel
