// One run at a time for a set of outputs, on the built program: a run
// that another process holds the lists' directory against ends with 75 and
// leaves every list as it was, the check reads beside a reader, and runs
// started together each put a whole set of outputs in place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace parvel::testing {
namespace {

namespace fs = std::filesystem;

// A lock on a directory as another run holds it, for as long as it lives.
class HeldDirectory {
 public:
  HeldDirectory(const std::string& path, int mode)
      : fd_(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    EXPECT_GE(fd_, 0) << path;
    EXPECT_EQ(flock(fd_, mode | LOCK_NB), 0) << path;
  }
  ~HeldDirectory() { close(fd_); }
  HeldDirectory(const HeldDirectory&) = delete;
  HeldDirectory& operator=(const HeldDirectory&) = delete;

 private:
  int fd_;
};

// strace, where it is installed and can trace the built program (a build
// with the leak checker cannot be traced); empty otherwise.
std::string UsableStrace() {
  const std::string strace = FindOnPath("strace");
  if (strace.empty()) return {};
  const ProcessResult traced = RunProgram(
      strace, {"-qq", "-o", "/dev/null", "-e", "trace=none", PARVEL_BINARY, "--version"}, {}, "/");
  return traced.ExitCode == 0 ? strace : std::string();
}

class LockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteSampleBbs(dir.path());
    ASSERT_EQ(Run({"-q"}).ExitCode, 0);
    all = dir.Read("ALLFILES.LST");
    fresh = dir.Read("NEWFILES.LST");
  }
  ProcessResult Run(const std::vector<std::string>& arguments,
                    const std::string& today = "2026-12-22") {
    return RunParvelIn(dir.path(), {{"PARVEL_TODAY", today}}, arguments);
  }
  void ExpectEarlierLists(const std::string& what) {
    EXPECT_EQ(dir.Read("ALLFILES.LST"), all) << what;
    EXPECT_EQ(dir.Read("NEWFILES.LST"), fresh) << what;
    EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>{}) << what;
  }

  TempDir dir;
  std::string all;
  std::string fresh;
};

// Another run holds the lists' directory, as its sole writer or as one of
// its readers: a run ends with 75 and changes nothing, at once with
// --no-wait, after the seconds of --wait otherwise; standard error, which
// is no terminal here, has the one line of the end.
TEST_F(LockTest, ARunThatFindsTheOutputsHeldEndsWith75AndWritesNothing) {
  const std::string line =
      "parvel: " + dir.path() + ": another run holds it (--no-wait); nothing was written\n";
  for (const int mode : {LOCK_EX, LOCK_SH}) {
    SCOPED_TRACE(mode == LOCK_EX ? "exclusive" : "shared");
    HeldDirectory held(dir.path(), mode);
    ProcessResult run = Run({"--no-wait"}, "2027-01-02");
    EXPECT_EQ(run.ExitCode, 75) << run.Error;
    EXPECT_EQ(run.Error, line);
    ExpectEarlierLists("--no-wait");
  }
  HeldDirectory held(dir.path(), LOCK_EX);
  const auto start = std::chrono::steady_clock::now();
  ProcessResult run = Run({"-q", "--wait=1"}, "2027-01-02");
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  EXPECT_EQ(run.ExitCode, 75) << run.Error;
  EXPECT_EQ(run.Error, "parvel: " + dir.path() +
                           ": another run still held it after 1 second (--wait); nothing was "
                           "written\n");
  ExpectEarlierLists("--wait=1");
}

// The check reads beside another reader and waits for a writer.
TEST_F(LockTest, TheCheckSharesTheOutputsWithReaders) {
  {
    HeldDirectory reader(dir.path(), LOCK_SH);
    ProcessResult check = Run({"--check", "--no-wait"});
    EXPECT_EQ(check.ExitCode, 0) << check.Output << check.Error;
  }
  HeldDirectory writer(dir.path(), LOCK_EX);
  ProcessResult check = Run({"--check", "-q", "--no-wait"});
  EXPECT_EQ(check.ExitCode, 75) << check.Output << check.Error;
  EXPECT_EQ(check.Error,
            "parvel: " + dir.path() + ": another run holds it (--no-wait); nothing was written\n");
}

