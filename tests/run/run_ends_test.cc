// How a whole run ends when something goes wrong after the lists exist, on
// the in-memory host.
#include <gtest/gtest.h>

#include <algorithm>
#include <new>

#include "mkbbs/bbs_writer.h"
#include "run/run_sequence.h"
#include "support/fake_host.h"

namespace parvel {
namespace {

using testing::FakeHost;

// A BBS of two areas with a file each, and the lists of an earlier run.
void AddBbs(FakeHost& host) {
  mkbbs::BbsPlan bbs;
  bbs.FileBasePath = "FILES\\";
  for (const char* name : {"First", "Second"}) {
    mkbbs::AreaPlan& area = bbs.Areas.emplace_back();
    area.Name = name;
    mkbbs::FilePlan& file = area.Files.emplace_back();
    file.Name = "A.ZIP";
    file.Size = 1;
    file.FileDate = {1995, 3, 1};  // a year before the fake host's today
    file.Description = "text";
  }
  for (auto& [path, bytes] : mkbbs::BuildBbsFiles(bbs)) host.AddFile(path, bytes);
  host.AddFile("ALLFILES.LST", "earlier all\r\n");
  host.AddFile("NEWFILES.LST", "earlier new\r\n");
}

void ExpectEarlierLists(const FakeHost& host) {
  EXPECT_EQ(host.FileBytes("ALLFILES.LST"), "earlier all\r\n");
  EXPECT_EQ(host.FileBytes("NEWFILES.LST"), "earlier new\r\n");
}

TEST(RunEnds, CompleteRunReplacesBothLists) {
  FakeHost host;
  AddBbs(host);
  EXPECT_EQ(RunParvel(host), 0);
  EXPECT_EQ(host.FileBytes("ALLFILES.LST"),
            "A.ZIP           1k   1-3-95   [000]\r\ntext\r\n\r\n"
            "A.ZIP           1k   1-3-95   [000]\r\ntext\r\n\r\n");
  EXPECT_EQ(host.FileBytes("NEWFILES.LST"), "");
  EXPECT_EQ(host.Screen.Text.substr(host.Screen.Text.size() - 2), "\n\n");
}

TEST(RunEnds, KeyboardBreakEndsWith255AndKeepsTheEarlierLists) {
  FakeHost host;
  AddBbs(host);
  host.OnOpen("FILES\\HDR\\FDB2.HDR", [&] { host.BreakPending = true; });
  EXPECT_EQ(RunParvel(host), 255);
  ExpectEarlierLists(host);
  const std::string& text = host.Screen.Text;
  EXPECT_EQ(text.substr(text.size() - 3), "^C\n");
  EXPECT_TRUE(host.Screen.Closed);
}

TEST(RunEnds, ExhaustedMemoryIsRunTimeError203) {
  FakeHost host;
  AddBbs(host);
  host.OnOpen("FILES.RA", [] { throw std::bad_alloc(); });
  EXPECT_EQ(RunParvel(host), 203);
  ExpectEarlierLists(host);
  EXPECT_NE(host.Screen.Text.find("\nRuntime error 203 at "), std::string::npos);
}

TEST(RunEnds, FailedFlushOfEitherListKeepsBothEarlierLists) {
  for (const char* list : {"ALLFILES.LST", "NEWFILES.LST"}) {
    FakeHost host;
    AddBbs(host);
    host.FailListFlush(list, 101);
    EXPECT_EQ(RunParvel(host), 101) << list;
    ExpectEarlierLists(host);
  }
}

// The commit is where the lists take the place of the earlier ones: a
// failure of either commit is the run's end, not a success.
TEST(RunEnds, FailedCommitOfEitherListEndsTheRunWithItsNumber) {
  for (const char* list : {"ALLFILES.LST", "NEWFILES.LST"}) {
    FakeHost host;
    AddBbs(host);
    host.FailCommit(list, 5);
    EXPECT_EQ(RunParvel(host), 5) << list;
    EXPECT_NE(host.Screen.Text.find("Runtime error 005 at CloseList."), std::string::npos) << list;
    EXPECT_EQ(host.FileBytes("NEWFILES.LST"), "earlier new\r\n") << list;
    // The earlier all-files list is back, so nothing is mixed.
    EXPECT_EQ(host.FileBytes("ALLFILES.LST"), "earlier all\r\n") << list;
    for (const std::string& line : host.Diagnostics) {
      EXPECT_EQ(line.find("mixed"), std::string::npos) << line;
    }
  }
}

// Once every output is in place, what fails of the commit's end decides
// between a warning and 74: the earlier file's second name that cannot be
// removed is only a warning (the outputs are in place and confirmed); a
// directory that the disk does not confirm ends with 74 and says so. The
// console ends as for a complete run either way.
TEST(RunEnds, WhatFailsOnceTheListsAreInPlaceIsAWarningOr74) {
  // The directory of both lists is synced with the first.
  const struct {
    const char* List;
    bool Sync;
    int Code;
    std::string Said;
  } cases[] = {
      {"NEWFILES.LST", false, 0,
       "warning: /fake/NEWFILES.LST: error 162 while the earlier file's second name was "
       "removed; the outputs are in place, and the next run removes it"},
      {"ALLFILES.LST", true, 74,
       "the new outputs were put in place, but the disk did not confirm them "
       "(/fake/ALLFILES.LST: error 162); after a crash the earlier ones may be back: "
       "run again"},
  };
  FakeHost clean;
  AddBbs(clean);
  ASSERT_EQ(RunParvel(clean), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    FakeHost host;
    AddBbs(host);
    host.FailSettle(c.List, c.Sync, 162);
    EXPECT_EQ(RunParvel(host), c.Code);
    EXPECT_EQ(host.Diagnostics, std::vector<std::string>{c.Said});
    EXPECT_EQ(host.Files(), clean.Files());
    EXPECT_EQ(host.Screen.Transcript, clean.Screen.Transcript);
  }
}

// A failed commit whose earlier files cannot all be put back leaves the
// outputs mixed: 74, the run-time error on the console, and standard error
// names what failed, what could not be put back and what each path holds.
TEST(RunEnds, ACommitThatCannotBeUndoneEndsWith74AndSaysWhatIsMixed) {
  FakeHost host;
  AddBbs(host);
  host.AddFile("PARVEL.CFG", "HTMLFILES P.HTM\r\n");
  host.FailCommit("P.HTM", 101);
  host.FailRestore("ALLFILES.LST", 5);
  EXPECT_EQ(RunParvel(host), 74);
  EXPECT_NE(host.Screen.Text.find("Runtime error 101 at CloseList."), std::string::npos);
  ASSERT_EQ(host.Diagnostics.size(), 2u);
  EXPECT_EQ(host.Diagnostics[1],
            "the outputs are mixed: /fake/P.HTM could not be put in place (error 101), and "
            "ALLFILES.LST could not be put back as it was (/fake/ALLFILES.LST: error 5); "
            "ALLFILES.LST is new, NEWFILES.LST and P.HTM are the earlier ones; run again");
  EXPECT_NE(host.FileBytes("ALLFILES.LST"), "earlier all\r\n");
  EXPECT_EQ(host.FileBytes("NEWFILES.LST"), "earlier new\r\n");
}

// A commit that fails half way (the earlier list moved aside, the new one
// not in) is undone like the commits before it; where even that fails, its
// path is empty, and the run says so and ends with 74.
TEST(RunEnds, ACommitThatFailsHalfWayIsUndoneToo) {
  for (bool undone : {true, false}) {
    SCOPED_TRACE(undone);
    FakeHost host;
    AddBbs(host);
    host.FailCommitHalfWay("NEWFILES.LST", 162);
    if (!undone) host.FailRestore("NEWFILES.LST", 5);
    EXPECT_EQ(RunParvel(host), undone ? 162 : 74);
    EXPECT_EQ(host.FileBytes("ALLFILES.LST"), "earlier all\r\n");
    if (undone) {
      ExpectEarlierLists(host);
      continue;
    }
    EXPECT_FALSE(host.HasFile("NEWFILES.LST"));
    EXPECT_EQ(host.Diagnostics.back(),
              "the outputs are mixed: /fake/NEWFILES.LST could not be put in place (error 162), "
              "and NEWFILES.LST could not be put back as it was (/fake/NEWFILES.LST: error 5); "
              "NEWFILES.LST is missing, ALLFILES.LST is the earlier one; run again");
  }
}

// What the creation of a list says of it (a file system that keeps no
// permission bits) is a warning of the run, which --strict stops on.
TEST(RunEnds, WhatTheCreationOfAListSaysIsAWarning) {
  for (bool strict : {false, true}) {
    FakeHost host;
    AddBbs(host);
    host.WarnOnCreate("NEWFILES.LST", "NEWFILES.LST: no permission bits");
    EXPECT_EQ(RunParvel(host, {strict}), strict ? 1 : 0);
    EXPECT_EQ(host.Diagnostics.front(), "warning: NEWFILES.LST: no permission bits");
  }
}

// The commit syncs each directory that holds an output once, after every
// output is in place.
TEST(RunEnds, CommitSyncsEachDirectoryOnce) {
  const struct {
    std::string Settings;
    std::vector<std::string> Synced;
  } cases[] = {
      {"", {""}},
      {"HTMLFILES WEB\\P.HTM\r\n", {"", "WEB"}},
      {"HTMLFILES WEB\\P.HTM\r\nJSONFILES WEB\\D.JSN\r\n", {"", "WEB"}},
      {"NEWFILES WEB\\N.LST\r\nHTMLFILES P.HTM\r\n", {"", "WEB"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Settings);
    FakeHost host;
    AddBbs(host);
    host.AddFile("PARVEL.CFG", c.Settings);
    host.AddDirectory("WEB");
    EXPECT_EQ(RunParvel(host), 0);
    EXPECT_EQ(host.SyncedDirectories, c.Synced);
  }
}

TEST(RunEnds, FailedListWriteEndsTheRunWithItsNumber) {
  FakeHost host;
  AddBbs(host);
  host.FailListWrite("NEWFILES.LST", 1, 5);
  host.AddFile("HEADER.TXT", "header\r\n");
  EXPECT_EQ(RunParvel(host), 5);
  ExpectEarlierLists(host);
  EXPECT_NE(host.Screen.Text.find("Runtime error 005 at WriteList."), std::string::npos);
}

// Where the page cannot put its table of contents in its place (a device),
// its body goes in after the table as a copy of the scratch file, step by
// step: a read of that file that fails ends the run
// as its own failure, a write of the page as the page's, and a break that
// arrives during a step ends it before the next; every earlier file kept.
TEST(RunEnds, TheCopyOfThePagesBodyEndsOnAFailureOfItsReadOrWriteOrABreak) {
  FakeHost clean;
  AddBbs(clean);
  clean.ListsCanRewrite = false;
  clean.AddFile("PARVEL.CFG", "HTMLFILES P.HTM\r\n");
  clean.KeepOperationLog = true;
  ASSERT_EQ(RunParvel(clean), 0);
  int read = 0;  // the copy's read of the scratch file, then its write of the page
  while (read < static_cast<int>(clean.OperationLog.size()) &&
         clean.OperationLog[read].Operation != testing::FileOperation::ReadScratch) {
    ++read;
  }
  ASSERT_LT(read + 1, static_cast<int>(clean.OperationLog.size()));
  ASSERT_EQ(clean.OperationLog[read + 1].Key, "P.HTM");
  const struct {
    int Nth;
    int Error;
    const char* Said;
  } cases[] = {
      {read + 1, 5, "Runtime error 005 at ReadScratch."},
      {read + 2, 101, "Runtime error 101 at WriteOutput."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Said);
    FakeHost host;
    AddBbs(host);
    host.ListsCanRewrite = false;
    host.AddFile("PARVEL.CFG", "HTMLFILES P.HTM\r\n");
    host.FailOperation(c.Nth, c.Error);
    EXPECT_EQ(RunParvel(host), c.Error);
    EXPECT_NE(host.Screen.Text.find(c.Said), std::string::npos) << host.Screen.Text;
    ExpectEarlierLists(host);
    EXPECT_FALSE(host.HasFile("P.HTM"));
  }

  // A body of more than one step, and a break during the first.
  const auto big = [](FakeHost& host) {
    mkbbs::BbsPlan bbs;
    bbs.FileBasePath = "FILES\\";
    mkbbs::AreaPlan& area = bbs.Areas.emplace_back();
    area.Name = "Big";
    for (int n = 0; n < 1500; ++n) {
      mkbbs::FilePlan& file = area.Files.emplace_back();
      file.Name = "F" + std::to_string(n) + ".ZIP";
      for (int line = 0; line < 10; ++line) file.Description += std::string(90, 'd') + "\r\n";
    }
    for (auto& [path, bytes] : mkbbs::BuildBbsFiles(bbs)) host.AddFile(path, bytes);
    host.AddFile("PARVEL.CFG", "HTMLFILES P.HTM\r\n");
    host.ListsCanRewrite = false;
    host.KeepOperationLog = true;
  };
  const auto steps = [](const FakeHost& host) {
    return std::count_if(host.OperationLog.begin(), host.OperationLog.end(),
                         [](const testing::OperationNote& note) {
                           return note.Operation == testing::FileOperation::ReadScratch;
                         });
  };
  FakeHost whole;
  big(whole);
  ASSERT_EQ(RunParvel(whole), 0);
  ASSERT_GE(steps(whole), 2);
  FakeHost broken;
  big(broken);
  for (std::size_t nth = 0; nth < whole.OperationLog.size(); ++nth) {
    if (whole.OperationLog[nth].Operation != testing::FileOperation::ReadScratch) continue;
    broken.BreakAtOperation(static_cast<int>(nth + 1));
    break;
  }
  EXPECT_EQ(RunParvel(broken), 255);
  EXPECT_EQ(steps(broken), 1);
  EXPECT_FALSE(broken.HasFile("P.HTM"));
}

// On a terminal an area's progress is a row without a line end.
TEST(RunEnds, RunTimeErrorStandsOnALineOfItsOwn) {
  FakeHost host;
  AddBbs(host);
  host.OnOpen("FILES\\HDR\\FDB1.HDR", [&] { host.Screen.Write("Processing   First"); });
  host.FailListWrite("ALLFILES.LST", 1, 101);
  EXPECT_EQ(RunParvel(host), 101);
  const std::string& text = host.Screen.Text;
  const std::string expected = "Processing   First\nRuntime error 101 at WriteList.\n";
  EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
  EXPECT_TRUE(host.Waits.empty());
}

TEST(RunEnds, FatalStopsComeBeforeAnyListIsCreated) {
  for (const char* missing : {"FGROUPS.RA", "FILES.RA"}) {
    FakeHost host;
    AddBbs(host);
    host.RemoveFile(missing);
    EXPECT_EQ(RunParvel(host), 1) << missing;
    EXPECT_EQ(host.OpenCount("ALLFILES.LST"), 0) << missing;
    EXPECT_EQ(host.OpenCount("NEWFILES.LST"), 0) << missing;
    ExpectEarlierLists(host);
    const std::string& text = host.Screen.Text;
    EXPECT_EQ(text.substr(text.size() - 12 - std::string(missing).size()),
              std::string("Cannot find ") + missing);
  }
  FakeHost host;
  AddBbs(host);
  host.SetOpenError("CONFIG.RA", 5);
  EXPECT_EQ(RunParvel(host), 1);
  EXPECT_NE(host.Screen.Text.find("Cannot access .\\CONFIG.RA"), std::string::npos);
}

// The early checks come in one order: the file base, then the refusal of
// every output in the table's order (against the inputs, then the outputs
// before it), then the creation, where an empty path fails; a board with
// two faults shows the first. None of them reads an area.
TEST(RunEnds, EarlyChecksComeInTheirOrder) {
  const struct {
    std::string Settings;
    bool FileBaseGone;
    int Code;
    std::string End;
  } cases[] = {
      {"ALLFILES FILES.RA\r\n", true, 1, "Cannot find FILES\\HDR\\"},
      {"NEWFILES\r\nALLFILES FILES.RA\r\n", false, 1, "Cannot write FILES.RA over .\\FILES.RA"},
      {"HTMLFILES NEWFILES.LST\r\nNEWFILES ALLFILES.LST\r\n", false, 1,
       "Cannot write ALLFILES.LST over ALLFILES.LST"},
      {"JSONFILES X.HTM\r\nHTMLFILES X.HTM\r\n", false, 1, "Cannot write X.HTM over X.HTM"},
      {"JSONLINES X.JSN\r\nJSONFILES X.JSN\r\n", false, 1, "Cannot write X.JSN over X.JSN"},
      {"JSONLINES FILES.RA\r\n", false, 1, "Cannot write FILES.RA over .\\FILES.RA"},
      {"HTMLFILES PARVEL.CFG\r\nNEWFILES\r\n", false, 1, "Cannot write PARVEL.CFG over PARVEL.CFG"},
      // An archive is refused as a list is: over an input, over a list,
      // over the other archive, and before the outputs after it.
      {"ALLFILESZIP HEADER.TXT\r\n", false, 1, "Cannot write HEADER.TXT over HEADER.TXT"},
      {"NEWFILESZIP ALLFILES.LST\r\n", false, 1, "Cannot write ALLFILES.LST over ALLFILES.LST"},
      {"NEWFILESZIP A.ZIP\r\nALLFILESZIP A.ZIP\r\n", false, 1, "Cannot write A.ZIP over A.ZIP"},
      {"HTMLFILES A.GZ\r\nNEWFILESZIP A.GZ\r\n", false, 1, "Cannot write A.GZ over A.GZ"},
      {"ALLFILESZIP A.ZIP\r\nNEWFILES\r\n", false, 2, "Runtime error 002 at CreateList.\n"},
      {"NEWFILES\r\n", false, 2, "Runtime error 002 at CreateList.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Settings);
    FakeHost host;
    AddBbs(host);
    host.AddFile("PARVEL.CFG", c.Settings);
    if (c.FileBaseGone) {
      for (const char* header : {"FILES\\HDR\\FDB1.HDR", "FILES\\HDR\\FDB2.HDR"}) {
        host.RemoveFile(header);
      }
    }
    EXPECT_EQ(RunParvel(host), c.Code);
    const std::string& text = host.Screen.Text;
    ASSERT_GE(text.size(), c.End.size());
    EXPECT_EQ(text.substr(text.size() - c.End.size()), c.End);
    EXPECT_EQ(host.OpenCount("FILES\\HDR\\FDB1.HDR"), 0);
    ExpectEarlierLists(host);
  }
}

// An added output whose path is blank is not planned at all; the lists
// always are, even with an empty path (which then fails at its creation).
TEST(RunEnds, BlankPathsAskForNoAddedOutput) {
  const struct {
    std::string Settings;
    std::vector<std::string> Written;
  } cases[] = {
      {"", {"ALLFILES.LST", "NEWFILES.LST"}},
      {"HTMLFILES   \r\nJSONFILES\r\n", {"ALLFILES.LST", "NEWFILES.LST"}},
      {"HTMLFILES P.HTM\r\n", {"ALLFILES.LST", "NEWFILES.LST", "P.HTM"}},
      {"JSONFILES D.JSN\r\nHTMLFILES P.HTM\r\n",
       {"ALLFILES.LST", "NEWFILES.LST", "P.HTM", "D.JSN"}},
      {"JSONLINES L.JSN\r\nJSONFILES \r\n", {"ALLFILES.LST", "NEWFILES.LST", "L.JSN"}},
      {"HTMLFILES P.HTM\r\nNEWFILESZIP N.GZ\r\nALLFILESZIP \r\n",
       {"ALLFILES.LST", "NEWFILES.LST", "N.GZ", "P.HTM"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Settings);
    FakeHost host;
    AddBbs(host);
    host.AddFile("PARVEL.CFG", c.Settings);
    host.KeepOperationLog = true;
    EXPECT_EQ(RunParvel(host), 0);
    std::vector<std::string> created;
    for (const auto& note : host.OperationLog) {
      if (note.Operation == testing::FileOperation::CreateList) created.push_back(note.Key);
    }
    EXPECT_EQ(created, c.Written);
  }
}

}  // namespace
}  // namespace parvel
