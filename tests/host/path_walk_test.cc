// Whom a run as root hands the rest of a path to, component by component.
// Only root meets paths of other users: the tests skip in any other run.
#include "host/path_walk.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/fsuid.h>
#endif

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace parvel {
namespace {

using testing::TempDir;

constexpr uid_t kOther = testing::kNobody;
constexpr gid_t kGroup = 4242;
constexpr uid_t kUnlisted = 4243;  // a user without a passwd entry
constexpr gid_t kUnlistedGroup = 4244;

std::vector<gid_t> ProcessGroups() {
  std::vector<gid_t> groups(static_cast<std::size_t>(getgroups(0, nullptr)));
  groups.resize(
      static_cast<std::size_t>(getgroups(static_cast<int>(groups.size()), groups.data())));
  return groups;
}

uid_t NobodyUid() { return getpwnam("nobody") != nullptr ? getpwnam("nobody")->pw_uid : 65534; }

class PathWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "only a run as root judges the paths it walks";
    groups_ = ProcessGroups();
    // Other users may pass through it, as through any directory of a tree.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  }

  // Every walk gives back the identity it took.
  void TearDown() override {
    if (IsSkipped()) return;
#if defined(__linux__)
    EXPECT_EQ(setfsuid(static_cast<uid_t>(-1)), 0);
    EXPECT_EQ(setfsgid(static_cast<gid_t>(-1)), 0);
#endif
    EXPECT_EQ(ProcessGroups(), groups_);
  }

  void Directory(const std::string& name, uid_t uid, gid_t gid, mode_t mode) const {
    ASSERT_EQ(mkdir((dir / name).c_str(), 0700), 0) << name;
    ASSERT_EQ(chown((dir / name).c_str(), uid, gid), 0) << name;
    ASSERT_EQ(chmod((dir / name).c_str(), mode), 0) << name;
  }
  void File(const std::string& name, uid_t uid, mode_t mode) const {
    dir.Write(name, "bytes");
    ASSERT_EQ(chown((dir / name).c_str(), uid, uid), 0) << name;
    ASSERT_EQ(chmod((dir / name).c_str(), mode), 0) << name;
  }
  void Link(const std::string& name, const std::string& target, uid_t uid) const {
    ASSERT_EQ(symlink(target.c_str(), (dir / name).c_str()), 0) << name;
    ASSERT_EQ(lchown((dir / name).c_str(), uid, uid), 0) << name;
  }

  TempDir dir;
  std::vector<gid_t> groups_;
};

TEST_F(PathWalkTest, EachComponentHandsTheRestToWhoeverCouldChangeIt) {
  Directory("root", 0, 0, 0755);
  Directory("theirs", kOther, kOther, 0755);
  Directory("theirs/root", 0, 0, 0755);
  Directory("group", 0, kGroup, 0775);
  Directory("anyone", 0, 0, 0777);
  Directory("sticky", 0, 0, 01777);
  Directory("sticky-group", 0, kGroup, 01775);
  Directory("sticky-closed", 0, 0, 01755);
  Directory("unlisted", kUnlisted, kUnlistedGroup, 0755);
  File("root/file", 0, 0644);
  File("sticky/theirs", kOther, 0644);
  File("sticky/roots", 0, 0644);
  File("sticky-closed/theirs", kOther, 0644);
  Link("root/their-link", "file", kOther);
  Link("root/root-link", "file", 0);
  Directory("root/d", 0, 0, 0755);
  Link("root/short", "d/file", 0);
  const passwd* other = getpwuid(kOther);
  ASSERT_NE(other, nullptr) << "no passwd entry for uid " << kOther;
  const gid_t other_gid = other->pw_gid;

  struct Case {
    const char* What;
    std::string Path;
    bool Handed;
    uid_t Uid;
    gid_t Gid;
    std::string Words;  // a part of them
    std::string Final;  // the final path, links followed
  };
  const uid_t nobody = NobodyUid();
  const std::vector<Case> cases = {
      {"a directory only root may write", "root/file", false, 0, 0, "", "root/file"},
      {"a directory of another user", "theirs/file", true, kOther, other_gid,
       "who owns " + dir / "theirs", "theirs/file"},
      {"a directory of root's inside another user's", "theirs/root/file", true, kOther, other_gid,
       "who owns " + dir / "theirs", "theirs/root/file"},
      {"a directory its group may write", "group/file", true, nobody, kGroup,
       "as a member of group", "group/file"},
      {"a directory anyone may write", "anyone/file", true, nobody, 0,
       "since anyone may write " + dir / "anyone", "anyone/file"},
      {"a sticky directory anyone may write", "sticky/new", false, 0, 0, "", "sticky/new"},
      {"root's entry in a sticky directory", "sticky/roots", false, 0, 0, "", "sticky/roots"},
      {"another's entry in a sticky directory", "sticky/theirs", true, kOther, other_gid,
       "who owns " + dir / "sticky/theirs", "sticky/theirs"},
      {"a sticky directory its group may write", "sticky-group/file", false, 0, 0, "",
       "sticky-group/file"},
      {"another's entry in a sticky directory only root may write", "sticky-closed/theirs", false,
       0, 0, "", "sticky-closed/theirs"},
      {"a link of another user", "root/their-link", true, kOther, other_gid,
       "who owns " + dir / "root/their-link", "root/file"},
      {"a link of root's in root's directory", "root/root-link", false, 0, 0, "", "root/file"},
      {"a link of root's to a short name", "root/short", false, 0, 0, "", "root/d/file"},
      {"a user without a passwd entry", "unlisted/file", true, kUnlisted, kUnlistedGroup,
       "as user 4243, who owns", "unlisted/file"},
  };
  for (const Case& c : cases) {
    const WalkedPath walked = WalkPath(dir / c.Path);
    ASSERT_EQ(walked.Error, 0) << c.What << ": " << walked.FailedPath;
    EXPECT_EQ(walked.User.Handed, c.Handed) << c.What;
    EXPECT_EQ(walked.Path(), dir / c.Final) << c.What;
    if (!c.Handed) continue;
    EXPECT_EQ(walked.User.Uid, c.Uid) << c.What;
    if (c.Gid != 0) {
      EXPECT_EQ(walked.User.Gid, c.Gid) << c.What;
    }
    EXPECT_NE(WordsOf(walked.User).find(c.Words), std::string::npos)
        << c.What << ": " << WordsOf(walked.User);
    if (c.Uid == nobody && c.Gid == kGroup) {
      // A member of the group, and of nothing else.
      EXPECT_EQ(walked.User.Groups, std::vector<gid_t>{kGroup}) << c.What;
    }
  }
}

// The start is judged too: the current directory for a relative path.
TEST_F(PathWalkTest, TheCurrentDirectoryOfARelativePathIsJudged) {
  Directory("theirs", kOther, kOther, 0755);
  std::vector<char> back(4096);
  ASSERT_NE(getcwd(back.data(), back.size()), nullptr);
  ASSERT_EQ(chdir((dir / "theirs").c_str()), 0);
  const WalkedPath relative = WalkPath("ALLFILES.LST");
  ASSERT_EQ(chdir(back.data()), 0);
  EXPECT_EQ(relative.Error, 0);
  EXPECT_TRUE(relative.User.Handed);
  EXPECT_EQ(relative.User.Uid, kOther);
  EXPECT_EQ(relative.Name, "ALLFILES.LST");
  EXPECT_FALSE(relative.Exists);
}

// Once handed, a path is walked as its user, who cannot look into what
// only root may, through a link or a directory of theirs.
TEST_F(PathWalkTest, AHandedPathGoesNoFurtherThanItsUserCould) {
  Directory("locked", 0, 0, 0700);
  File("locked/secret", 0, 0600);
  Directory("theirs", kOther, kOther, 0755);
  Directory("root", 0, 0, 0755);
  Link("theirs/link", dir / "locked/secret", kOther);
  Link("root/their-link", dir / "locked/secret", kOther);
  Link("root/root-link", dir / "locked/secret", 0);
  for (const char* path : {"theirs/link", "root/their-link", "theirs/../locked/secret"}) {
    const WalkedPath walked = WalkPath(dir / path);
    EXPECT_EQ(walked.Error, EACCES) << path;
    EXPECT_TRUE(walked.FailedPath.ends_with("locked/secret")) << path << ": " << walked.FailedPath;
    EXPECT_TRUE(walked.User.Handed) << path;
  }
  const WalkedPath roots = WalkPath(dir / "root/root-link");
  EXPECT_EQ(roots.Error, 0);
  EXPECT_TRUE(roots.Exists);
  EXPECT_FALSE(roots.User.Handed);
}

}  // namespace
}  // namespace parvel

