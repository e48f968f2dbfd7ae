// Real faults on the built program: every call of a kind that a run on the
// sample makes is failed in turn with a real errno (strace's fault
// injection). EINTR must never change the outcome; any other failure must
// end with 0 and both lists new (a passed-over file, with its warning), with
// a defined error and both lists as they were, or, once they are in place,
// with 74 and a diagnostic that says so; and never leave a temporary file
// behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "e2e/e2e_support.h"

namespace parvel::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kMostCallsTried = 30;

bool DefinedExitCode(int code) {
  return code == 0 || code == 1 || (code >= 2 && code <= 18) || (code >= 100 && code <= 162) ||
         code == 203 || code == 74;
}

class SyscallFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    strace_ = FindOnPath("strace");
    if (strace_.empty()) GTEST_SKIP() << "strace is not installed";
    WriteSampleBbs(dir.path());
    ProcessResult first = RunUnderStrace({"-e", "trace=none"});
    if (first.ExitCode != 0) GTEST_SKIP() << "strace cannot trace here: " << first.Error;
    earlier_all_ = dir.Read("ALLFILES.LST");
    earlier_new_ = dir.Read("NEWFILES.LST");
  }

  // Lists unlike a run's, so that a failed run that kept the earlier lists
  // is told apart from one that wrote new ones.
  void PutEarlierLists() {
    dir.Write("ALLFILES.LST", "earlier all-files list\r\n");
    dir.Write("NEWFILES.LST", "earlier new-files list\r\n");
  }

  // The run under strace with `options`; strace's own lines go to `log`.
  ProcessResult RunUnderStrace(std::vector<std::string> options,
                               const std::string& log = "/dev/null") {
    std::vector<std::string> arguments = {"-f", "-qq", "-y", "-o", log};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(PARVEL_BINARY);
    return RunProgram(strace_, arguments,
                      {{"LC_ALL", "C"}, {"PARVEL_TEST_PAUSE_MS", "0"},
                       {"PARVEL_TODAY", "2026-12-22"}, {"RA", dir.path()}},
                      dir.path());
  }

  // The calls of a clean run that the program makes from the start of
  // main, by their number among all calls of that kind (the loader's come
  // first): main begins by installing the break handlers.
  std::pair<int, int> CallsOfMain(const std::string& call) {
    const std::string log = dir / "calls.log";
    RunProgram(strace_,
               {"-f", "-qq", "-o", log, "-e", "trace=" + call + ",rt_sigaction", PARVEL_BINARY},
               {{"LC_ALL", "C"}, {"PARVEL_TEST_PAUSE_MS", "0"}, {"PARVEL_TODAY", "2026-12-22"},
                {"RA", dir.path()}},
               dir.path());
    std::istringstream lines(ReadFileBytes(log));
    fs::remove(log);
    int count = 0;
    int first = 0;
    for (std::string line; std::getline(lines, line);) {
      if (first == 0 && line.find("rt_sigaction(SIGINT") != std::string::npos) first = count + 1;
      if (line.find(" " + call + "(") != std::string::npos) ++count;
    }
    return {first, count};
  }

  std::string strace_;
  TempDir dir;
  std::string earlier_all_;
  std::string earlier_new_;
};

class SyscallFaultTest : public SyscallFaults, public ::testing::WithParamInterface<const char*> {};

