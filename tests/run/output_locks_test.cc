// One run at a time for a set of outputs, on the in-memory host: which
// outputs the run locks, when in its steps, and how it ends when another
// run holds them or the file system keeps no locks; the check locks them
// shared.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mkbbs/bbs_writer.h"
#include "run/banner.h"
#include "run/check_sequence.h"
#include "run/run_sequence.h"
#include "support/fake_host.h"

namespace parvel {
namespace {

using testing::FakeHost;
using testing::FileOperation;
using testing::LockRequest;

// A BBS of one area with a file, and the lists of an earlier run.
void AddBbs(FakeHost& host, const std::string& settings = "") {
  mkbbs::BbsPlan bbs;
  bbs.FileBasePath = "FILES\\";
  mkbbs::AreaPlan& area = bbs.Areas.emplace_back();
  area.Name = "First";
  mkbbs::FilePlan& file = area.Files.emplace_back();
  file.Name = "A.ZIP";
  file.Size = 1;
  file.FileDate = {1995, 3, 1};
  for (auto& [path, bytes] : mkbbs::BuildBbsFiles(bbs)) host.AddFile(path, bytes);
  host.AddFile("ALLFILES.LST", "earlier all\r\n");
  host.AddFile("NEWFILES.LST", "earlier new\r\n");
  if (!settings.empty()) host.AddFile("PARVEL.CFG", settings);
  host.AddDirectory("WEB");
}

// The file operations of the run up to the lock, and from it on.
std::vector<FileOperation> OperationsBefore(const FakeHost& host, const LockRequest& lock,
                                            bool before) {
  std::vector<FileOperation> operations;
  for (int i = 0; i < static_cast<int>(host.OperationLog.size()); ++i) {
    if ((i < lock.OperationsBefore) == before) operations.push_back(host.OperationLog[i].Operation);
  }
  return operations;
}

bool Has(const std::vector<FileOperation>& operations, FileOperation operation) {
  return std::find(operations.begin(), operations.end(), operation) != operations.end();
}

// Every output that will be replaced is locked, exclusively, once, with
// the run's wait, after the areas are loaded and before any output is
// created; a device is written in place and takes no lock.
TEST(OutputLocks, TheRunLocksEveryOutputItReplacesBeforeCreatingAny) {
  const struct {
    std::string Settings;
    std::vector<std::string> Locked;
  } cases[] = {
      {"", {"ALLFILES.LST", "NEWFILES.LST"}},
      {"HTMLFILES WEB\\P.HTM\r\nJSONFILES D.JSN\r\n",
       {"ALLFILES.LST", "NEWFILES.LST", "WEB\\P.HTM", "D.JSN"}},
      {"ALLFILES NUL\r\n", {"NEWFILES.LST"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Settings);
    FakeHost host;
    AddBbs(host, c.Settings);
    host.AddDevice("NUL");
    host.KeepOperationLog = true;
    EXPECT_EQ(RunParvel(host, {.Strict = false, .Quiet = false, .WaitSeconds = 7}), 0);
    ASSERT_EQ(host.LockRequests.size(), 1u);
    const LockRequest& lock = host.LockRequests[0];
    EXPECT_EQ(lock.Keys, c.Locked);
    EXPECT_EQ(lock.Mode, LockMode::Exclusive);
    EXPECT_EQ(lock.WaitSeconds, 7u);
    EXPECT_TRUE(Has(OperationsBefore(host, lock, true), FileOperation::ReadRecord));
    EXPECT_FALSE(Has(OperationsBefore(host, lock, true), FileOperation::CreateList));
    EXPECT_TRUE(Has(OperationsBefore(host, lock, false), FileOperation::CreateList));
  }
  FakeHost host;
  AddBbs(host);
  EXPECT_EQ(RunParvel(host), 0);
  EXPECT_EQ(host.LockRequests.at(0).WaitSeconds, 600u);
}

// What ends the run before the locks takes none: a missing file base, an
// output refused.
TEST(OutputLocks, TheChecksBeforeComeFirst) {
  for (const char* settings : {"ALLFILES FILES.RA\r\n", "NEWFILES CONFIG.RA\r\n"}) {
    FakeHost host;
    AddBbs(host, settings);
    EXPECT_EQ(RunParvel(host), 1) << settings;
    EXPECT_TRUE(host.LockRequests.empty()) << settings;
  }
  FakeHost host;
  AddBbs(host);
  host.RemoveFile("FILES\\HDR\\FDB1.HDR");
  host.RemoveFile("FILES\\TXT\\FDB1.TXT");
  EXPECT_EQ(RunParvel(host), 1);
  EXPECT_TRUE(host.LockRequests.empty());
}

// Another run holds the outputs past the wait: exit 75, no output created
// (not even one whose creation would fail), the earlier ones as they were,
// no console message, and one line on standard error naming the directory.
TEST(OutputLocks, OutputsHeldElsewhereEndWith75AndNothingWritten) {
  const struct {
    unsigned Wait;
    const char* Words;
  } cases[] = {
      {0, "another run holds it (--no-wait); nothing was written"},
      {600, "another run still held it after 600 seconds (--wait); nothing was written"},
      {1, "another run still held it after 1 second (--wait); nothing was written"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Wait);
    FakeHost host;
    AddBbs(host, "HTMLFILES WEB\\P.HTM\r\nJSONFILES WEB\r\n");
    host.LocksHeldElsewhere = true;
    host.KeepOperationLog = true;
    EXPECT_EQ(RunParvel(host, {.Strict = false, .Quiet = false, .WaitSeconds = c.Wait}), 75);
    for (const auto& note : host.OperationLog) {
      EXPECT_NE(note.Operation, FileOperation::CreateList) << note.Key;
    }
    EXPECT_EQ(host.FileBytes("ALLFILES.LST"), "earlier all\r\n");
    EXPECT_EQ(host.FileBytes("NEWFILES.LST"), "earlier new\r\n");
    EXPECT_FALSE(host.HasFile("WEB\\P.HTM"));
    EXPECT_EQ(host.Diagnostics, std::vector<std::string>{"/fake: " + std::string(c.Words)});
    // The banner, and nothing after it.
    EXPECT_TRUE(host.Screen.Text.ends_with(BannerLines().back() + "\n\n")) << host.Screen.Text;
    EXPECT_TRUE(host.Waits.empty());
    EXPECT_TRUE(host.Screen.Closed);
  }
}

// A file system that keeps no locks: the run goes on, says so once for
// each directory, and --strict makes that a stop as every warning.
TEST(OutputLocks, ARefusedLockIsAWarningAndTheRunGoesOn) {
  FakeHost host;
  AddBbs(host, "HTMLFILES WEB\\P.HTM\r\n");
  host.LockRefusal = "No locks available";
  EXPECT_EQ(RunParvel(host), 0);
  EXPECT_EQ(host.Diagnostics,
            (std::vector<std::string>{
                "warning: /fake: no lock keeps other runs away from its outputs (No locks "
                "available); the run goes on without one",
                "warning: /fake/WEB: no lock keeps other runs away from its outputs (No locks "
                "available); the run goes on without one"}));
  EXPECT_NE(host.FileBytes("ALLFILES.LST"), "earlier all\r\n");
  EXPECT_TRUE(host.HasFile("WEB\\P.HTM"));

  FakeHost strict;
  AddBbs(strict);
  strict.LockRefusal = "No locks available";
  EXPECT_EQ(RunParvel(strict, {true}), 1);
  EXPECT_EQ(strict.FileBytes("ALLFILES.LST"), "earlier all\r\n");
}

// The check locks what the run would, shared, with its own wait; when a
// run holds the outputs past it, the check ends with 75 and says so.
TEST(OutputLocks, TheCheckLocksSharedAndReportsOutputsHeldElsewhere) {
  FakeHost host;
  AddBbs(host, "HTMLFILES WEB\\P.HTM\r\n");
  EXPECT_EQ(RunCheck(host, {false, 9}), 0);
  ASSERT_EQ(host.LockRequests.size(), 1u);
  EXPECT_EQ(host.LockRequests[0].Keys,
            (std::vector<std::string>{"ALLFILES.LST", "NEWFILES.LST", "WEB\\P.HTM"}));
  EXPECT_EQ(host.LockRequests[0].Mode, LockMode::Shared);
  EXPECT_EQ(host.LockRequests[0].WaitSeconds, 9u);

  for (bool quiet : {false, true}) {
    SCOPED_TRACE(quiet);
    FakeHost held;
    AddBbs(held);
    held.LocksHeldElsewhere = true;
    EXPECT_EQ(RunCheck(held, {quiet, 0}), 75);
    const std::string line = "/fake: another run holds it (--no-wait); nothing was written";
    if (quiet) {
      EXPECT_EQ(held.Diagnostics, std::vector<std::string>{line});
    } else {
      EXPECT_EQ(held.Screen.Text.substr(0, line.size() + 1), line + "\n");
      EXPECT_NE(held.Screen.Text.find("The check stopped before the listing: another run holds "
                                      "the outputs\n"),
                std::string::npos);
      EXPECT_EQ(held.Screen.Text.find("would hold"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace parvel