namespace parvel {
namespace {

// A directory kept by the run is the one first walked: a name swapped for
// another directory since leads the run nowhere else, and a path handed
// to a user stays that user's through the directory kept.
TEST_F(PathWalkTest, AKeptDirectoryIsTheOneFirstWalkedAndStaysItsUsers) {
  Directory("theirs", kOther, kOther, 0755);
  File("theirs/HDR", kOther, 0644);
  File("theirs/TPL", kOther, 0644);
  WalkedDirectories kept;
  const WalkedPath first = kept.Walk(dir / "theirs/HDR");
  ASSERT_EQ(first.Error, 0);
  ASSERT_TRUE(first.Exists);
  EXPECT_TRUE(first.User.Handed);
  const ino_t first_inode = first.Info.st_ino;

  ASSERT_EQ(rename((dir / "theirs").c_str(), (dir / "moved").c_str()), 0);
  Directory("theirs", 0, 0, 0755);
  File("theirs/HDR", 0, 0600);
  const WalkedPath again = kept.Walk(dir / "theirs/HDR");
  ASSERT_EQ(again.Error, 0);
  EXPECT_EQ(again.Info.st_ino, first_inode);
  EXPECT_TRUE(again.User.Handed);
  EXPECT_EQ(again.User.Uid, kOther);
  const WalkedPath other = kept.Walk(dir / "theirs/TPL");
  EXPECT_TRUE(other.Exists);
  EXPECT_TRUE(other.User.Handed);
  // Without the directories kept, the path is walked as it is now.
  EXPECT_FALSE(WalkPath(dir / "theirs/HDR").User.Handed);
}

}  // namespace
}  // namespace parvel
