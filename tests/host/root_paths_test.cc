// What a run as root does with the files of a path that another user
// could change: lists, reads and scratch files made and opened as that
// user, refused where that user would be, and owners kept as root keeps
// them. Only root meets such paths: the tests skip in any other run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/fsuid.h>
#endif

#include <string>

#include "host/posix_directory_locks.h"
#include "host/posix_list_file.h"
#include "host/posix_read_files.h"
#include "host/posix_scratch_file.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace parvel {
namespace {

using testing::TempDir;

constexpr uid_t kOther = testing::kNobody;
constexpr uid_t kThird = 4243;

struct stat StatOf(const std::string& path) {
  struct stat info {};
  lstat(path.c_str(), &info);
  return info;
}

class RootPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "only a run as root meets the paths of other users";
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    dir.MakeDirectory("theirs");
    ASSERT_EQ(chown((dir / "theirs").c_str(), kOther, kOther), 0);
    dir.MakeDirectory("locked");
    ASSERT_EQ(chmod((dir / "locked").c_str(), 0700), 0);
    Protected("locked/ALLFILES.LST");
  }

  void TearDown() override {
    if (IsSkipped()) return;
#if defined(__linux__)
    EXPECT_EQ(setfsuid(static_cast<uid_t>(-1)), 0) << "the identity was not given back";
#endif
    EXPECT_EQ(dir.Read("locked/ALLFILES.LST"), "root's own\r\n");
    EXPECT_EQ(StatOf(dir / "locked/ALLFILES.LST").st_mode & 07777, 0600u);
    EXPECT_EQ(StatOf(dir / "locked/ALLFILES.LST").st_uid, 0u);
  }

  void Protected(const std::string& name) const {
    dir.Write(name, "root's own\r\n");
    ASSERT_EQ(chmod((dir / name).c_str(), 0600), 0);
  }
  void TheirLink(const std::string& name, const std::string& target) const {
    ASSERT_EQ(symlink(target.c_str(), (dir / name).c_str()), 0);
    ASSERT_EQ(lchown((dir / name).c_str(), kOther, kOther), 0);
  }

  static int Write(const std::string& path) {
    Opened<ListFile> opened = CreatePosixListFile(path);
    if (!opened.File) return opened.Error;
    if (int error = opened.File->WriteLine("new"); error != 0) return error;
    return opened.File->Commit();
  }

  TempDir dir;
};

TEST_F(RootPathsTest, AListInAnotherUsersDirectoryIsTheirsAndKeepsTheEarlierOwner) {
  dir.Write("theirs/OLD.LST", "earlier\r\n");
  ASSERT_EQ(chown((dir / "theirs/OLD.LST").c_str(), kThird, kThird), 0);
  ASSERT_EQ(chmod((dir / "theirs/OLD.LST").c_str(), 0666), 0);
  EXPECT_EQ(Write(dir / "theirs/NEW.LST"), 0);
  EXPECT_EQ(Write(dir / "theirs/OLD.LST"), 0);
  EXPECT_EQ(dir.Read("theirs/NEW.LST"), "new\r\n");
  EXPECT_EQ(StatOf(dir / "theirs/NEW.LST").st_uid, kOther);
  EXPECT_EQ(dir.Read("theirs/OLD.LST"), "new\r\n");
  EXPECT_EQ(StatOf(dir / "theirs/OLD.LST").st_uid, kThird);
  EXPECT_EQ(StatOf(dir / "theirs/OLD.LST").st_mode & 07777, 0666u);
  EXPECT_EQ(testing::DirectoryEntries(dir / "theirs"),
            (std::vector<std::string>{"NEW.LST", "OLD.LST"}));
}

// A list whose path another user could lead into root's own files is
// refused as that user would be, with words that name the user.
TEST_F(RootPathsTest, AListLedIntoRootsFilesIsRefused) {
  dir.MakeDirectory("root");
  TheirLink("theirs/ALLFILES.LST", dir / "locked/ALLFILES.LST");
  TheirLink("root/ALLFILES.LST", dir / "locked/ALLFILES.LST");
  TheirLink("theirs/LOCKED", dir / "locked");
  for (const char* path :
       {"theirs/ALLFILES.LST", "root/ALLFILES.LST", "theirs/LOCKED/ALLFILES.LST"}) {
    Opened<ListFile> opened = CreatePosixListFile(dir / path);
    EXPECT_EQ(opened.File, nullptr) << path;
    EXPECT_EQ(opened.Error, 5) << path;
    EXPECT_EQ(opened.Failure.Path, dir / "locked/ALLFILES.LST") << path;
    EXPECT_NE(opened.Failure.Reason.find("(as user nobody, who owns " + dir / ""),
              std::string::npos)
        << path << ": " << opened.Failure.Reason;
    EXPECT_EQ(ResolvePosixListTarget(dir / path).HostPath, "") << path;
  }
  EXPECT_EQ(Write(dir / "locked/../locked/ALLFILES.LST"), 0);  // root's own path
  Protected("locked/ALLFILES.LST");
}

