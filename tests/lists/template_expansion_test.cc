/*
 * Checks how the "@" codes of a template line are replaced by values of the run, then how whole
 * templates are copied to the lists. The fixture builds a BBS of two groups and one area and sets
 * cursor and settings by hand; tests alter these, then expand single lines or copy template files
 * held by the FakeHost. Much of the expected text follows from codes being expanded from the right
 * end of a line to the left, with the line kept to 255 characters.
 */
#include "lists/template_expansion.h"

#include <gtest/gtest.h>

#include "list_fixture.h"

namespace parvel {
namespace {

using testing::CrLfLines;

class ExpandTemplateTest : public testing::ListFixture {
 protected:
  ExpandTemplateTest() {
    bbs.BbsName = "The Harbour";
    bbs.SysopName = "Ann Keeper";
    AddGroup("Archives");
    AddGroup("Games");
    AddArea("Utilities", 2);
    // Groups and area must be in the plan by now, since Build encodes them into the loaded data; a
    // later change to bbs would not reach an expansion.
    Build();
    // The number 7 differs from the entry index 0, and group 1 from the 2 in the area's record, so
    // a code reading the wrong one shows: "@#" must give 7 and "@$" 2.
    cursor.Area.CurrentAreaNumber = 7;
    cursor.Area.CurrentGroup = 1;
    today_text = "03/05/96";
    settings.ListText = "All of it";
    settings.NewText = "Fresh";
    cursor.AreaTotals[0] = {12, 3456789};
  }