TEST_P(SyscallFaultTest, EveryCallFailedInTurnEndsWithTheTruth) {
  const std::string call = GetParam();
  const auto [first, count] = CallsOfMain(call);
  ASSERT_GT(first, 0) << call;
  if (count < first) GTEST_SKIP() << "a run on the sample makes no " << call << " call";
  PutEarlierLists();
  const std::string previous_all = dir.Read("ALLFILES.LST");
  const std::string previous_new = dir.Read("NEWFILES.LST");
  for (const char* error : {"EINTR", "EIO", "ENOSPC", "EDQUOT", "EACCES"}) {
    // Every call where there are few; otherwise the first and last ones and
    // an even spread between, so that a kind made hundreds of times costs
    // no more than a few seconds.
    const int step = std::max(1, (count - first + 1) / kMostCallsTried);
    for (int n = first; n <= count; n += (n - first < 10 || count - n < 10) ? 1 : step) {
      const std::string what = call + " #" + std::to_string(n) + " " + error;
      ProcessResult run = RunUnderStrace(
          {"-e", "trace=" + call, "-e",
           "inject=" + call + ":error=" + error + ":when=" + std::to_string(n)});
      EXPECT_TRUE(DefinedExitCode(run.ExitCode)) << what << ": " << run.ExitCode << run.Error;
      // A name that cannot be removed can only be reported.
      for (const std::string& left : Temporaries(dir.path())) {
        EXPECT_NE(run.Error.find(left), std::string::npos) << what << ": " << left << " left";
        fs::remove(dir / left);
      }
      const std::string all = dir.Read("ALLFILES.LST");
      const std::string fresh = dir.Read("NEWFILES.LST");
      if (std::string(error) == "EINTR") {
        EXPECT_EQ(run.ExitCode, 0) << what << run.Error;
      }
      if (run.ExitCode == 0) {
        const bool clean = all == earlier_all_ && fresh == earlier_new_;
        EXPECT_TRUE(clean || run.Error.find("warning:") != std::string::npos)
            << what << ": lists differ without a warning";
      } else if (run.ExitCode == 74) {
        // Each list whole, new or earlier, and the sysop told to run again.
        EXPECT_TRUE(all == earlier_all_ || all == previous_all) << what;
        EXPECT_TRUE(fresh == earlier_new_ || fresh == previous_new) << what;
        EXPECT_NE(run.Error.find("run again"), std::string::npos) << what << run.Error;
      } else {
        EXPECT_EQ(all, previous_all) << what << ": " << run.ExitCode;
        EXPECT_EQ(fresh, previous_new) << what << ": " << run.ExitCode;
      }
      dir.Write("ALLFILES.LST", previous_all);
      dir.Write("NEWFILES.LST", previous_new);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// When the second list cannot replace its earlier one (the exchange of the
// two fails) and the first cannot be put back either (the rename back), the
// pair is mixed: the run ends with 74, says so and names where the earlier
// all-files list still is, and keeps it there.
TEST_F(SyscallFaults, AMixedPairIsNamedAndTheEarlierListKept) {
  PutEarlierLists();
  ProcessResult run =
      RunUnderStrace({"-e", "trace=renameat,renameat2", "-e", "inject=renameat2:error=EIO:when=2",
                      "-e", "inject=renameat:error=EIO"});
  EXPECT_EQ(run.ExitCode, 74);
  EXPECT_NE(run.Output.find("Runtime error 162 at CloseList."), std::string::npos) << run.Output;
  EXPECT_NE(run.Error.find("the outputs are mixed"), std::string::npos) << run.Error;
  EXPECT_NE(run.Error.find("ALLFILES.LST is new, NEWFILES.LST is the earlier one; run again"),
            std::string::npos)
      << run.Error;
  const std::vector<std::string> left = Temporaries(dir.path());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_NE(run.Error.find(left[0]), std::string::npos) << run.Error;
  EXPECT_EQ(dir.Read(left[0]), "earlier all-files list\r\n");
  EXPECT_EQ(dir.Read("NEWFILES.LST"), "earlier new-files list\r\n");
}

// The lines of a log of strace's, which it removes.
std::vector<std::string> TakeLogLines(const std::string& log) {
  std::istringstream text(ReadFileBytes(log));
  fs::remove(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

// The path that strace -y shows for the first descriptor of a call.
std::string PathOfDescriptor(const std::string& line) {
  const std::size_t open = line.find('<');
  const std::size_t close = line.find('>', open);
  return open == std::string::npos || close == std::string::npos
             ? std::string()
             : line.substr(open + 1, close - open - 1);
}

// Every output is synced before the first is put in place, and each
// directory that holds one once after the last: two lists and the added
// outputs, one of them in a directory of its own.
TEST_F(SyscallFaults, EveryOutputAndEachOfTheirDirectoriesIsSyncedOnce) {
  dir.MakeDirectory("WWW");
  dir.Write("PARVEL.CFG",
            dir.Read("PARVEL.CFG") + "\r\nHTMLFILES FILES.HTM\r\nJSONFILES WWW\\FILES.JSN\r\n");
  const std::string log = dir / "calls.log";
  ProcessResult run =
      RunUnderStrace({"-e", "trace=fsync,fdatasync,rename,renameat,renameat2"}, log);
  ASSERT_EQ(run.ExitCode, 0) << run.Error;
  const std::string home = fs::canonical(dir.path()).string();
  const std::string www = home + "/WWW";
  std::vector<std::string> files_synced;  // the directories of the files
  std::vector<std::string> directories_synced;
  int renames = 0;
  for (const std::string& line : TakeLogLines(log)) {
    if (line.find("rename") != std::string::npos) {
      ++renames;
      EXPECT_TRUE(directories_synced.empty()) << "renamed after a directory was synced: " << line;
      continue;
    }
    if (line.find("sync(") == std::string::npos) continue;
    const std::string path = PathOfDescriptor(line);
    if (path == home || path == www) {
      directories_synced.push_back(path);
    } else {
      EXPECT_EQ(renames, 0) << "synced after the first rename: " << line;
      files_synced.push_back(fs::path(path).parent_path().string());
    }
  }
  std::sort(files_synced.begin(), files_synced.end());
  EXPECT_EQ(files_synced, (std::vector<std::string>{home, home, home, www}));
  EXPECT_EQ(renames, 4);
  std::sort(directories_synced.begin(), directories_synced.end());
  EXPECT_EQ(directories_synced, (std::vector<std::string>{home, www}));
}

// The site is synced once, all of it (syncfs on its new directory, no file
// of it by itself), before anything is renamed, and swapped in after the
// lists, in one exchange; the directory that holds it is synced once, with
// the lists'.
TEST_F(SyscallFaults, TheSiteIsSyncedOnceAndSwappedInAfterTheLists) {
  dir.Write("PARVEL.CFG", dir.Read("PARVEL.CFG") + "\r\nHTMLDIR SITE\r\n");
  ASSERT_EQ(RunUnderStrace({"-e", "trace=none"}).ExitCode, 0);
  const std::string log = dir / "calls.log";
  ProcessResult run =
      RunUnderStrace({"-e", "trace=fsync,fdatasync,syncfs,rename,renameat,renameat2"}, log);
  ASSERT_EQ(run.ExitCode, 0) << run.Error;
  const std::string home = fs::canonical(dir.path()).string();
  std::vector<std::string> calls;  // each call and the path of its descriptor
  for (std::string line : TakeLogLines(log)) {
    line.erase(0, line.find_first_not_of("0123456789 "));  // strace's process number
    const std::string call = line.substr(0, line.find('('));
    const std::string path = PathOfDescriptor(line);
    if (call.find("rename") != std::string::npos) {
      calls.push_back(line.find("SITE") != std::string::npos ? "site rename" : "list rename");
    } else if (path.rfind(home + "/.SITE-", 0) == 0) {
      calls.push_back(call + " of the new site");
    } else if (path.rfind(home + "/SITE", 0) == 0) {
      calls.push_back(call + " in the site");
    } else {
      calls.push_back(call + (path == home ? " of the home" : " of a list"));
    }
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"fsync of a list", "fsync of a list",
                                             "syncfs of the new site", "list rename",
                                             "list rename", "site rename", "fsync of the home"}));
}

// Where the file system swaps no names in one step, the earlier site is
// renamed aside and the new one renamed in; where that fails, the earlier
// one goes back, and so do the lists.
TEST_F(SyscallFaults, WithoutAnExchangeTheEarlierSiteIsRenamedAsideAndBack) {
  dir.Write("PARVEL.CFG", dir.Read("PARVEL.CFG") + "\r\nHTMLDIR SITE\r\n");
  ASSERT_EQ(RunUnderStrace({"-e", "trace=none"}).ExitCode, 0);
  dir.Write("SITE/area-99.html", "an area gone since");
  const auto earlier = Snapshot(dir / "SITE");
  PutEarlierLists();
  const std::vector<std::string> no_exchange = {"-e", "trace=renameat,renameat2", "-e",
                                                "inject=renameat2:error=EINVAL"};
  // The lists' renames in, the earlier site's aside, the new site's in.
  std::vector<std::string> failing = no_exchange;
  failing.insert(failing.end(), {"-e", "inject=renameat:error=EIO:when=4"});
  ProcessResult failed = RunUnderStrace(failing);
  EXPECT_EQ(failed.ExitCode, 162) << failed.Error;
  EXPECT_NE(failed.Error.find(dir / "SITE: Input/output error"), std::string::npos)
      << failed.Error;
  EXPECT_EQ(Snapshot(dir / "SITE"), earlier);
  EXPECT_EQ(dir.Read("ALLFILES.LST"), "earlier all-files list\r\n");
  EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>());
  ProcessResult run = RunUnderStrace(no_exchange);
  EXPECT_EQ(run.ExitCode, 0) << run.Error;
  EXPECT_FALSE(fs::exists(dir / "SITE/area-99.html"));
  EXPECT_TRUE(fs::exists(dir / "SITE/index.html"));
  EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>());
}

// The number of the first call in `lines` (a log of one kind of call)
// that holds both `first` and `second`; 0 when none does.
int NumberOfCall(const std::vector<std::string>& lines, const std::string& first,
                 const std::string& second) {
  for (std::size_t n = 0; n < lines.size(); ++n) {
    if (lines[n].find(first) != std::string::npos && lines[n].find(second) != std::string::npos) {
      return static_cast<int>(n + 1);
    }
  }
  return 0;
}

// The commit's steps on the real host that fail without changing a file:
// the directory's sync once both lists are in place ends with 74 and says
// that the disk did not confirm them; a look at the earlier list that
// fails other than "not there" stops the commit before it replaces it.
TEST_F(SyscallFaults, WhatTheCommitCannotConfirmItSays) {
  const std::string log = dir / "calls.log";
  const std::string home = "<" + fs::canonical(dir.path()).string() + ">";
  ASSERT_EQ(RunUnderStrace({"-e", "trace=fsync"}, log).ExitCode, 0);
  const int directory_sync = NumberOfCall(TakeLogLines(log), "fsync(", home);
  ASSERT_EQ(RunUnderStrace({"-e", "trace=newfstatat,fsync"}, log).ExitCode, 0);
  // Relative to the directory opened for the list, not to the working one,
  // and once the list is synced: the looks of the walks to the list come
  // before.
  std::vector<std::string> looks;
  bool synced = false;
  for (std::string& line : TakeLogLines(log)) {
    if (line.find("fsync(") != std::string::npos) {
      synced = true;
      continue;
    }
    if (!synced || line.find("AT_FDCWD") != std::string::npos) line.clear();
    looks.push_back(line);
  }
  const int look = NumberOfCall(looks, home + ", \"ALLFILES.LST\"", "newfstatat(");
  ASSERT_GT(directory_sync, 0);
  ASSERT_GT(look, 0);

  PutEarlierLists();
  ProcessResult unsynced = RunUnderStrace(
      {"-e", "trace=fsync", "-e", "inject=fsync:error=EIO:when=" + std::to_string(directory_sync)});
  EXPECT_EQ(unsynced.ExitCode, 74);
  EXPECT_NE(unsynced.Error.find("parvel: the new outputs were put in place, but the disk did not "
                                "confirm them (" +
                                dir.path() +
                                "/: Input/output error); after a crash the earlier "
                                "ones may be back: run again"),
            std::string::npos)
      << unsynced.Error;
  EXPECT_EQ(dir.Read("ALLFILES.LST"), earlier_all_);
  EXPECT_EQ(dir.Read("NEWFILES.LST"), earlier_new_);
  EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>());

  PutEarlierLists();
  ProcessResult unseen = RunUnderStrace(
      {"-e", "trace=newfstatat", "-e", "inject=newfstatat:error=EIO:when=" + std::to_string(look)});
  EXPECT_EQ(unseen.ExitCode, 162) << unseen.Error;
  EXPECT_EQ(dir.Read("ALLFILES.LST"), "earlier all-files list\r\n");
  EXPECT_EQ(dir.Read("NEWFILES.LST"), "earlier new-files list\r\n");
  EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>());
}