// A list behind a link is replaced where the link leads: that directory is
// held too. A list written in place replaces nothing and takes no lock.
TEST_F(LockTest, TheDirectoryALinkLeadsToIsLockedAndADeviceIsNot) {
  dir.MakeDirectory("real");
  fs::remove(dir / "ALLFILES.LST");
  fs::create_symlink("real/ALL.LST", dir / "ALLFILES.LST");
  {
    HeldDirectory held(dir / "real", LOCK_EX);
    ProcessResult run = Run({"-q", "--no-wait"});
    EXPECT_EQ(run.ExitCode, 75) << run.Error;
    EXPECT_FALSE(PathExists(dir / "real/ALL.LST"));
  }
  EXPECT_EQ(Run({"-q", "--no-wait"}).ExitCode, 0);
  EXPECT_TRUE(PathExists(dir / "real/ALL.LST"));

  dir.Write("PARVEL.CFG", dir.Read("PARVEL.CFG") + "ALLFILES /dev/null\r\n");
  HeldDirectory devices("/dev", LOCK_EX);
  ProcessResult run = Run({"-q", "--no-wait"});
  EXPECT_EQ(run.ExitCode, 0) << run.Error;
}

// A file system that keeps no such locks (strace makes flock fail as one
// does): the run goes on and says so.
TEST_F(LockTest, ARefusedLockIsAWarningAndTheListsAreWritten) {
  const std::string strace = UsableStrace();
  if (strace.empty()) GTEST_SKIP() << "strace is not installed or cannot trace here";
  for (const char* error : {"ENOLCK", "EOPNOTSUPP", "EINVAL"}) {
    SCOPED_TRACE(error);
    ProcessResult run =
        RunProgram(strace,
                   {"-f", "-qq", "-o", "/dev/null", "-e", "trace=flock", "-e",
                    std::string("inject=flock:error=") + error, PARVEL_BINARY, "-q", "--no-wait"},
                   {{"LC_ALL", "C"}, {"PARVEL_TODAY", "2027-01-02"}}, dir.path());
    EXPECT_EQ(run.ExitCode, 0) << run.Error;
    EXPECT_NE(run.Error.find("parvel: warning: " + dir.path() +
                             ": no lock keeps other runs away from its outputs ("),
              std::string::npos)
        << run.Error;
    EXPECT_NE(dir.Read("ALLFILES.LST"), all);
  }
}

// Starts the built program in `directory` with standard error on `error_fd`,
// run by the command `under` where it is not empty; a child that is to
// start `stopped` stops itself before it becomes the program, until it is
// sent SIGCONT.
pid_t StartParvel(const std::string& directory, const std::string& today,
                  const std::vector<std::string>& arguments, int error_fd, bool stopped,
                  const std::vector<std::string>& under = {}) {
  std::vector<std::string> texts = {"LC_ALL=C", "PARVEL_TEST_PAUSE_MS=0", "PATH=/usr/bin:/bin",
                                    "PARVEL_TODAY=" + today};
  std::vector<char*> environment;
  for (std::string& text : texts) environment.push_back(text.data());
  environment.push_back(nullptr);
  std::vector<std::string> words = under;
  words.push_back(PARVEL_BINARY);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    dup2(error_fd, 2);
    if (chdir(directory.c_str()) != 0) _exit(126);
    if (stopped) raise(SIGSTOP);
    execve(argv[0], argv.data(), environment.data());
    _exit(127);
  }
  EXPECT_GT(child, 0) << "fork: " << std::strerror(errno);
  if (child > 0 && stopped) {
    int status = 0;
    waitpid(child, &status, WUNTRACED);
  }
  return child;
}

