// The check's report on the in-memory host, word for word: what needs
// attention, the paths, each area's verdict, what the lists would hold; and
// how the check ends when the run it runs ends early.
#include "run/check_sequence.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "host/dos_error.h"
#include "mkbbs/bbs_writer.h"
#include "support/fake_host.h"

namespace parvel {
namespace {

using testing::FakeHost;

// Two groups, an area of each, an area of high security and a record
// beyond the header of none; files old and new, one without a name.
void AddBbs(FakeHost& host) {
  mkbbs::BbsPlan bbs;
  bbs.FileBasePath = "FILES\\";
  bbs.Groups = {mkbbs::GroupPlan{"Open", 0, {}, {}}, mkbbs::GroupPlan{"Staff", 50, {}, {}}};
  auto file = [](std::string name, std::int32_t size, mkbbs::DosDateTime date) {
    mkbbs::FilePlan plan;
    plan.Name = std::move(name);
    plan.Size = size;
    plan.FileDate = date;
    plan.Description = "text";
    return plan;
  };
  mkbbs::AreaPlan& open = bbs.Areas.emplace_back();
  open.Name = "Open Area";
  open.Group = 1;
  open.Files = {file("OLD.ZIP", 3000, {1995, 3, 1}), file("NEW.ZIP", 5000, {1996, 3, 1}),
                file("", 700, {1996, 3, 2})};
  mkbbs::AreaPlan& staff = bbs.Areas.emplace_back();
  staff.Name = "Staff Area";
  staff.Group = 2;
  staff.Files = {file("STAFF.ZIP", 1, {1996, 3, 1})};
  mkbbs::AreaPlan& empty = bbs.Areas.emplace_back();
  empty.Name = "Empty Area";
  empty.Files = {file("ONE.ZIP", 1024, {1990, 1, 1})};
  for (auto& [path, bytes] : mkbbs::BuildBbsFiles(bbs)) host.AddFile(path, bytes);
  host.RemoveFile("FILES\\HDR\\FDB3.HDR");
  host.AddFile("ALLFILES.LST", "earlier all\r\n");
  host.AddFile("NEWFILES.LST", "earlier new\r\n");
}

TEST(CheckSequence, ReportsWhatTheRunDecidesAndWritesNothing) {
  FakeHost host;
  AddBbs(host);
  host.AddFile("PARVEL.CFG",
               "CHARSET UTF-8\r\nHTMLFILES P.HTM\r\nJSONLINES F.JSL\r\nDAYSBACK 30\r\n");
  const auto before = host.Files();
  EXPECT_EQ(RunCheck(host), 0);
  EXPECT_EQ(host.Screen.Text,
            "BBS home: RA is not set\n"
            "CONFIG.RA: .\\CONFIG.RA (/fake/CONFIG.RA)\n"
            "FGROUPS.RA: .\\FGROUPS.RA (/fake/FGROUPS.RA)\n"
            "FILES.RA: .\\FILES.RA (/fake/FILES.RA)\n"
            "File base: FILES\\ (/fake/FILES\\)\n"
            "All-files list: ALLFILES.LST (/fake/ALLFILES.LST)\n"
            "New-files list: NEWFILES.LST (/fake/NEWFILES.LST)\n"
            "Web page: P.HTM (/fake/P.HTM)\n"
            "JSON Lines: F.JSL (/fake/F.JSL)\n"
            "Character set: UTF-8 (the lists, the settings file and the templates)\n"
            "Area 1 Open Area: selected: 2 files, 1 new; @F counts 3 records, 1 without a name\n"
            "Area 2 Staff Area: passed over: the security 50 of its group is above SECURITY 10\n"
            "Area 3 Empty Area: passed over: it has no header file\n"
            "The all-files list would hold 2 files, 8k; @F counts 3 records, 1 without a name\n"
            "The new-files list would hold 1 file, 5k\n");
  EXPECT_EQ(host.Files(), before);
  EXPECT_TRUE(host.Diagnostics.empty());
  EXPECT_TRUE(host.Waits.empty());
  EXPECT_TRUE(host.Screen.Closed);
}

// The check runs the run's steps: where the run would stop, it says so and
// what it decided until then, and the warnings the run would give come first.
TEST(CheckSequence, AStoppedRunIsAttentionAndNoListWouldBeWritten) {
  FakeHost host;
  AddBbs(host);
  host.AddFile("PARVEL.CFG", "SECURTY 5\r\nALLFILES FILES.RA\r\n");
  host.SetOpenError("FILES\\HDR\\FDB1.HDR", dos::kAccessDenied);
  EXPECT_EQ(RunCheck(host), 1);
  const std::string& text = host.Screen.Text;
  EXPECT_EQ(text.substr(0, text.find("BBS home")),
            "PARVEL.CFG:1: unknown keyword SECURTY\n"
            "FILES.RA: refused: it is the same file as .\\FILES.RA (/fake/FILES.RA), which the run "
            "reads or writes; nothing was written\n");
  const std::string end =
      "Area 1 Open Area: selected\n"
      "Area 2 Staff Area: passed over: the security 50 of its group is above "
      "SECURITY 10\n"
      "Area 3 Empty Area: selected\n"
      "No list would be written: Cannot write FILES.RA over .\\FILES.RA\n";
  ASSERT_GE(text.size(), end.size());
  EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

// A run-time error ends the check with its number, after what was decided
// until then; with -q only the sysop's words are written, on standard error.
TEST(CheckSequence, ARunTimeErrorEndsTheCheckWithItsNumber) {
  for (bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "quiet" : "on the console");
    FakeHost host;
    AddBbs(host);
    host.FailReads("FILES\\TXT\\FDB1.TXT", dos::kGeneralFailure);
    EXPECT_EQ(RunCheck(host, {quiet}), dos::kGeneralFailure);
    const std::string line = "Runtime error 162 at ReadDescription.\n";
    const std::string& text = host.Screen.Text;
    if (quiet) {
      EXPECT_EQ(text, "");
    } else {
      ASSERT_GE(text.size(), line.size());
      EXPECT_EQ(text.substr(text.size() - line.size()), line);
      EXPECT_NE(text.find("Area 2 Staff Area: passed over"), std::string::npos);
      EXPECT_EQ(text.find("would hold"), std::string::npos);
    }
    ASSERT_EQ(host.Diagnostics.size(), 1u);
    EXPECT_NE(host.Diagnostics[0].find("(runtime error 162 at ReadDescription)"),
              std::string::npos);
  }
}

TEST(CheckSequence, QuietWritesOnlyTheAttentionLinesOnStandardError) {
  FakeHost host;
  AddBbs(host);
  host.AddFile("PARVEL.CFG", "SECURTY 5\r\n");
  EXPECT_EQ(RunCheck(host, {true}), 1);
  EXPECT_EQ(host.Screen.Text, "");
  EXPECT_EQ(host.Diagnostics, std::vector<std::string>{"PARVEL.CFG:1: unknown keyword SECURTY"});
}

TEST(CheckSequence, MemoryAndBreaksEndItAsTheyEndARun) {
  FakeHost memory;
  AddBbs(memory);
  memory.OnOpen("FILES.RA", [] { throw std::bad_alloc(); });
  EXPECT_EQ(RunCheck(memory), dos::kOutOfMemory);
  ASSERT_EQ(memory.Diagnostics.size(), 1u);
  EXPECT_EQ(memory.Diagnostics[0], "out of memory (runtime error 203 at Allocate)");
  EXPECT_TRUE(memory.Screen.Closed);

  FakeHost broken;
  AddBbs(broken);
  broken.OnOpen("FILES.RA", [&] { broken.BreakPending = true; });
  EXPECT_EQ(RunCheck(broken), 255);
  EXPECT_TRUE(broken.Screen.Closed);
}

}  // namespace
}  // namespace parvel
