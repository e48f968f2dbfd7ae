// Runs of the built program cut short from outside: a break at any moment
// ends with 0 and both lists new or with 255 and both as they were; a kill
// leaves no temporary file; a run as root keeps the lists' owner; too
// little memory ends with 203 or a whole run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <thread>

#include "e2e/e2e_support.h"

namespace parvel::testing {
namespace {

namespace fs = std::filesystem;

// Starts parvel in `directory` with standard output and error on /dev/null.
pid_t StartParvel(const std::string& directory) {
  pid_t pid = fork();
  if (pid == 0) {
    int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
    if (chdir(directory.c_str()) != 0) _exit(126);
    std::string ra = "RA=" + directory;
    char* envp[] = {ra.data(), const_cast<char*>("LC_ALL=C"),
                    const_cast<char*>("PARVEL_TEST_PAUSE_MS=0"), nullptr};
    char* argv[] = {const_cast<char*>(PARVEL_BINARY), nullptr};
    execve(PARVEL_BINARY, argv, envp);
    _exit(127);
  }
  return pid;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class InterruptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProcessResult made = RunProgram(MKBBS_BINARY, {"--scale", "30", "300", dir.path(), "7"}, {},
                                    dir.path());
    ASSERT_EQ(made.ExitCode, 0) << made.Error;
    // The moments tried are spread over the length of a run on this
    // machine, and a little beyond, whatever its speed: the quickest of
    // three, so that one run slowed by other work beside it (the other
    // tests) does not spread them past the runs that follow.
    std::chrono::microseconds took = std::chrono::microseconds::max();
    for (int run = 0; run < 3; ++run) {
      const auto start = std::chrono::steady_clock::now();
      ASSERT_EQ(WaitFor(StartParvel(dir.path())), 0);
      took = std::min(took, std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::steady_clock::now() - start));
    }
    latest_moment_us_ = std::max<int>(2000, static_cast<int>(took.count() * 3 / 2));
    new_all_ = dir.Read("ALLFILES.LST");
    new_new_ = dir.Read("NEWFILES.LST");
  }
  void PutEarlierLists() {
    dir.Write("ALLFILES.LST", "earlier all\r\n");
    dir.Write("NEWFILES.LST", "earlier new\r\n");
  }

  TempDir dir;
  std::string new_all_;
  std::string new_new_;
  int latest_moment_us_ = 0;
};

TEST_F(InterruptionTest, BreakAtAnyMomentEndsWithTheWholeTruth) {
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> delay_us(0, latest_moment_us_);
  const int signals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
  int broken = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    PutEarlierLists();
    const int signal_number = signals[attempt % 4];
    pid_t pid = StartParvel(dir.path());
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    kill(pid, signal_number);
    const int code = WaitFor(pid);
    const std::string what = "attempt " + std::to_string(attempt) + " signal " +
                             std::to_string(signal_number) + " exit " + std::to_string(code);
    // A signal that comes before main has installed its handlers (while the
    // program is loaded) ends the process before the run begins.
    const bool before_the_run = code == 128 + signal_number;
    ASSERT_TRUE(code == 0 || code == 255 || before_the_run) << what;
    if (code == 0) {
      EXPECT_EQ(dir.Read("ALLFILES.LST"), new_all_) << what;
      EXPECT_EQ(dir.Read("NEWFILES.LST"), new_new_) << what;
    } else {
      ++broken;
      EXPECT_EQ(dir.Read("ALLFILES.LST"), "earlier all\r\n") << what;
      EXPECT_EQ(dir.Read("NEWFILES.LST"), "earlier new\r\n") << what;
    }
    EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>()) << what;
  }
  // The spread of moments must reach into the run, or nothing was tried.
  EXPECT_GT(broken, 10);
}

// Outside the commit the lists are unnamed files, which vanish with a
// killed process; only within the commit's few system calls can a name be
// left, and then it holds a whole list (a new one about to be put in
// place, or the earlier one until every output is), never a part of one.
// The next run removes whatever a killed one left.
TEST_F(InterruptionTest, WhatAKillAtAnyMomentLeavesTheNextRunRemoves) {
  std::mt19937 random(7);
  // A third of the moments anywhere in the run, the others near its end,
  // where the commit is.
  std::uniform_int_distribution<int> anywhere_us(0, latest_moment_us_);
  std::uniform_int_distribution<int> near_the_end_us(latest_moment_us_ * 2 / 5,
                                                     latest_moment_us_ * 4 / 5);
  for (int attempt = 0; attempt < 30; ++attempt) {
    const std::string what = "attempt " + std::to_string(attempt);
    PutEarlierLists();
    pid_t pid = StartParvel(dir.path());
    const int delay_us = attempt % 3 == 0 ? anywhere_us(random) : near_the_end_us(random);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
    kill(pid, SIGKILL);
    WaitFor(pid);
    for (const std::string& left : Temporaries(dir.path())) {
      const std::string bytes = dir.Read(left);
      EXPECT_TRUE(bytes == new_all_ || bytes == new_new_ || bytes == "earlier all\r\n" ||
                  bytes == "earlier new\r\n")
          << what << " left " << left;
    }
    ASSERT_EQ(WaitFor(StartParvel(dir.path())), 0) << what;
    EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>()) << what;
    EXPECT_EQ(dir.Read("ALLFILES.LST"), new_all_) << what;
  }
}