// The earlier lists are kept the ways file systems allow: swapped with the
// new ones in one step, kept by a hard link while the new one is renamed
// over the path, or, without either (FAT, exFAT), renamed aside first,
// with a rename that never replaces or, without one, after a look. Each
// way a run puts both lists in place and leaves nothing; and whichever of
// its steps fails, both earlier lists are back and the diagnostic names
// the list that failed and the reason.
TEST_F(SyscallFaults, EachWayOfKeepingTheEarlierListsPutsThemBack) {
  const std::string no_exchange = "inject=renameat2:error=EINVAL:when=1+2";
  const std::string no_links = "inject=linkat:error=EPERM:when=2+2";  // not the naming ones
  const struct {
    const char* Way;
    std::vector<std::string> Without;  // what the file system lacks
    // Each step that fails, and the list it fails for.
    std::vector<std::pair<std::string, std::string>> Failures;
  } ways[] = {
      {"exchanged", {}, {{"inject=renameat2:error=EIO:when=2", "NEWFILES.LST"}}},
      {"hard link",
       {"inject=renameat2:error=EINVAL"},
       {{"inject=renameat:error=EIO:when=2", "NEWFILES.LST"}}},
      // renameat2 makes the exchange, then the rename aside (one rule a
      // call: strace keeps the last).
      {"renamed aside",
       {no_exchange, no_links},
       {{"inject=renameat:error=EIO:when=2", "NEWFILES.LST"}}},
      // renameat makes both renames aside and both renames in.
      {"renamed aside after a look",
       {"inject=renameat2:error=EINVAL", no_links},
       {{"inject=renameat:error=EIO:when=1", "ALLFILES.LST"},
        {"inject=renameat:error=EIO:when=4", "NEWFILES.LST"}}},
  };
  for (const auto& way : ways) {
    std::vector<std::string> options = {"-e", "trace=renameat,renameat2,linkat"};
    for (const std::string& lack : way.Without) options.insert(options.end(), {"-e", lack});
    {
      SCOPED_TRACE(way.Way);
      PutEarlierLists();
      ProcessResult run = RunUnderStrace(options);
      EXPECT_EQ(run.ExitCode, 0) << run.Error;
      EXPECT_EQ(dir.Read("ALLFILES.LST"), earlier_all_);
      EXPECT_EQ(dir.Read("NEWFILES.LST"), earlier_new_);
      EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>());
    }
    for (const auto& [failure, list] : way.Failures) {
      SCOPED_TRACE(std::string(way.Way) + ", " + failure);
      PutEarlierLists();
      std::vector<std::string> failing = options;
      failing.insert(failing.end(), {"-e", failure});
      ProcessResult run = RunUnderStrace(failing);
      EXPECT_EQ(run.ExitCode, 162);
      EXPECT_NE(run.Error.find(dir / list + ": Input/output error"), std::string::npos)
          << run.Error;
      EXPECT_EQ(dir.Read("ALLFILES.LST"), "earlier all-files list\r\n");
      EXPECT_EQ(dir.Read("NEWFILES.LST"), "earlier new-files list\r\n");
      EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>());
    }
  }
}

