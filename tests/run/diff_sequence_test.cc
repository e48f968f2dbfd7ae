// The preview on the in-memory host: after a run, what a change of the
// board makes it say, word for word, and its exit code; that it reads the
// entries and not the text around them; how it ends when the run it runs
// ends early; and beside the check.
#include "run/diff_sequence.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>

#include "core/records.h"
#include "host/dos_error.h"
#include "mkbbs/bbs_writer.h"
#include "run/check_sequence.h"
#include "run/run_sequence.h"
#include "support/fake_host.h"

namespace parvel {
namespace {

using testing::FakeHost;

mkbbs::FilePlan File(std::string name, std::int32_t size, mkbbs::DosDateTime date,
                     std::string description = "text") {
  mkbbs::FilePlan plan;
  plan.Name = std::move(name);
  plan.Size = size;
  plan.FileDate = date;
  plan.Description = std::move(description);
  return plan;
}

// Two areas; the run's date is 5 March 1996, so a file of March 1996 is new.
mkbbs::BbsPlan Board() {
  mkbbs::BbsPlan bbs;
  bbs.FileBasePath = "FILES\\";
  mkbbs::AreaPlan& first = bbs.Areas.emplace_back();
  first.Name = "Uploads";
  first.Files = {File("OLD.ZIP", 3000, {1995, 3, 1}), File("NEW.ZIP", 5000, {1996, 3, 1}),
                 File("README.TXT", 700, {1995, 3, 2}, "first\nsecond")};
  mkbbs::AreaPlan& second = bbs.Areas.emplace_back();
  second.Name = "Texts";
  // An empty line inside a description, as the one after it looks.
  second.Files = {File("README.TXT", 100, {1994, 1, 1}),
                  File("RULES.TXT", 200, {1994, 1, 2}, "rules\n\nmore rules")};
  return bbs;
}

void Put(FakeHost& host, const mkbbs::BbsPlan& bbs) {
  for (auto& [path, bytes] : mkbbs::BuildBbsFiles(bbs)) host.AddFile(path, bytes);
}

// The board listed by a run, as the preview then finds it.
class ListedBoard {
 public:
  // The board that `arrange` makes of Board().
  explicit ListedBoard(const std::function<void(mkbbs::BbsPlan&)>& arrange = {}) {
    if (arrange) arrange(bbs);
    host.AddFile("PARVEL.CFG", "SHOWUPLOADER YES\r\n");
    host.AddFile("AHEADER.TXT", "Area @N, listed @D\r\n");
    host.AddFile("AFOOTER.TXT", "@F files\r\n\r\n");
    Put(host, bbs);
    EXPECT_EQ(RunParvel(host, {.Quiet = true}), 0);
    host.Screen.Text.clear();
  }

  // The preview of the board as `change` leaves it: its exit code and report.
  int Diff(const std::function<void(mkbbs::BbsPlan&)>& change, const DiffChoices& choices = {}) {
    change(bbs);
    Put(host, bbs);
    before = host.Files();
    const int code = RunDiff(host, choices);
    EXPECT_EQ(host.Files(), before) << "the preview wrote";
    return code;
  }

