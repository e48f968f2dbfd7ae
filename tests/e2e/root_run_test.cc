// The BBS's tree belongs to the BBS's user, and cron runs the program as
// root: whatever that user plants in the tree (a list that is a link to a
// file of root's, a directory swapped for a link while the run reads, a
// description file that is a link to root's secrets), the run does no
// more than the user could. Only a run as root can meet this: the tests
// skip in any other.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "e2e/e2e_support.h"
#include "support/child_process.h"

namespace parvel::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProtected = "root's own list\r\n";

struct stat StatOf(const std::string& path) {
  struct stat info {};
  lstat(path.c_str(), &info);
  return info;
}

// Gives `root` and everything below it to `uid`, links themselves too.
void GiveTree(const std::string& root, uid_t uid) {
  ASSERT_EQ(lchown(root.c_str(), uid, uid), 0);
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    ASSERT_EQ(lchown(entry.path().c_str(), uid, uid), 0) << entry.path();
  }
}

// A link that the user `uid` planted.
void PlantLink(const std::string& path, const std::string& target, uid_t uid) {
  fs::remove(path);
  fs::create_symlink(target, path);
  ASSERT_EQ(lchown(path.c_str(), uid, uid), 0);
}

class RootRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "only a run as root meets a tree of another user";
    WriteSampleBbs(dir.path());
    // Root's own list, in a directory only root may enter.
    vault.Write("ALLFILES.LST", kProtected);
    ASSERT_EQ(chmod((vault / "ALLFILES.LST").c_str(), 0600), 0);
    ASSERT_EQ(chmod(vault.path().c_str(), 0700), 0);
  }

  void TearDown() override {
    if (IsSkipped()) return;
    ExpectVaultUntouched("at the end");
  }

  void ExpectVaultUntouched(const std::string& what) const {
    EXPECT_EQ(vault.Read("ALLFILES.LST"), kProtected) << what;
    const struct stat info = StatOf(vault / "ALLFILES.LST");
    EXPECT_EQ(info.st_uid, 0u) << what;
    EXPECT_EQ(info.st_mode & 07777, 0600u) << what;
    EXPECT_EQ(DirectoryEntries(vault.path()), std::vector<std::string>{"ALLFILES.LST"}) << what;
  }

  ProcessResult Run() const { return RunParvelIn(dir.path(), {{"PARVEL_TODAY", "2026-12-22"}}); }

  TempDir dir;
  TempDir vault;
};

// The list is a link the user planted to root's file: as the user, the
// run cannot reach it, and says so, naming the user.
TEST_F(RootRunTest, AListLinkedToRootsFileIsRefused) {
  struct Case {
    const char* What;
    bool TreeIsTheirs;
  };
  for (const Case c :
       {Case{"the user's tree", true}, Case{"root's tree, the user's link", false}}) {
    GiveTree(dir.path(), c.TreeIsTheirs ? kNobody : 0);
    PlantLink(dir / "ALLFILES.LST", vault / "ALLFILES.LST", kNobody);
    const ProcessResult run = Run();
    EXPECT_EQ(run.ExitCode, 5) << c.What << "\n" << run.Output << run.Error;
    EXPECT_NE(run.Error.find(vault / "ALLFILES.LST"), std::string::npos) << c.What << run.Error;
    EXPECT_NE(run.Error.find("as user nobody, who owns "), std::string::npos)
        << c.What << run.Error;
    ExpectVaultUntouched(c.What);
    EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>()) << c.What;
  }
}