// A list that had no earlier one leaves its path again when a later output
// cannot be put in place.
TEST_F(SyscallFaults, AListWithoutAnEarlierOneGoesWhenTheCommitFails) {
  PutEarlierLists();
  fs::remove(dir / "ALLFILES.LST");
  // The all-files list is renamed to a free path; the new-files list's
  // exchange fails.
  ProcessResult run =
      RunUnderStrace({"-e", "trace=renameat,renameat2", "-e", "inject=renameat2:error=EIO:when=1"});
  EXPECT_EQ(run.ExitCode, 162) << run.Error;
  EXPECT_FALSE(PathExists(dir / "ALLFILES.LST"));
  EXPECT_EQ(dir.Read("NEWFILES.LST"), "earlier new-files list\r\n");
  EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>());
}

// The web page is written once: its table of contents goes into the room
// kept for it (pwrite) once the sections are written. Where that fails the
// run ends with the error and place of a failed write of the page, every
// earlier output kept; an interrupted one is made again.
TEST_F(SyscallFaults, TheTableOfContentsGoesIntoItsRoomOrTheRunEndsWithTheTruth) {
  // A base whose page is written out long before its end.
  ProcessResult made =
      RunProgram(MKBBS_BINARY, {"--scale", "20", "500", dir.path()}, {}, dir.path());
  ASSERT_EQ(made.ExitCode, 0) << made.Error;
  dir.Write("PARVEL.CFG", "HTMLFILES FILES.HTM\r\n");
  const std::string log = dir / "calls.log";
  const std::string traced = "trace=pwrite64,copy_file_range";
  ASSERT_EQ(RunUnderStrace({"-e", traced}, log).ExitCode, 0);
  const std::string page = dir.Read("FILES.HTM");
  int rewrites = 0;
  for (const std::string& line : TakeLogLines(log)) {
    rewrites += line.find(" pwrite64(") != std::string::npos;
    EXPECT_EQ(line.find("copy_file_range("), std::string::npos) << line;
  }
  EXPECT_GE(rewrites, 1);
  EXPECT_NE(page.find("<nav"), std::string::npos);
  EXPECT_EQ(page.substr(page.size() - 9), "</html>\r\n");

  const struct {
    const char* Fault;
    int Code;
  } cases[] = {
      {"inject=pwrite64:error=EINTR:when=1", 0},
      {"inject=pwrite64:error=ENOSPC:when=1", 101},
      {"inject=pwrite64:error=EIO:when=1", 162},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Fault);
    PutEarlierLists();
    dir.Write("FILES.HTM", "earlier page\r\n");
    ProcessResult run = RunUnderStrace({"-e", traced, "-e", c.Fault});
    EXPECT_EQ(run.ExitCode, c.Code) << run.Error;
    EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>());
    if (c.Code == 0) {
      EXPECT_EQ(dir.Read("FILES.HTM"), page);
      continue;
    }
    EXPECT_NE(run.Output.find(" at WriteOutput."), std::string::npos) << run.Output;
    EXPECT_EQ(dir.Read("FILES.HTM"), "earlier page\r\n");
    EXPECT_EQ(dir.Read("ALLFILES.LST"), "earlier all-files list\r\n");
    EXPECT_EQ(dir.Read("NEWFILES.LST"), "earlier new-files list\r\n");
  }
}

