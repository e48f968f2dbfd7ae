// The locks on the outputs' directories: their order, and what the POSIX
// host locks, waits for and gives up, against locks that the test itself
// holds on a temporary directory mapped as drive T:.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "host/break_signals.h"
#include "host/posix_directory_locks.h"
#include "host/posix_host.h"
#include "support/temp_dir.h"

namespace parvel {
namespace {

using testing::TempDir;

TEST(LockOrder, EachDirectoryOnceByDeviceThenInode) {
  struct Case {
    std::vector<FileIdentity> Identities;
    std::vector<std::size_t> Order;
  };
  const Case cases[] = {
      {{}, {}},
      {{{true, 1, 7}}, {0}},
      {{{true, 1, 9}, {true, 1, 7}}, {1, 0}},
      {{{true, 2, 1}, {true, 1, 9}}, {1, 0}},
      // The same directory by two paths (as written and behind a link).
      {{{true, 1, 7}, {true, 1, 7}}, {0}},
      {{{true, 1, 9}, {true, 1, 7}, {true, 1, 9}, {true, 1, 7}}, {1, 0}},
      {{{true, 3, 5}, {true, 1, 9}, {true, 3, 2}, {true, 1, 9}}, {1, 2, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LockOrder(c.Identities), c.Order) << c.Identities.size();
  }
}

class DirectoryLocksTest : public ::testing::Test {
 protected:
  DirectoryLocksTest() {
    setenv("PARVEL_DRIVE_T", dir.path().c_str(), 1);
    host = MakePosixHost({true});
    for (const char* name : {"lists", "web", "real"}) dir.MakeDirectory(name);
  }
  ~DirectoryLocksTest() override {
    for (int fd : held_) close(fd);
    unsetenv("PARVEL_DRIVE_T");
  }

  // Holds `name` locked in `mode` as another run would; false when it is
  // locked against that already.
  bool Hold(const std::string& name, int mode) {
    const int fd = open((dir / name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << name;
    if (flock(fd, mode | LOCK_NB) != 0) {
      close(fd);
      return false;
    }
    held_.push_back(fd);
    return true;
  }
  // True when another run could take `name` exclusively now.
  bool Free(const std::string& name) {
    const int fd = open((dir / name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << name;
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return free;
  }

  TempDir dir;
  std::unique_ptr<Host> host;
  std::vector<int> held_;
};

TEST_F(DirectoryLocksTest, EveryDirectoryOfTheOutputsIsHeldUntilTheHostGoes) {
  symlink("../real/NEW.LST", (dir / "lists/NEW.LST").c_str());
  const DirectoryLocking locking = host->LockOutputDirectories(
      {"T:\\LISTS\\NEW.LST", "T:\\WEB\\PAGE.HTM", "T:\\NOPE\\X.LST"}, LockMode::Exclusive, 0);
  EXPECT_EQ(locking.HeldElsewhere, "");
  EXPECT_TRUE(locking.Refused.empty());
  // The directory of the link and the one it leads to; a directory that is
  // not there is passed over.
  EXPECT_FALSE(Free("lists"));
  EXPECT_FALSE(Free("real"));
  EXPECT_FALSE(Free("web"));
  EXPECT_FALSE(Hold("lists", LOCK_SH));
  // A directory that the host holds already is its own, not another run's.
  EXPECT_EQ(
      host->LockOutputDirectories({"T:\\LISTS\\ALL.LST"}, LockMode::Exclusive, 0).HeldElsewhere,
      "");
  host.reset();
  EXPECT_TRUE(Free("lists"));
  EXPECT_TRUE(Free("real"));
  EXPECT_TRUE(Free("web"));
}

// The locks are taken in their order whatever the order of the paths: while
// the call waits for a directory, every directory before it is held.
TEST_F(DirectoryLocksTest, LocksAreTakenInTheirOrder) {
  struct stat lists_info;
  struct stat web_info;
  ASSERT_EQ(stat((dir / "lists").c_str(), &lists_info), 0);
  ASSERT_EQ(stat((dir / "web").c_str(), &web_info), 0);
  const bool lists_first = lists_info.st_ino < web_info.st_ino;
  const std::string first = lists_first ? "lists" : "web";
  const std::string second = lists_first ? "web" : "lists";
  ASSERT_TRUE(Hold(second, LOCK_EX));
  DirectoryLocks locks;
  DirectoryLockWait wait;
  wait.Milliseconds = 100;
  std::vector<std::string> waited_for;
  bool first_held = false;
  wait.Waiting = [&](const std::string& directory) {
    waited_for.push_back(directory);
    first_held = !Free(first);
  };
  const DirectoryLocking locking =
      locks.Lock({dir / second, dir / first}, LockMode::Exclusive, wait);
  EXPECT_EQ(locking.HeldElsewhere, dir / second);
  EXPECT_EQ(waited_for, std::vector<std::string>{dir / second});
  EXPECT_TRUE(first_held);
  EXPECT_TRUE(Free(first));
}

TEST_F(DirectoryLocksTest, SharedLocksLetOtherReadersInAndKeepRunsOut) {
  ASSERT_TRUE(Hold("lists", LOCK_SH));
  EXPECT_EQ(host->LockOutputDirectories({"T:\\LISTS\\ALL.LST"}, LockMode::Shared, 0).HeldElsewhere,
            "");
  EXPECT_FALSE(Free("lists"));
  host = MakePosixHost({true});
  EXPECT_EQ(
      host->LockOutputDirectories({"T:\\LISTS\\ALL.LST"}, LockMode::Exclusive, 0).HeldElsewhere,
      dir / "lists");
}

// A directory that another run holds ends the call with nothing of it held,
// also the directories taken before it.
TEST_F(DirectoryLocksTest, AHeldDirectoryGivesUpTheLocksOfTheCall) {
  for (const char* held : {"lists", "web"}) {
    SCOPED_TRACE(held);
    ASSERT_TRUE(Hold(held, LOCK_SH));
    host = MakePosixHost({true});
    const DirectoryLocking locking = host->LockOutputDirectories(
        {"T:\\LISTS\\ALL.LST", "T:\\WEB\\PAGE.HTM"}, LockMode::Exclusive, 0);
    EXPECT_EQ(locking.HeldElsewhere, dir / held);
    for (int fd : held_) close(fd);
    held_.clear();
    EXPECT_TRUE(Free("lists"));
    EXPECT_TRUE(Free("web"));
  }
}

// The wait lasts as long as it was asked to, and says once, on a terminal
// only, what it waits for.
TEST_F(DirectoryLocksTest, TheWaitLastsItsSecondsAndIsShownOnATerminal) {
  ASSERT_TRUE(Hold("lists", LOCK_EX));
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) {
    GTEST_SKIP() << "no pseudo-terminal";
  }
  const int screen = open(ptsname(terminal), O_RDWR | O_NOCTTY);
  ASSERT_GE(screen, 0);
  termios settings{};
  ASSERT_EQ(tcgetattr(screen, &settings), 0);
  cfmakeraw(&settings);
  ASSERT_EQ(tcsetattr(screen, TCSANOW, &settings), 0);
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  const int standard_error = dup(STDERR_FILENO);
  for (const int where : {screen, pipe_ends[1]}) {
    dup2(where, STDERR_FILENO);
    host = MakePosixHost({true});
    const auto start = std::chrono::steady_clock::now();
    const DirectoryLocking locking =
        host->LockOutputDirectories({"T:\\LISTS\\ALL.LST"}, LockMode::Exclusive, 1);
    const auto waited = std::chrono::steady_clock::now() - start;
    dup2(standard_error, STDERR_FILENO);
    EXPECT_EQ(locking.HeldElsewhere, dir / "lists");
    EXPECT_GE(waited, std::chrono::milliseconds(900));  // a coarse clock
  }
  close(standard_error);
  std::string shown;
  char chunk[512];
  for (pollfd ready{terminal, POLLIN, 0}; poll(&ready, 1, 500) > 0;) {
    const ssize_t got = read(terminal, chunk, sizeof chunk);
    if (got <= 0) break;
    shown.append(chunk, static_cast<std::size_t>(got));
  }
  EXPECT_EQ(shown, "parvel: waiting for another run that holds " + (dir / "lists") + "\n");
  pollfd piped{pipe_ends[0], POLLIN, 0};
  EXPECT_EQ(poll(&piped, 1, 0), 0) << "a line on a pipe";
  for (int fd : {terminal, screen, pipe_ends[0], pipe_ends[1]}) close(fd);
}

TEST_F(DirectoryLocksTest, ABreakEndsTheWait) {
  ASSERT_TRUE(Hold("lists", LOCK_EX));
  RaiseBreakForTesting();
  EXPECT_THROW(host->LockOutputDirectories({"T:\\LISTS\\ALL.LST"}, LockMode::Exclusive, 60),
               KeyboardBreak);
  EXPECT_FALSE(BreakPending());
}

}  // namespace
}  // namespace parvel