// The user swaps the list's directory for a link to root's directory and
// back, over and over, while the run reads: whichever it meets, the run
// never writes there.
TEST_F(RootRunTest, ADirectorySwappedForALinkDuringTheRunLeadsNowhere) {
  dir.Write("PARVEL.CFG", dir.Read("PARVEL.CFG") + "ALLFILES TXT\\ALLFILES.LST\r\n");
  dir.MakeDirectory("TXT");
  GiveTree(dir.path(), kNobody);
  const std::string list_directory = dir / "TXT";
  const std::string moved = dir / "TXT.real";
  const std::string target = vault.path();
  int refused = 0;
  for (int attempt = 0; attempt < 20; ++attempt) {
    const pid_t swapper = fork();
    ASSERT_GE(swapper, 0);
    if (swapper == 0) {
      if (!DropRootPrivileges()) _exit(99);
      for (;;) {
        if (rename(list_directory.c_str(), moved.c_str()) != 0) _exit(98);
        if (symlink(target.c_str(), list_directory.c_str()) != 0) _exit(97);
        usleep(static_cast<useconds_t>(100 + attempt * 50));
        unlink(list_directory.c_str());
        rename(moved.c_str(), list_directory.c_str());
        usleep(static_cast<useconds_t>(100 + attempt * 50));
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(attempt * 150));
    const ProcessResult run = Run();
    kill(swapper, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(swapper, &status, 0), swapper);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the swapper ended with " << WEXITSTATUS(status);
    if (StatOf(list_directory).st_mode != 0 && S_ISLNK(StatOf(list_directory).st_mode)) {
      fs::remove(list_directory);
    }
    if (fs::exists(moved)) fs::rename(moved, list_directory);
    const std::string what = "attempt " + std::to_string(attempt);
    ExpectVaultUntouched(what);
    // Met as a link, or mid-swap as not there; otherwise written.
    EXPECT_TRUE(run.ExitCode == 0 || run.ExitCode == 5 || run.ExitCode == 3)
        << what << ": " << run.ExitCode << run.Error;
    if (run.ExitCode != 0) ++refused;
    EXPECT_EQ(Temporaries(list_directory), std::vector<std::string>()) << what;
    if (::testing::Test::HasFailure()) return;
  }
  // The swaps must have met the run, or nothing was tried.
  EXPECT_GT(refused, 0);
}

// A description file that the user made a link to root's secret: the run
// reads it as the user, who may not, and leaves the area's descriptions
// out with a warning; not one byte of the secret reaches the lists.
TEST_F(RootRunTest, ADescriptionLinkedToRootsSecretIsNotRead) {
  TempDir secrets;
  std::string secret;
  while (secret.size() < 64 * 1024) secret += "root:$6$SECRET-HASH-9f2c:19000:0:99999:7:::\n";
  secrets.Write("shadow", secret);
  ASSERT_EQ(chmod((secrets / "shadow").c_str(), 0600), 0);
  ASSERT_EQ(chmod(secrets.path().c_str(), 0755), 0);
  const std::string description = dir / "FILES/TXT/FDB1.TXT";
  fs::remove(description);
  ASSERT_EQ(Run().ExitCode, 0);
  const std::string without_all = dir.Read("ALLFILES.LST");
  const std::string without_new = dir.Read("NEWFILES.LST");
  for (const bool tree_is_theirs : {true, false}) {
    GiveTree(dir.path(), tree_is_theirs ? kNobody : 0);
    PlantLink(description, secrets / "shadow", kNobody);
    const ProcessResult run = Run();
    const std::string what = tree_is_theirs ? "the user's tree" : "root's tree, the user's link";
    EXPECT_EQ(run.ExitCode, 0) << what << run.Error;
    EXPECT_NE(run.Error.find("warning: FILES\\TXT\\FDB1.TXT: cannot be read"), std::string::npos)
        << what << run.Error;
    EXPECT_NE(run.Error.find("as user nobody, who owns "), std::string::npos) << what << run.Error;
    // Listed as though the file were not there at all.
    EXPECT_EQ(dir.Read("ALLFILES.LST"), without_all) << what;
    EXPECT_EQ(dir.Read("NEWFILES.LST"), without_new) << what;
    EXPECT_EQ(dir.Read("ALLFILES.LST").find("SECRET-HASH"), std::string::npos) << what;
  }
}

}  // namespace
}  // namespace parvel::testing