// Where the file system has no unnamed files (the O_TMPFILE open fails with
// EOPNOTSUPP), a list is written under a side name instead: the run
// succeeds and leaves nothing.
TEST_F(SyscallFaults, WithoutUnnamedFilesAListIsWrittenUnderASideName) {
  const std::string log = dir / "calls.log";
  ASSERT_EQ(RunUnderStrace({"-e", "trace=openat"}, log).ExitCode, 0);
  std::vector<int> unnamed;  // the numbers of the O_TMPFILE opens
  const std::vector<std::string> lines = TakeLogLines(log);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    if (lines[n].find("O_TMPFILE") != std::string::npos) unnamed.push_back(static_cast<int>(n + 1));
  }
  ASSERT_EQ(unnamed.size(), 2u) << "one for each list";
  // EOPNOTSUPP from most file systems; EISDIR and EINVAL from kernels
  // without O_TMPFILE.
  const struct {
    std::size_t List;
    const char* Error;
  } cases[] = {{0, "EOPNOTSUPP"}, {1, "EOPNOTSUPP"}, {0, "EISDIR"}, {0, "EINVAL"}};
  for (const auto& [list, error] : cases) {
    const std::string name = list == 0 ? ".ALLFILES.LST-" : ".NEWFILES.LST-";
    SCOPED_TRACE(name + " " + error);
    PutEarlierLists();
    ProcessResult run = RunUnderStrace(
        {"-e", "trace=openat", "-e",
         "inject=openat:error=" + std::string(error) + ":when=" + std::to_string(unnamed[list])},
        log);
    EXPECT_EQ(run.ExitCode, 0) << run.Error;
    EXPECT_EQ(dir.Read("ALLFILES.LST"), earlier_all_);
    EXPECT_EQ(dir.Read("NEWFILES.LST"), earlier_new_);
    EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>());
    int named = 0;
    for (const std::string& line : TakeLogLines(log)) {
      named += line.find(name) != std::string::npos && line.find("O_EXCL") != std::string::npos;
    }
    EXPECT_EQ(named, 1);
  }
}