int ExitCodeOf(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Starts the built program in `directory` once for each of `todays`, run
// by the command of the same place in `unders` where there is one, all at
// the same moment, so that their commits meet. Returns the exit codes;
// standard error of each goes to `errors`/<n>.
std::vector<int> RunTogether(const std::string& directory, const std::vector<std::string>& todays,
                             const std::vector<std::string>& arguments, const TempDir& errors,
                             const std::vector<std::vector<std::string>>& unders) {
  std::vector<pid_t> children;
  for (std::size_t n = 0; n < todays.size(); ++n) {
    const std::string error_file = errors / std::to_string(n);
    const int error_fd = open(error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t child = StartParvel(directory, todays[n], arguments, error_fd, true,
                                    n < unders.size() ? unders[n] : std::vector<std::string>{});
    close(error_fd);
    if (child <= 0) break;
    children.push_back(child);
  }
  for (pid_t child : children) kill(child, SIGCONT);
  std::vector<int> codes;
  for (pid_t child : children) codes.push_back(ExitCodeOf(child));
  return codes;
}

// At a terminal, the run says what it waits for, and a break ends the
// wait: 255, nothing written.
TEST_F(LockTest, AtATerminalTheWaitIsShownAndABreakEndsIt) {
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) {
    GTEST_SKIP() << "no pseudo-terminal";
  }
  const int screen = open(ptsname(terminal), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(screen, 0);
  HeldDirectory held(dir.path(), LOCK_EX);
  const pid_t run = StartParvel(dir.path(), "2027-01-02", {"-q", "--wait=60"}, screen, false);
  ASSERT_GT(run, 0);
  close(screen);
  const std::string waiting = "parvel: waiting for another run that holds " + dir.path();
  std::string shown;
  char chunk[512];
  for (pollfd ready{terminal, POLLIN, 0};
       shown.find(waiting) == std::string::npos && poll(&ready, 1, 10000) > 0;) {
    const ssize_t got = read(terminal, chunk, sizeof chunk);
    if (got <= 0) break;
    shown.append(chunk, static_cast<std::size_t>(got));
  }
  EXPECT_NE(shown.find(waiting), std::string::npos) << shown;
  kill(run, SIGINT);
  EXPECT_EQ(ExitCodeOf(run), 255);
  close(terminal);
  ExpectEarlierLists("a break");
}

// Eight runs started together, each with a day of its own, round after
// round: every run ends with 0 or 75, and every output in place afterwards
// is of one run, the same day in each.
TEST_F(LockTest, RunsStartedTogetherLeaveOutputsOfOneRun) {
  dir.Write("PARVEL.CFG", dir.Read("PARVEL.CFG") + "HTMLFILES PAGE.HTM\r\nJSONFILES FILES.JSN\r\n");
  constexpr int kRuns = 8;
  constexpr int kRounds = 3;
  // The day as the lists' header shows it, and as the page and the JSON
  // document give it.
  auto day_text = [](int run) { return "05/1" + std::to_string(run) + "/31"; };
  auto iso_day = [](int run) { return "2031-05-1" + std::to_string(run); };
  auto days_in = [&](const std::string& file, bool iso) {
    const std::string text = dir.Read(file);
    std::vector<int> days;
    for (int run = 0; run < kRuns; ++run) {
      if (text.find(iso ? iso_day(run) : day_text(run)) != std::string::npos) days.push_back(run);
    }
    return days;
  };
  std::vector<std::string> todays;
  for (int run = 0; run < kRuns; ++run) todays.push_back(iso_day(run));
  // Where strace is there, half the runs wait 30 ms before they put their
  // first output in place, the other half 40 ms before their last: runs
  // that meet, as runs on a busy disk do, then leave the first output of
  // one beside the last of another, unless one waits for the other.
  std::vector<std::vector<std::string>> unders;
  if (const std::string strace = UsableStrace(); !strace.empty()) {
    for (int run = 0; run < kRuns; ++run) {
      unders.push_back({strace, "-qq", "-o", "/dev/null", "-e", "trace=rename", "-e",
                        run % 2 == 0 ? "inject=rename:delay_enter=30000:when=1"
                                     : "inject=rename:delay_enter=40000:when=4"});
    }
  }
  TempDir errors;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    const std::vector<int> codes =
        RunTogether(dir.path(), todays, {"-q", "--wait=60"}, errors, unders);
    for (int run = 0; run < kRuns; ++run) {
      EXPECT_TRUE(codes[run] == 0 || codes[run] == 75)
          << codes[run] << " " << errors.Read(std::to_string(run));
    }
    const std::vector<int> day = days_in("ALLFILES.LST", false);
    ASSERT_EQ(day.size(), 1u);
    EXPECT_EQ(days_in("NEWFILES.LST", false), day);
    EXPECT_EQ(days_in("PAGE.HTM", true), day);
    EXPECT_EQ(days_in("FILES.JSN", true), day);
    EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace parvel::testing