// Replaced only as the user could: not where that user may not write the
// earlier list, nor where a shared sticky directory keeps it to its owner.
TEST_F(RootPathsTest, AListIsReplacedOnlyWhereItsUserCouldReplaceIt) {
  dir.Write("theirs/LOCKED.LST", "earlier\r\n");
  ASSERT_EQ(chown((dir / "theirs/LOCKED.LST").c_str(), kOther, kOther), 0);
  ASSERT_EQ(chmod((dir / "theirs/LOCKED.LST").c_str(), 0444), 0);
  dir.MakeDirectory("shared");
  ASSERT_EQ(chmod((dir / "shared").c_str(), 01777), 0);
  dir.Write("shared/THIRD.LST", "earlier\r\n");
  ASSERT_EQ(chown((dir / "shared/THIRD.LST").c_str(), kThird, kThird), 0);
  ASSERT_EQ(chmod((dir / "shared/THIRD.LST").c_str(), 0666), 0);
  TheirLink("theirs/SHARED.LST", dir / "shared/THIRD.LST");
  EXPECT_EQ(Write(dir / "theirs/LOCKED.LST"), 5);
  EXPECT_EQ(Write(dir / "theirs/SHARED.LST"), 5);
  EXPECT_EQ(dir.Read("theirs/LOCKED.LST"), "earlier\r\n");
  EXPECT_EQ(dir.Read("shared/THIRD.LST"), "earlier\r\n");
  EXPECT_EQ(StatOf(dir / "shared/THIRD.LST").st_uid, kThird);
  EXPECT_EQ(testing::DirectoryEntries(dir / "shared"), std::vector<std::string>{"THIRD.LST"});
  EXPECT_EQ(Write(dir / "shared/THIRD.LST"), 0);  // root's own path
  EXPECT_EQ(StatOf(dir / "shared/THIRD.LST").st_uid, kThird);
}

// The commit's rename is the user's too: where the earlier list has become
// a third user's since it was created, the user may not replace it.
TEST_F(RootPathsTest, TheCommitIsMadeAsTheUser) {
  dir.MakeDirectory("shared");
  ASSERT_EQ(chmod((dir / "shared").c_str(), 01777), 0);
  dir.Write("shared/OWN.LST", "earlier\r\n");
  ASSERT_EQ(chown((dir / "shared/OWN.LST").c_str(), kOther, kOther), 0);
  ASSERT_EQ(chmod((dir / "shared/OWN.LST").c_str(), 0666), 0);
  Opened<ListFile> opened = CreatePosixListFile(dir / "shared/OWN.LST");
  ASSERT_NE(opened.File, nullptr) << opened.Failure.Reason;
  ASSERT_EQ(opened.File->WriteLine("new"), 0);
  ASSERT_EQ(chown((dir / "shared/OWN.LST").c_str(), kThird, kThird), 0);
  EXPECT_EQ(opened.File->Commit(), 5);
  opened.File.reset();
  EXPECT_EQ(dir.Read("shared/OWN.LST"), "earlier\r\n");
}

// In a shared sticky directory the list of another user is that user's, and
// so are the leftovers beside it of runs killed while they acted as that
// user: they go, and a third user's stay.
TEST_F(RootPathsTest, LeftoversAreThoseOfTheUserTheRunActsAs) {
  dir.MakeDirectory("shared");
  ASSERT_EQ(chmod((dir / "shared").c_str(), 01777), 0);
  for (const auto& [name, owner] :
       {std::pair{"OWN.LST", kOther}, std::pair{".OWN.LST-aB3xY9", kOther},
        std::pair{".OWN.LST-old-cD4zW8", kThird}}) {
    dir.Write(std::string("shared/") + name, "earlier\r\n");
    ASSERT_EQ(chown((dir / "shared/" + name).c_str(), owner, owner), 0);
  }
  EXPECT_EQ(Write(dir / "shared/OWN.LST"), 0);
  EXPECT_EQ(testing::DirectoryEntries(dir / "shared"),
            (std::vector<std::string>{".OWN.LST-old-cD4zW8", "OWN.LST"}));
  EXPECT_EQ(StatOf(dir / "shared/OWN.LST").st_uid, kOther);
}