// A file system that keeps no permission bits (fchmod gives ENOSYS through
// FUSE's FAT drivers; others refuse with EPERM or EOPNOTSUPP) gets the
// lists all the same, with a warning for each; any other failure of
// fchmod is a run-time error, the earlier lists kept.
TEST_F(SyscallFaults, ListsWithoutPermissionBitsAreWrittenWithAWarning) {
  // A run as root sets the owner too: a file system without owners is the
  // same warning, but EPERM is root refused, and an error.
  const struct {
    const char* Call;
    const char* Error;
    int Code;  // 0: written, with the warning
    const char* Kept;
  } cases[] = {
      {"fchmod", "ENOSYS", 0, "permission bits"},
      {"fchmod", "EPERM", 0, "permission bits"},
      {"fchmod", "EOPNOTSUPP", 0, "permission bits"},
      {"fchmod", "EIO", 162, ""},
      {"fchown", "ENOSYS", 0, "owners"},
      {"fchown", "EPERM", 5, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Call) + " " + c.Error);
    if (std::string(c.Call) == "fchown" && geteuid() != 0) continue;  // only root's run sets it
    PutEarlierLists();
    ProcessResult run = RunUnderStrace({"-e", std::string("trace=") + c.Call, "-e",
                                        std::string("inject=") + c.Call + ":error=" + c.Error});
    EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>());
    EXPECT_EQ(run.ExitCode, c.Code) << run.Error;
    if (c.Code != 0) {
      EXPECT_EQ(dir.Read("ALLFILES.LST"), "earlier all-files list\r\n");
      continue;
    }
    EXPECT_EQ(dir.Read("ALLFILES.LST"), earlier_all_);
    EXPECT_EQ(dir.Read("NEWFILES.LST"), earlier_new_);
    for (const char* list : {"ALLFILES.LST", "NEWFILES.LST"}) {
      EXPECT_NE(run.Error.find("parvel: warning: " + (dir / list) + ": the file system keeps no " +
                               c.Kept),
                std::string::npos)
          << run.Error;
    }
  }
}