  std::string Expand(std::string line, ListKind kind = ListKind::AllFiles,
                     TemplateScope scope = TemplateScope::Area) {
    ExpandTemplate(Input(), cursor, line, kind, scope);
    return line;
  }
};

// Numbers are padded on the left, texts on the right, and a width too small cuts nothing. An "@"
// is dropped along with a character that is no code, so "@X12" leaves "12". "@@B" first becomes
// "@The Harbour", which then loses "@T"; "@F@#" becomes "@F7", a count 7 columns wide. A width
// keeps its low eight bits: 300 gives 44 columns and 2147483647 gives 255, but 2147483648 counts
// as no width.
TEST_F(ExpandTemplateTest, CodesWidthsAndStrayCharacters) {
  const struct {
    std::string Line, Expected;
  } cases[] = {
      {"@#3 @a12|@F5 files @K6k", "  7 Utilities   |   12 files   3376k"},
      {"Total: @F", "Total: 12"},
      {"Total: @F5", "Total:    12"},
      {"@X12", "12"},
      {"@X007", "007"},
      {"@X", ""},
      {"a @ b", "a b"},
      {"@512", "12"},
      {"end@", "end"},
      {"@@", ""},
      {"@", ""},
      {"", ""},
      {"@@B", "he Harbour"},
      {"@A3", "Utilities"},
      {"@#5", "    7"},
      {"@#300", std::string(43, ' ') + "7"},
      {"@F007", "     12"},
      {"@#0000000000000000000000000000003", "  7"},
      {"@#2147483647", std::string(254, ' ') + "7"},
      {"@#2147483648", "7"},
      {"@#99999999999999999999999999999999", "7"},
      {"@F@#", "     12"},
      {"@b|@s|@d|@l|@$|@g", "The Harbour|Ann Keeper|03/05/96|All of it|2|Games"},
      {"[@G8]", "[Games   ]"},
      {"@B13.", "The Harbour  ."},
  };
  for (const auto& c : cases) EXPECT_EQ(Expand(c.Line), c.Expected) << c.Line;
}

TEST_F(ExpandTemplateTest, InsertedTextIsNeverScannedForCodes) {
  // Only an "@" right before an inserted text reads its first character, and
  // only in upper case, since the inserted text is not upper-cased.
  const struct {
    std::string Caption, Line, Expected;
  } cases[] = {
      {"Files @B here", "@L", "Files @B here"},
      {"Fine", "@@L", "12ine"},
      {"fine", "@@L", "ine"},
      {"@", "@L@L", "@@"},
  };
  // "@@L" with "Fine" becomes "@Fine", whose "@F" is the file count 12; with "fine" the "@f" is no
  // code and is dropped.
  for (const auto& c : cases) {
    settings.ListText = c.Caption;
    EXPECT_EQ(Expand(c.Line), c.Expected) << c.Caption << " " << c.Line;
  }
}

TEST_F(ExpandTemplateTest, GrowthBeyond255CutsTheEnd) {
  std::string name = "Utilities" + std::string(191, ' ');
  // The right-hand code is expanded first; the left one pushes it out.
  EXPECT_EQ(Expand("@A200@A200"), (name + name).substr(0, 255));
  EXPECT_EQ(Expand("@A250xyz"), "Utilities" + std::string(241, ' ') + "xyz");
  // 254 columns and 3 letters make 257, so the last two are cut; the 253 above fit whole.
  EXPECT_EQ(Expand("@A254xyz").size(), 255u);
  // A line that starts out long keeps its first 255 characters.
  EXPECT_EQ(Expand(std::string(300, 'x')), std::string(255, 'x'));
}

TEST_F(ExpandTemplateTest, NoGroupGivesAnEmptyNameButTheNumberStays) {
  // Groups count from 1 and there are two, so 0 and 3 both name none.
  for (std::uint16_t group : {0, 3}) {
    cursor.Area.CurrentArea.Bytes[offsets::kAreaGroup] = static_cast<unsigned char>(group);
    EXPECT_EQ(Expand("[@G][@G4][@$]"), "[][    ][" + std::to_string(group) + "]");
  }
}

TEST_F(ExpandTemplateTest, NoAreaEntryGivesAnEmptyAreaName) {
  // The name is reached through the entry index, not the record still in hand; the width pads even
  // an empty name.
  cursor.Area.CurrentAreaEntry.reset();
  EXPECT_EQ(Expand("[@A3]"), "[   ]");
}

// The kind picks the totals' index, the caption and the area count; the scope picks area or run
// totals. Kilobytes round up: 1025 bytes give 2.
TEST_F(ExpandTemplateTest, SelectorsChooseTotalsCountsAndCaption) {
  cursor.AreaTotals[0] = {12, 3456789};
  cursor.AreaTotals[1] = {3, 2048};
  cursor.RunTotals[0] = {40, 10240};
  cursor.RunTotals[1] = {5, 1025};
  cursor.NewAreaCount = 4;
  // Bytes beyond 32 bits are never wrapped.
  const struct {
    ListKind Kind;
    TemplateScope Scope;
    std::string Expected;
  } cases[] = {
      {ListKind::AllFiles, TemplateScope::Area, "12 3376 1 All of it"},
      {ListKind::NewFiles, TemplateScope::Area, "3 2 4 Fresh"},
      {ListKind::AllFiles, TemplateScope::Run, "40 10 1 All of it"},
      {ListKind::NewFiles, TemplateScope::Run, "5 2 4 Fresh"},
  };
  for (const auto& c : cases) EXPECT_EQ(Expand("@F @K @N @L", c.Kind, c.Scope), c.Expected);
  // Cut to 32 bits, this would be 705032704 bytes and show as 688509.
  cursor.RunTotals[0].Bytes = 5'000'000'000;
  EXPECT_EQ(Expand("@K", ListKind::AllFiles, TemplateScope::Run), "4882813");
}

TEST_F(ExpandTemplateTest, CopyTemplateReadsDosTextAndPassesBytesUnchanged) {
  // CR, LF and the pair each end a line, an empty line is kept, and 0x1A ends the text, though the
  // unfinished line before it still counts.
  host.AddFile("AHEADER.TXT", "one @#\r\ntwo\rthree\n\xB3\xC4 caf\x82\r\n\r\nlast@#2\x1Agone\r\n");
  CopyArea("AHEADER.TXT");
  EXPECT_EQ(All(), CrLfLines({"one 7", "two", "three", "\xB3\xC4 caf\x82", "", "last 7"}));
  EXPECT_EQ(New(), "");
}

TEST_F(ExpandTemplateTest, CopyRunTemplateExpandsEachLineForEachList) {
  cursor.RunTotals[0] = {40, 0};
  cursor.RunTotals[1] = {5, 0};
  host.AddFile("HEADER.TXT", "@L: @F files\r\nplain");
  CopyRun("HEADER.TXT");
  EXPECT_EQ(All(), CrLfLines({"All of it: 40 files", "plain"}));
  EXPECT_EQ(New(), CrLfLines({"Fresh: 5 files", "plain"}));
}

// A template in UTF-8 that is read as CP437, where no CHARSET line names a
// character set, gives one warning at its first such line, however often it
// is read; its bytes go to the lists as they are.
TEST_F(ExpandTemplateTest, Utf8TemplateReadAsCp437IsWarnedOfOnce) {
  const std::string note =
      " is UTF-8 text, which reads as CP437; write CHARSET UTF-8 to read it as UTF-8, "
      "or CHARSET CP437 if CP437 is meant";
  host.AddFile("HEADER.TXT", "plain\r\ncaf\xC3\xA9\r\n\xE2\x95\x94\xE2\x95\x90\r\n");
  host.AddFile("AHEADER.TXT", "\xC9\xCD\xBB caf\x82\r\n\xE2\x94\x80\r\n");
  CopyRun("HEADER.TXT");
  CopyArea("AHEADER.TXT");
  CopyArea("AHEADER.TXT");
  EXPECT_EQ(host.Diagnostics,
            (std::vector<std::string>{"warning: HEADER.TXT:2: the line" + note,
                                      "warning: AHEADER.TXT:2: the line" + note}));
  EXPECT_EQ(New(), CrLfLines({"plain", "caf\xC3\xA9", "\xE2\x95\x94\xE2\x95\x90"}));

  // CP437 written out, or the templates read as UTF-8, even where the CP437
  // bytes of the line ("\xC3\xA9") happen to be UTF-8: nothing to warn of.
  for (const auto& [charset, written] :
       {std::pair{TextCharset::Cp437, true}, std::pair{TextCharset::Utf8, false}}) {
    testing::FakeHost quiet;
    quiet.AddFile("HEADER.TXT", charset == TextCharset::Utf8 ? "\xE2\x94\x9C\xE2\x8C\x90\r\n"
                                                             : "caf\xC3\xA9\r\n");
    settings.Charset = charset;
    settings.CharsetWritten = written;
    CopyRunTemplate(quiet, Input(), cursor, lists, "HEADER.TXT", RunTemplatePlace::Header);
    EXPECT_EQ(quiet.Diagnostics, std::vector<std::string>{});
  }
}

TEST_F(ExpandTemplateTest, MissingTemplateWritesNothing) {
  host.AddDirectory("FOOTER.TXT");  // a directory cannot be opened either
  CopyRun("HEADER.TXT");
  CopyRun("FOOTER.TXT");
  CopyArea("AFOOTER.TXT");
  EXPECT_EQ(All(), "");
  EXPECT_EQ(New(), "");
  EXPECT_EQ(host.Screen.Transcript, "");
}

TEST_F(ExpandTemplateTest, ReadAndWriteFailuresEndTheRun) {
  host.AddFile("HEADER.TXT", "a\r\nb\r\n");
  // Each line goes to the all files list first, so "b" is already there when the second write to
  // the other list fails.
  host.FailListWrite("NEWFILES.LST", 2, 101);
  const testing::EarlyEnd end = testing::EarlyEndOf([&] { CopyRun("HEADER.TXT"); });
  EXPECT_EQ(end.Code, 101);
  EXPECT_EQ(end.Location, "WriteList");
  EXPECT_EQ(All(), CrLfLines({"a", "b"}));

  host.AddFile("AFOOTER.TXT", "x\r\n");
  // Unlike a template that cannot be opened, one that fails while being read ends the run.
  host.FailReads("AFOOTER.TXT", 162);
  EXPECT_EQ(testing::EndCodeOf([&] { CopyArea("AFOOTER.TXT"); }), 162);
}

}  // namespace
}  // namespace parvel
