// Taking another user's identity for the file system, and giving it back.
#include "host/file_system_user.h"

#include <fcntl.h>
#include <gtest/gtest.h>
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

std::vector<gid_t> ProcessGroups() {
  std::vector<gid_t> groups(static_cast<std::size_t>(getgroups(0, nullptr)));
  groups.resize(
      static_cast<std::size_t>(getgroups(static_cast<int>(groups.size()), groups.data())));
  return groups;
}

#if defined(__linux__)
TEST(ActingAs, TakesTheUsersIdentityForItsScopeAlone) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may take another user's identity";
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  dir.Write("secret", "root's");
  ASSERT_EQ(chmod((dir / "secret").c_str(), 0600), 0);
  const std::vector<gid_t> own = ProcessGroups();
  const FileSystemUser user = OwnerOf(testing::kNobody, testing::kNobody, dir.path());
  ASSERT_TRUE(user.Handed);
  {
    ActingAs acting(user);
    ASSERT_TRUE(acting.Taken());
    EXPECT_EQ(static_cast<uid_t>(setfsuid(static_cast<uid_t>(-1))), testing::kNobody);
    EXPECT_EQ(static_cast<gid_t>(setfsgid(static_cast<gid_t>(-1))), user.Gid);
    EXPECT_EQ(ProcessGroups(), user.Groups);
    // The kernel judges the calls as that user: what it makes is theirs,
    // and what only root may read stays closed.
    const int made = open((dir / "made").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    EXPECT_GE(made, 0);
    close(made);
    EXPECT_EQ(open((dir / "secret").c_str(), O_RDONLY), -1);
    EXPECT_EQ(errno, EACCES);
  }
  EXPECT_EQ(setfsuid(static_cast<uid_t>(-1)), 0);
  EXPECT_EQ(setfsgid(static_cast<gid_t>(-1)), 0);
  EXPECT_EQ(ProcessGroups(), own);
  struct stat info {};
  ASSERT_EQ(stat((dir / "made").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, testing::kNobody);

  // A user who is not handed is the process itself.
  ActingAs itself{FileSystemUser{}};
  EXPECT_TRUE(itself.Taken());
  EXPECT_EQ(setfsuid(static_cast<uid_t>(-1)), 0);
}
#endif

}  // namespace
}  // namespace parvel
