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
// after it: its own supplementary groups and group, and where a part of
// the switch is refused, all of it, with no call made. The process itself
// switches to nothing.
TEST(ActingAs, GivesBackThePartsOfASwitchThatWasRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may take another user's identity";
  constexpr gid_t kOwnGroup = 4244;
  const std::vector<gid_t> own = {4242, 4243};
  struct Case {
    const char* What;
    FileSystemUser (*Make)();
    unsigned Refused;  // a capability, or 0 for none
  };
  const Case cases[] = {
      {"the owner", [] { return OwnerOf(testing::kNobody, testing::kNobody, "/"); }, 0},
      {"a member", [] { return MemberOf(kOwnGroup + 1, "/"); }, 0},
      {"anyone", [] { return Anyone("/"); }, 0},
      {"the process itself", [] { return FileSystemUser{}; }, 0},
      {"the owner without CAP_SETGID",
       [] { return OwnerOf(testing::kNobody, testing::kNobody, "/"); }, CAP_SETGID},
      {"the owner without CAP_SETUID",
       [] { return OwnerOf(testing::kNobody, testing::kNobody, "/"); }, CAP_SETUID},
  };
  for (const Case& c : cases) {
    const testing::ChildEnd end = testing::RunInChild([&] {
      if (setgroups(own.size(), own.data()) != 0 || setegid(kOwnGroup) != 0) return 10;
      if (c.Refused != 0 && !DropCapability(c.Refused)) return 11;
      const FileSystemUser user = c.Make();
      int called = 0;
      const int result = CallAs(user, [&] {
        ++called;
        const auto uid = static_cast<uid_t>(setfsuid(static_cast<uid_t>(-1)));
        return uid == (user.Handed ? user.Uid : 0) ? 0 : 12;
      });
      if (c.Refused == 0 ? result != 0 || called != 1 : result != EPERM || called != 0) return 13;
      if (setfsuid(static_cast<uid_t>(-1)) != 0) return 14;
      if (static_cast<gid_t>(setfsgid(static_cast<gid_t>(-1))) != kOwnGroup) return 15;
      if (ProcessGroups() != own) return 16;
      return 0;
    });
    EXPECT_EQ(end.ExitCode, 0) << c.What;
  }
}
#endif

}  // namespace
}  // namespace parvel