// A header, description or template file whose open fails for another
// reason than that it is not there or may not be read ends the run with
// that failure's number, both earlier lists kept: a resource running short
// must not publish lists with an area, its descriptions or a template
// missing. Denied passes the file over with a warning, not there silently.
TEST_F(SyscallFaults, OpenFailuresOfFilesARunMayDoWithoutEndItUnlessMissingOrDenied) {
  const struct {
    const char* Error;
    int Code;  // 0: the run goes on
    bool Warns;
  } errors[] = {
      {"EIO", 162, false}, {"ENOMEM", 162, false}, {"ENFILE", 4, false}, {"EMFILE", 4, false},
      {"ELOOP", 3, false}, {"EACCES", 0, true},    {"ENOENT", 0, false},
  };
  const struct {
    const char* File;
    const char* Location;
  } files[] = {
      {"FILES/HDR/FDB1.HDR", "OpenHeader"},
      {"FILES/TXT/FDB1.TXT", "OpenDescription"},
      {"HEADER.TXT", "OpenTemplate"},
      {"AHEADER.TXT", "OpenTemplate"},
      {"AFOOTER.TXT", "OpenTemplate"},
      {"FOOTER.TXT", "OpenTemplate"},
  };
  for (const auto& file : files) {
    for (const auto& error : errors) {
      const std::string what = std::string(file.File) + " " + error.Error;
      PutEarlierLists();
      // The path as the run opens it, and its last component alone for an
      // open relative to its directory (strace matches the text as given).
      const std::string name = fs::path(file.File).filename();
      ProcessResult run = RunUnderStrace({"-P", file.File, "-P", name, "-e", "trace=openat", "-e",
                                          std::string("inject=openat:error=") + error.Error});
      EXPECT_EQ(run.ExitCode, error.Code) << what << run.Error;
      EXPECT_EQ(run.Error.find("warning:") != std::string::npos, error.Warns) << what << run.Error;
      if (error.Code != 0) {
        EXPECT_NE(run.Output.find(std::string(" at ") + file.Location + "."), std::string::npos)
            << what << run.Output;
        EXPECT_EQ(dir.Read("ALLFILES.LST"), "earlier all-files list\r\n") << what;
        EXPECT_EQ(dir.Read("NEWFILES.LST"), "earlier new-files list\r\n") << what;
      }
      EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>{}) << what;
    }
  }
}

