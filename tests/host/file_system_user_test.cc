// Taking another user's identity for the file system, and giving it back.
#include "host/file_system_user.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/capability.h>
#include <sys/fsuid.h>
#include <sys/syscall.h>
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

// Drops `capability` from what the process may do now, as a container
// that lets root keep its uid but not every right does.
bool DropCapability(unsigned capability) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  data[capability / 32].effective &= ~(1u << (capability % 32));
  return syscall(SYS_capset, &header, data) == 0;
}

// Whatever the process had of groups and identity before a switch, it has
// after it: its own supplementary groups, and where a part of the switch
// is refused, all of it, with no call made.
TEST(ActingAs, GivesBackThePartsOfASwitchThatWasRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may take another user's identity";
  for (const unsigned refused : {0u, unsigned{CAP_SETGID}, unsigned{CAP_SETUID}}) {
    const testing::ChildEnd end = testing::RunInChild([&] {
      const gid_t own[] = {4242, 4243};
      if (setgroups(2, own) != 0) return 10;
      if (refused != 0 && !DropCapability(refused)) return 11;
      const FileSystemUser user = OwnerOf(testing::kNobody, testing::kNobody, "/");
      int called = 0;
      const int result = CallAs(user, [&] {
        ++called;
        return static_cast<uid_t>(setfsuid(static_cast<uid_t>(-1))) == testing::kNobody ? 0 : 12;
      });
      if (refused == 0 ? result != 0 || called != 1 : result != EPERM || called != 0) return 13;
      if (setfsuid(static_cast<uid_t>(-1)) != 0 || setfsgid(static_cast<gid_t>(-1)) != 0) {
        return 14;
      }
      if (ProcessGroups() != std::vector<gid_t>{4242, 4243}) return 15;
      return 0;
    });
    EXPECT_EQ(end.ExitCode, 0) << "with capability " << refused << " refused";
  }
}
#endif

}  // namespace
}  // namespace parvel
