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

  ProcessResult RunUnderStrace(std::vector<std::string> options) {
    std::vector<std::string> arguments = {"-f", "-qq", "-o", "/dev/null"};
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

// brk is left out: the kernel never fails it with an errno (a refused brk
// returns the old break), and the C library takes an injected error for a
// new break and wrecks its heap.
INSTANTIATE_TEST_SUITE_P(Calls, SyscallFaultTest,
                         ::testing::Values("openat", "read", "pread64", "write", "fsync",
                                           "renameat", "renameat2", "linkat", "unlinkat", "close",
                                           "fchmod", "fchown", "faccessat2", "access", "newfstatat",
                                           "getdents64", "getcwd", "fcntl", "ioctl", "mmap",
                                           "munmap"));

}  // namespace
}  // namespace parvel::testing