// brk is left out: the kernel never fails it with an errno (a refused brk
// returns the old break), and the C library takes an injected error for a
// new break and wrecks its heap.
// Whatever call of a run with a web site fails (its directory made, a page
// created, written or closed, the one sync, the swap, the removal of the
// earlier site), the earlier site stays whole, byte for byte, unless the
// run ends well or with 74, when the site is the new one whole (or the
// earlier one); nothing is left beside it.
TEST_F(SyscallFaults, AFailedCallLeavesTheEarlierSiteWhole) {
  dir.Write("PARVEL.CFG", dir.Read("PARVEL.CFG") + "\r\nHTMLDIR SITE\r\nHTMLPAGE 2\r\n");
  ASSERT_EQ(RunUnderStrace({"-e", "trace=none"}).ExitCode, 0);
  const std::string site = dir / "SITE";
  const auto fresh = Snapshot(site);
  // The earlier site, unlike a new one.
  dir.Write("SITE/area-99.html", "an area gone since");
  const auto earlier = Snapshot(site);
  const auto put_back = [&] {
    fs::remove_all(site);
    fs::create_directory(site);
    for (const auto& [name, bytes] : earlier) dir.Write("SITE/" + name, bytes);
  };
  PutEarlierLists();
  const std::string previous_all = dir.Read("ALLFILES.LST");
  for (const char* call : {"mkdirat", "openat", "write", "close", "syncfs", "renameat2",
                           "unlinkat", "getdents64", "fchmod"}) {
    const auto [first, count] = CallsOfMain(call);
    put_back();
    PutEarlierLists();
    if (count < first) continue;
    for (const char* error : {"EINTR", "EIO"}) {
      // The site's calls come last: the first few of the kind, and the
      // last ones and a spread between.
      const int step = std::max(1, (count - first + 1) / 10);
      for (int n = first; n <= count; n += (n - first < 3 || count - n < 12) ? 1 : step) {
        const std::string what = std::string(call) + " #" + std::to_string(n) + " " + error;
        ProcessResult run = RunUnderStrace(
            {"-e", std::string("trace=") + call, "-e",
             std::string("inject=") + call + ":error=" + error + ":when=" + std::to_string(n)});
        EXPECT_TRUE(DefinedExitCode(run.ExitCode)) << what << ": " << run.ExitCode << run.Error;
        const auto now = Snapshot(site);
        if (std::string(error) == "EINTR") {
          EXPECT_EQ(run.ExitCode, 0) << what << run.Error;
        }
        if (run.ExitCode == 0) {
          EXPECT_TRUE(now == fresh || run.Error.find("warning:") != std::string::npos) << what;
        } else if (run.ExitCode == 74) {
          EXPECT_TRUE(now == fresh || now == earlier) << what;
        } else {
          EXPECT_EQ(now, earlier) << what << ": " << run.ExitCode << run.Error;
          EXPECT_EQ(dir.Read("ALLFILES.LST"), previous_all) << what;
        }
        // A name that cannot be removed can only be reported.
        for (const std::string& left : Temporaries(dir.path())) {
          EXPECT_NE(run.Error.find(left), std::string::npos) << what << ": " << left << " left";
          fs::remove_all(dir / left);
        }
        put_back();
        PutEarlierLists();
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Calls, SyscallFaultTest,
                         ::testing::Values("openat", "read", "pread64", "write", "fsync",
                                           "renameat", "renameat2", "linkat", "unlinkat", "close",
                                           "fchmod", "fchown", "faccessat2", "access", "newfstatat",
                                           "getdents64", "getcwd", "fcntl", "ioctl", "mmap",
                                           "munmap", "flock"));

}  // namespace
}  // namespace parvel::testing