  mkbbs::BbsPlan bbs = Board();
  FakeHost host;
  std::map<std::string, std::string> before;
};

TEST(DiffSequence, AnUnchangedBoardChangesNothing) {
  ListedBoard board;
  EXPECT_EQ(board.Diff([](mkbbs::BbsPlan&) {}), 0);
  EXPECT_EQ(board.host.Screen.Text,
            "ALLFILES.LST: nothing would change\n"
            "NEWFILES.LST: nothing would change\n");
  EXPECT_TRUE(board.host.Diagnostics.empty());
  EXPECT_TRUE(board.host.Screen.Closed);
}

// Each change of the board, one at a time, and the report's lines for it.
TEST(DiffSequence, NamesEachFileAddedRemovedOrChangedWithItsArea) {
  struct Case {
    const char* What;
    std::function<void(mkbbs::BbsPlan&)> Change;
    std::string Report;
  };
  const std::vector<Case> cases = {
      {"a file added to the second area",
       [](mkbbs::BbsPlan& b) {
         b.Areas[1].Files.push_back(File("GAME.ZIP", 10, {1990, 1, 1}));
       },
       "ALLFILES.LST: added GAME.ZIP in area 2 (Texts)\n"
       "ALLFILES.LST: 1 added, 0 removed, 0 changed\n"
       "NEWFILES.LST: nothing would change\n"},
      {"a new file added first",
       [](mkbbs::BbsPlan& b) {
         b.Areas[0].Files.insert(b.Areas[0].Files.begin(), File("UP.ZIP", 10, {1996, 3, 4}));
       },
       "ALLFILES.LST: added UP.ZIP in area 1 (Uploads)\n"
       "ALLFILES.LST: 1 added, 0 removed, 0 changed\n"
       "NEWFILES.LST: added UP.ZIP in area 1 (Uploads)\n"
       "NEWFILES.LST: 1 added, 0 removed, 0 changed\n"},
      {"the second area's README.TXT removed, not the first's",
       [](mkbbs::BbsPlan& b) { b.Areas[1].Files.erase(b.Areas[1].Files.begin()); },
       "ALLFILES.LST: removed README.TXT in area 2 (Texts)\n"
       "ALLFILES.LST: 0 added, 1 removed, 0 changed\n"
       "NEWFILES.LST: nothing would change\n"},
      {"the first area's README.TXT removed and the second's changed",
       [](mkbbs::BbsPlan& b) {
         b.Areas[0].Files.pop_back();
         b.Areas[1].Files[0].Size = 5000;
       },
       "ALLFILES.LST: removed README.TXT in area 1 (Uploads)\n"
       "ALLFILES.LST: changed README.TXT (size 1k to 5k) in area 2 (Texts)\n"
       "ALLFILES.LST: 0 added, 1 removed, 1 changed\n"
       "NEWFILES.LST: nothing would change\n"},
      {"the new file removed",
       [](mkbbs::BbsPlan& b) { b.Areas[0].Files.erase(b.Areas[0].Files.begin() + 1); },
       "ALLFILES.LST: removed NEW.ZIP in area 1 (Uploads)\n"
       "ALLFILES.LST: 0 added, 1 removed, 0 changed\n"
       "NEWFILES.LST: removed NEW.ZIP in area 1 (Uploads)\n"
       "NEWFILES.LST: 0 added, 1 removed, 0 changed\n"},
      {"the first file removed",
       [](mkbbs::BbsPlan& b) { b.Areas[0].Files.erase(b.Areas[0].Files.begin()); },
       "ALLFILES.LST: removed OLD.ZIP in area 1 (Uploads)\n"
       "ALLFILES.LST: 0 added, 1 removed, 0 changed\n"
       "NEWFILES.LST: nothing would change\n"},
      {"a size, a date and downloads",
       [](mkbbs::BbsPlan& b) {
         b.Areas[0].Files[0].Size = 9000;
         b.Areas[0].Files[0].FileDate = {1995, 4, 1};
         b.Areas[1].Files[1].TimesDownloaded = 3;
       },
       "ALLFILES.LST: changed OLD.ZIP (size 3k to 9k, date 1-3-95 to 1-4-95) in area 1 "
       "(Uploads)\n"
       "ALLFILES.LST: changed RULES.TXT (downloads 0 to 3) in area 2 (Texts)\n"
       "ALLFILES.LST: 0 added, 0 removed, 2 changed\n"
       "NEWFILES.LST: nothing would change\n"},
      {"a file no longer new, and one now new",
       [](mkbbs::BbsPlan& b) {
         b.Areas[0].Files[1].FileDate = {1995, 3, 1};
         b.Areas[1].Files[1].OtherDate = {1996, 3, 2};
       },
       "ALLFILES.LST: changed NEW.ZIP (date 1-3-96 to 1-3-95, no longer new) in area 1 "
       "(Uploads)\n"
       "ALLFILES.LST: changed RULES.TXT (now new) in area 2 (Texts)\n"
       "ALLFILES.LST: 0 added, 0 removed, 2 changed\n"
       // No file of the list in place stays to tell the area, the
       // all-files list does.
       "NEWFILES.LST: removed NEW.ZIP in area 1 (Uploads)\n"
       "NEWFILES.LST: added RULES.TXT in area 2 (Texts)\n"
       "NEWFILES.LST: 1 added, 1 removed, 0 changed\n"},
      {"a description's second line, an uploader and a cost",
       [](mkbbs::BbsPlan& b) {
         b.Areas[0].Files[2].Description = "first\nsecond, fixed";
         b.Areas[0].Files[1].Uploader = "Ann";
         b.Areas[1].DefaultCost = 2;
       },
       "ALLFILES.LST: changed NEW.ZIP (notes) in area 1 (Uploads)\n"
       "ALLFILES.LST: changed README.TXT (description) in area 1 (Uploads)\n"
       "ALLFILES.LST: changed README.TXT (notes) in area 2 (Texts)\n"
       "ALLFILES.LST: changed RULES.TXT (notes) in area 2 (Texts)\n"
       "ALLFILES.LST: 0 added, 0 removed, 4 changed\n"
       "NEWFILES.LST: changed NEW.ZIP (notes) in area 1 (Uploads)\n"
       "NEWFILES.LST: 0 added, 0 removed, 1 changed\n"},
      {"the last file's description of its area, before the area's footer",
       [](mkbbs::BbsPlan& b) { b.Areas[1].Files[1].Description = "other"; },
       "ALLFILES.LST: changed RULES.TXT (description) in area 2 (Texts)\n"
       "ALLFILES.LST: 0 added, 0 removed, 1 changed\n"
       "NEWFILES.LST: nothing would change\n"},
      {"a file renamed, all else the same",
       [](mkbbs::BbsPlan& b) { b.Areas[1].Files[1].Name = "RULES.DOC"; },
       "ALLFILES.LST: added RULES.DOC in area 2 (Texts)\n"
       "ALLFILES.LST: removed RULES.TXT in area 2 (Texts)\n"
       "ALLFILES.LST: 1 added, 1 removed, 0 changed\n"
       "NEWFILES.LST: nothing would change\n"},
      {"a file moved to the other area",
       [](mkbbs::BbsPlan& b) {
         b.Areas[1].Files.push_back(b.Areas[0].Files[0]);
         b.Areas[0].Files.erase(b.Areas[0].Files.begin());
       },
       "ALLFILES.LST: removed OLD.ZIP in area 1 (Uploads)\n"
       "ALLFILES.LST: added OLD.ZIP in area 2 (Texts)\n"
       "ALLFILES.LST: 1 added, 1 removed, 0 changed\n"
       "NEWFILES.LST: nothing would change\n"},
      {"a file moved to the front",
       [](mkbbs::BbsPlan& b) {
         b.Areas[0].Files.insert(b.Areas[0].Files.begin(), b.Areas[1].Files[1]);
         b.Areas[1].Files.pop_back();
       },
       "ALLFILES.LST: added RULES.TXT in area 1 (Uploads)\n"
       "ALLFILES.LST: removed RULES.TXT in area 2 (Texts)\n"
       "ALLFILES.LST: 1 added, 1 removed, 0 changed\n"
       "NEWFILES.LST: nothing would change\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ListedBoard board;
    EXPECT_EQ(board.Diff(c.Change), 20);
    EXPECT_EQ(board.host.Screen.Text, c.Report);
  }
}

// Of files that are the same in two areas, the one that goes is the one
// of its area.
TEST(DiffSequence, OfTwoEqualFilesTheOneOfItsAreaPairs) {
  for (const std::size_t removed : {0u, 1u}) {
    ListedBoard board([](mkbbs::BbsPlan& b) { b.Areas[1].Files[0] = b.Areas[0].Files[2]; });
    EXPECT_EQ(board.Diff([removed](mkbbs::BbsPlan& b) {
      auto& files = b.Areas[removed].Files;
      files.erase(files.begin() + (removed == 0 ? 2 : 0));
    }),
              20);
    EXPECT_EQ(board.host.Screen.Text, removed == 0
                                          ? "ALLFILES.LST: removed README.TXT in area 1 (Uploads)\n"
                                            "ALLFILES.LST: 0 added, 1 removed, 0 changed\n"
                                            "NEWFILES.LST: nothing would change\n"
                                          : "ALLFILES.LST: removed README.TXT in area 2 (Texts)\n"
                                            "ALLFILES.LST: 0 added, 1 removed, 0 changed\n"
                                            "NEWFILES.LST: nothing would change\n");
  }
}

// Of two files of one name in one area, the one equal to the run's pairs
// with it, and of two unequal ones the one after the last pair.
TEST(DiffSequence, OfTwoFilesOfOneNameInAnAreaTheRightOnePairs) {
  {
    ListedBoard board([](mkbbs::BbsPlan& b) {
      b.Areas[1].Files.push_back(File("README.TXT", 3000, {1994, 1, 1}));
    });
    EXPECT_EQ(
        board.Diff([](mkbbs::BbsPlan& b) { b.Areas[1].Files.erase(b.Areas[1].Files.begin()); }),
        20);
    EXPECT_EQ(board.host.Screen.Text,
              "ALLFILES.LST: removed README.TXT in area 2 (Texts)\n"
              "ALLFILES.LST: 0 added, 1 removed, 0 changed\n"
              "NEWFILES.LST: nothing would change\n");
  }
  {
    // (RULES.TXT without its empty line, which would look like the lines
    // between two areas.)
    ListedBoard board([](mkbbs::BbsPlan& b) {
      b.Areas[1].Files[0].Size = 3000;
      b.Areas[1].Files[1].Description = "rules";
      b.Areas[1].Files.push_back(File("README.TXT", 300, {1994, 1, 1}));
    });
    EXPECT_EQ(board.Diff([](mkbbs::BbsPlan& b) {
      b.Areas[1].Files.erase(b.Areas[1].Files.begin());
      b.Areas[1].Files[1].Size = 5000;
    }),
              20);
    EXPECT_EQ(board.host.Screen.Text,
              "ALLFILES.LST: changed README.TXT (size 1k to 5k) in area 2 (Texts)\n"
              "ALLFILES.LST: removed README.TXT in area 2 (Texts)\n"
              "ALLFILES.LST: 0 added, 1 removed, 1 changed\n"
              "NEWFILES.LST: nothing would change\n");
  }
}

// The only file of an area removed: the templates between the areas
// around it tell which, at the start, in the middle and at the end.
TEST(DiffSequence, ARemovedFileIsNamedWithItsAreaWhereItWasAlone) {
  const auto three_areas = [](mkbbs::BbsPlan& b) {
    b.Areas[0].Files = {File("FIRST.ZIP", 10, {1990, 1, 1})};
    b.Areas[1].Files = {File("SECOND.ZIP", 10, {1990, 1, 1})};
    mkbbs::AreaPlan& third = b.Areas.emplace_back();
    third.Name = "Games";
    third.Files = {File("THIRD.ZIP", 10, {1990, 1, 1})};
  };
  const std::vector<std::string> areas = {"1 (Uploads)", "2 (Texts)", "3 (Games)"};
  const std::vector<std::string> names = {"FIRST.ZIP", "SECOND.ZIP", "THIRD.ZIP"};
  for (std::size_t emptied = 0; emptied < 3; ++emptied) {
    SCOPED_TRACE(emptied);
    ListedBoard board(three_areas);
    EXPECT_EQ(board.Diff([emptied](mkbbs::BbsPlan& b) { b.Areas[emptied].Files.clear(); }), 20);
    EXPECT_EQ(board.host.Screen.Text, "ALLFILES.LST: removed " + names[emptied] + " in area " +
                                          areas[emptied] +
                                          "\n"
                                          "ALLFILES.LST: 0 added, 1 removed, 0 changed\n"
                                          "NEWFILES.LST: nothing would change\n");
  }
}

// Outputs that another run holds, memory that runs out and a break end the
// preview as they end a run.
TEST(DiffSequence, HeldOutputsMemoryAndBreaksEndItAsTheyEndARun) {
  ListedBoard held;
  held.host.LocksHeldElsewhere = true;
  EXPECT_EQ(RunDiff(held.host, {.WaitSeconds = 0}), 75);
  EXPECT_EQ(held.host.Screen.Text, "");
  EXPECT_EQ(held.host.Diagnostics.size(), 1u);
  EXPECT_TRUE(held.host.Screen.Closed);

  ListedBoard memory;
  memory.host.OnOpen("ALLFILES.LST", [] { throw std::bad_alloc(); });
  EXPECT_EQ(RunDiff(memory.host), dos::kOutOfMemory);
  ASSERT_EQ(memory.host.Diagnostics.size(), 1u);
  EXPECT_EQ(memory.host.Diagnostics[0], "out of memory (runtime error 203 at Allocate)");
  EXPECT_TRUE(memory.host.Screen.Closed);

  ListedBoard broken;
  broken.host.OnOpen("ALLFILES.LST", [&] { broken.host.BreakPending = true; });
  EXPECT_EQ(RunDiff(broken.host), 255);
  EXPECT_TRUE(broken.host.Screen.Closed);
}

// Names of twelve characters that differ in the last one only are two
// files.
TEST(DiffSequence, EveryCharacterOfANameCounts) {
  ListedBoard board([](mkbbs::BbsPlan& b) {
    b.Areas[1].Files = {File("TWELVECHAR.A", 100, {1994, 1, 1}),
                        File("TWELVECHAR.B", 200, {1994, 1, 1})};
  });
  EXPECT_EQ(board.Diff([](mkbbs::BbsPlan& b) {
    b.Areas[1].Files.erase(b.Areas[1].Files.begin());
    b.Areas[1].Files[0].Size = 5000;
  }),
            20);
  EXPECT_EQ(board.host.Screen.Text,
            "ALLFILES.LST: changed TWELVECHAR.B (size 1k to 5k) in area 2 (Texts)\n"
            "ALLFILES.LST: removed TWELVECHAR.A in area 2 (Texts)\n"
            "ALLFILES.LST: 0 added, 1 removed, 1 changed\n"
            "NEWFILES.LST: nothing would change\n");
}

// Whatever stands around the entries is no change: the templates' text, a
// date in a header, lines a sysop put in by hand.
TEST(DiffSequence, ComparesEntriesNotTheTextAroundThem) {
  ListedBoard board;
  std::string all = board.host.FileBytes("ALLFILES.LST");
  for (std::size_t at = all.find("listed "); at != std::string::npos;
       at = all.find("listed ", at + 1)) {
    all.replace(at, 7, "written on another day, ");
  }
  all.insert(0, "A line of the sysop's\r\n\r\n");
  board.host.AddFile("ALLFILES.LST", all);
  board.host.AddFile("HEADER.TXT", "A new run header\r\n");
  EXPECT_EQ(board.Diff([](mkbbs::BbsPlan&) {}), 0);
  EXPECT_EQ(board.host.Screen.Text,
            "ALLFILES.LST: nothing would change\n"
            "NEWFILES.LST: nothing would change\n");
}

// The bytes of a record stand in the lists as they are, a Ctrl-Z or a
// carriage return among them; in UTF-8 lists each line is read back to
// CP437; a list whose line ends lost their carriage returns reads the same.
TEST(DiffSequence, ReadsTheListsAsTheRunWritesThem) {
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "CP437");
    ListedBoard board([](mkbbs::BbsPlan& b) {
      b.Areas[0].Files[0].Name = "OLD\x1A\r.ZIP";
      b.Areas[0].Files[0].Uploader = "Jos\x82 \x1A";
      b.Areas[0].Files[1].Description = "caf\x82 \x01\xDB";
    });
    if (utf8) {
      board.host.AddFile("PARVEL.CFG", "SHOWUPLOADER YES\r\nCHARSET UTF-8\r\n");
      ASSERT_EQ(RunParvel(board.host, {.Quiet = true}), 0);
      ASSERT_NE(board.host.FileBytes("ALLFILES.LST").find("caf\xC3\xA9"), std::string::npos);
      board.host.Screen.Text.clear();
    }
    // Lines that go on from one read of the host to the next.
    board.host.ReadViewLimit = 7;
    EXPECT_EQ(board.Diff([](mkbbs::BbsPlan&) {}), 0);
    EXPECT_EQ(board.host.Screen.Text,
              "ALLFILES.LST: nothing would change\n"
              "NEWFILES.LST: nothing would change\n");
    std::string lines = board.host.FileBytes("ALLFILES.LST");
    for (std::size_t at = lines.find("\r\n"); at != std::string::npos;
         at = lines.find("\r\n", at)) {
      lines.erase(at, 1);
    }
    board.host.AddFile("ALLFILES.LST", lines);
    EXPECT_EQ(RunDiff(board.host, {.Quiet = true}), 0);
  }
}

// A list cut short by hand, its last line without a line end: that line
// is read all the same.
TEST(DiffSequence, TheLastLineOfAListNeedsNoLineEnd) {
  ListedBoard board;
  std::string all = board.host.FileBytes("ALLFILES.LST");
  all.resize(all.rfind("\r\nrules\r\n") + 7);
  board.host.AddFile("ALLFILES.LST", all);
  EXPECT_EQ(board.Diff([](mkbbs::BbsPlan&) {}), 0);
}

TEST(DiffSequence, AListNotThereYetIsWrittenWhole) {
  ListedBoard board;
  board.host.RemoveFile("NEWFILES.LST");
  EXPECT_EQ(board.Diff([](mkbbs::BbsPlan&) {}), 20);
  EXPECT_EQ(board.host.Screen.Text,
            "ALLFILES.LST: nothing would change\n"
            "NEWFILES.LST: not there yet; the next run writes it with 1 file\n");
  board.host.SetOpenError("ALLFILES.LST", dos::kAccessDenied);
  board.host.Screen.Text.clear();
  EXPECT_EQ(RunDiff(board.host), 20);
  EXPECT_EQ(board.host.Screen.Text.substr(0, board.host.Screen.Text.find('\n')),
            "ALLFILES.LST: cannot be read (error 5); the next run writes it with 5 files");
}

TEST(DiffSequence, QuietTellsByTheExitCodeAlone) {
  ListedBoard board;
  EXPECT_EQ(board.Diff([](mkbbs::BbsPlan& b) { b.Areas[0].Files.pop_back(); }, {.Quiet = true}),
            20);
  EXPECT_EQ(board.host.Screen.Text, "");
  EXPECT_EQ(RunDiff(board.host, {.Quiet = true}), 20);
}

// An early end is the run's: its exit code, its words on standard error,
// and no report.
TEST(DiffSequence, AnEarlyEndEndsItAsItEndsARun) {
  ListedBoard board;
  board.host.AddFile("PARVEL.CFG", "ALLFILES FILES.RA\r\n");
  EXPECT_EQ(board.Diff([](mkbbs::BbsPlan&) {}), 1);
  EXPECT_EQ(board.host.Screen.Text,
            "The next run would stop: Cannot write FILES.RA over .\\FILES.RA\n");
  ASSERT_EQ(board.host.Diagnostics.size(), 1u);
  EXPECT_TRUE(board.host.Waits.empty());

  // With --strict, a warning stops it as it stops the run.
  board.host.AddFile("PARVEL.CFG", "SECURTY 5\r\n");
  board.host.Screen.Text.clear();
  board.host.Diagnostics.clear();
  EXPECT_EQ(RunDiff(board.host, {.Strict = false}), 0);
  board.host.Screen.Text.clear();
  EXPECT_EQ(RunDiff(board.host, {.Strict = true}), 1);
  EXPECT_EQ(board.host.Screen.Text, "The next run would stop: Stopped by --strict\n");

  FakeHost failing;
  failing.AddFile("PARVEL.CFG", "");
  Put(failing, Board());
  ASSERT_EQ(RunParvel(failing, {.Quiet = true}), 0);
  failing.Screen.Text.clear();
  failing.FailReads("ALLFILES.LST", dos::kGeneralFailure);
  EXPECT_EQ(RunDiff(failing), dos::kGeneralFailure);
  EXPECT_EQ(failing.Screen.Text, "Runtime error 162 at ReadListInPlace.\n");
  ASSERT_EQ(failing.Diagnostics.size(), 1u);
}

// Beside the check: its report first, then the preview's; a line that
// needs attention makes it 1 whatever the preview finds.
TEST(DiffSequence, WithTheCheckAttentionWins) {
  ListedBoard board;
  Put(board.host, board.bbs);
  EXPECT_EQ(RunCheck(board.host, {.Diff = true}), 0);
  EXPECT_NE(board.host.Screen.Text.find("would hold 1 file, 5k\n"
                                        "ALLFILES.LST: nothing would change\n"
                                        "NEWFILES.LST: nothing would change\n"),
            std::string::npos)
      << board.host.Screen.Text;

  board.bbs.Areas[0].Files.pop_back();
  Put(board.host, board.bbs);
  board.host.Screen.Text.clear();
  EXPECT_EQ(RunCheck(board.host, {.Diff = true}), 20);
  EXPECT_NE(board.host.Screen.Text.find("ALLFILES.LST: removed README.TXT in area 1"),
            std::string::npos);

  board.host.AddFile("PARVEL.CFG", "SHOWUPLOADER YES\r\nSECURTY 5\r\n");
  board.host.Screen.Text.clear();
  EXPECT_EQ(RunCheck(board.host, {.Diff = true}), 1);
  EXPECT_NE(board.host.Screen.Text.find("ALLFILES.LST: removed README.TXT"), std::string::npos);
  EXPECT_EQ(RunCheck(board.host, {.Diff = false}), 1);
}

}  // namespace
}  // namespace parvel