// The lock of a list that the user led into root's directory is not
// taken there: the user could not have opened it.
TEST_F(RootPathsTest, ALockGoesNoFurtherThanItsUserCould) {
  TheirLink("theirs/ALLFILES.LST", dir / "locked/ALLFILES.LST");
  auto free = [&](const std::string& name) {
    const int fd = open((dir / name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool taken = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return taken;
  };
  DirectoryLocks locks;
  const DirectoryLocking locking =
      locks.Lock({dir / "theirs/ALLFILES.LST"}, LockMode::Exclusive, {});
  EXPECT_EQ(locking.HeldElsewhere, "");
  EXPECT_FALSE(free("theirs"));
  EXPECT_TRUE(free("locked"));
}

TEST_F(RootPathsTest, ReadsThroughAnotherUsersPathAreTheirs) {
  Protected("theirs/SECRET");
  Protected("SECRET");
  TheirLink("theirs/LINK", dir / "SECRET");
  TheirLink("theirs/LOCKED", dir / "locked/ALLFILES.LST");
  // In a shared sticky directory, a file of theirs that they may not read.
  dir.MakeDirectory("sticky");
  ASSERT_EQ(chmod((dir / "sticky").c_str(), 01777), 0);
  dir.Write("sticky/THEIRS", "theirs, closed to them");
  ASSERT_EQ(chown((dir / "sticky/THEIRS").c_str(), kOther, kOther), 0);
  ASSERT_EQ(chmod((dir / "sticky/THEIRS").c_str(), 0), 0);
  struct Case {
    const char* Path;
    std::string Owned;  // what the user whom the path is handed to owns
  };
  const Case cases[] = {{"theirs/SECRET", dir / "theirs"},
                        {"theirs/LINK", dir / "theirs"},
                        {"theirs/LOCKED", dir / "theirs"},
                        {"sticky/THEIRS", dir / "sticky/THEIRS"}};
  // Once walked whole, and again from the directories a run keeps, which
  // open a plain name at once: the second time and after, from there.
  WalkedDirectories kept;
  for (WalkedDirectories* directories : {static_cast<WalkedDirectories*>(nullptr), &kept, &kept}) {
    for (const Case& c : cases) {
      const std::string path = dir / c.Path;
      Opened<ByteFile> opened = OpenPosixByteFile(path, directories);
      EXPECT_EQ(opened.File, nullptr) << path;
      EXPECT_EQ(opened.Error, 5) << path;
      EXPECT_EQ(opened.Failure.Kind, FailureKind::Denied) << path;
      EXPECT_NE(opened.Failure.Reason.find("as user nobody, who owns " + c.Owned),
                std::string::npos)
          << path << ": " << opened.Failure.Reason;
      EXPECT_FALSE(OpenForReadAhead(path, directories).Fd) << path;
      // There as far as the run may tell: the open then says why not.
      EXPECT_TRUE(IsRegularFile(path, directories)) << path;
    }
    EXPECT_NE(OpenPosixRecordFile(dir / "SECRET", 4, directories).File, nullptr);
    EXPECT_FALSE(IsRegularFile(dir / "theirs/NONE", directories));
    EXPECT_FALSE(IsRegularFile(dir / "theirs/NONE/FILE", directories));
  }
}

// Made as the user whose directory it is in: where that user may not
// write, neither may the run.
TEST_F(RootPathsTest, AScratchFileBesideAnotherUsersOutputIsMadeAsThatUser) {
  Opened<ScratchFile> made = CreatePosixScratchFileBeside(dir / "theirs/PAGE.HTM", dir / "locked");
  ASSERT_NE(made.File, nullptr);
  EXPECT_EQ(made.File->Write("section"), 0);
  ASSERT_EQ(chmod((dir / "theirs").c_str(), 0555), 0);
  Opened<ScratchFile> refused =
      CreatePosixScratchFileBeside(dir / "theirs/PAGE.HTM", dir / "locked");
  EXPECT_EQ(refused.File, nullptr);
  EXPECT_EQ(refused.Error, 5);
  EXPECT_NE(refused.Failure.Reason.find("as user nobody"), std::string::npos)
      << refused.Failure.Reason;
}

}  // namespace
}  // namespace parvel