// A file-size limit (ulimit -f) below the all-files list's size is a full
// disk for the run: 101 and what failed on standard error, instead of a
// death by SIGXFSZ; the earlier lists stay and nothing of the run is left.
TEST_F(InterruptionTest, AFileSizeLimitEndsWith101AndKeepsTheEarlierLists) {
  ASSERT_GT(new_all_.size(), 256u << 10);
  PutEarlierLists();
  ProcessResult run = RunProgramWithFileSizeLimit(
      PARVEL_BINARY, {}, {{"LC_ALL", "C"}, {"RA", dir.path()}, {"PARVEL_TEST_PAUSE_MS", "0"}},
      dir.path(), 64 << 10);
  EXPECT_EQ(run.ExitCode, 101) << run.Error;
  EXPECT_NE(run.Output.find("Runtime error 101 at "), std::string::npos) << run.Output;
  EXPECT_EQ(run.Error.rfind("parvel: ", 0), 0u) << run.Error;
  EXPECT_NE(run.Error.find("File too large"), std::string::npos) << run.Error;
  EXPECT_EQ(dir.Read("ALLFILES.LST"), "earlier all\r\n");
  EXPECT_EQ(dir.Read("NEWFILES.LST"), "earlier new\r\n");
  EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>());
}

TEST_F(InterruptionTest, RunAsRootKeepsTheOwnerAndModeOfTheListsItReplaces) {
  if (geteuid() != 0) GTEST_SKIP() << "only a run as root can meet a list of another owner";
  const std::string list = dir / "ALLFILES.LST";
  ASSERT_EQ(chown(list.c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(list.c_str(), 0640), 0);
  ASSERT_EQ(WaitFor(StartParvel(dir.path())), 0);
  struct stat info;
  ASSERT_EQ(stat(list.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// Every limit of the address space from where the program starts at all up
// to where it runs whole, in steps of 256 KB.
TEST_F(InterruptionTest, EveryMemoryLimitEndsWith203OrAWholeRun) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers reserve more address space than any limit allows";
#endif
  const std::string prlimit = FindOnPath("prlimit");
  if (prlimit.empty()) GTEST_SKIP() << "prlimit is not installed";
  constexpr long kStep = 256L << 10;
  constexpr long kHighest = 64L << 20;
  // Where the program and its loader do not fit, the kernel ends the exec
  // itself with SIGSEGV once it cannot go back, before any of the program
  // runs: the limits count from the first at which --version is not ended
  // so, which moves with the size of the program.
  long first = 1L << 20;
  for (; first <= kHighest; first += kStep) {
    ProcessResult version =
        RunProgram(prlimit, {"--as=" + std::to_string(first), PARVEL_BINARY, "--version"},
                   {{"LC_ALL", "C"}}, dir.path());
    if (version.ExitCode < 128) break;
  }
  ASSERT_LE(first, kHighest) << "the program never starts";
  int whole = 0;
  int out_of_memory = 0;
  for (long limit = first; limit <= kHighest && whole == 0; limit += kStep) {
    PutEarlierLists();
    ProcessResult run = RunProgram(prlimit, {"--as=" + std::to_string(limit), PARVEL_BINARY},
                                   {{"LC_ALL", "C"}, {"RA", dir.path()}, {"PARVEL_TEST_PAUSE_MS", "0"}},
                                   dir.path());
    const std::string what = "limit " + std::to_string(limit) + " exit " +
                             std::to_string(run.ExitCode) + " " + run.Error;
    // Below what the loader needs the program never starts (prlimit or
    // the loader fails with 1 or 127); from there on it is 203 or whole.
    if (run.ExitCode == 203) ++out_of_memory;
    if (run.ExitCode == 0) ++whole;
    EXPECT_TRUE(run.ExitCode == 0 || run.ExitCode == 203 || run.ExitCode == 1 ||
                run.ExitCode == 127)
        << what;  // never a signal (128 and more)
    if (run.ExitCode != 0) {
      EXPECT_EQ(dir.Read("ALLFILES.LST"), "earlier all\r\n") << what;
      EXPECT_EQ(dir.Read("NEWFILES.LST"), "earlier new\r\n") << what;
    } else {
      EXPECT_EQ(dir.Read("ALLFILES.LST"), new_all_) << what;
    }
    EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>()) << what;
  }
  EXPECT_EQ(whole, 1);
  EXPECT_GT(out_of_memory, 0);
}

}  // namespace
}  // namespace parvel::testing
