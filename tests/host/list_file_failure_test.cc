// The list file where replacing the earlier list fails or is not allowed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__) && defined(__x86_64__)
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cstddef>
#endif

#include "host/posix_list_file.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace parvel {
namespace {

using testing::PathExists;
using testing::TempDir;

// Creates a list at `path`, writes a line and commits it; the first error.
int WriteListAt(const std::string& path) {
  Opened<ListFile> opened = CreatePosixListFile(path);
  if (!opened.File) return opened.Error;
  if (int error = opened.File->WriteLine("new"); error != 0) return error;
  return opened.File->Commit();
}

// A rename that cannot put the list in place (the path has become a
// directory that is not empty) is a failed commit, and the temporary goes.
TEST(PosixListFileFailure, FailedRenameFailsTheCommitAndLeavesNoTemporary) {
  TempDir dir;
  dir.Write("ALLFILES.LST", "earlier\r\n");
  Opened<ListFile> opened = CreatePosixListFile(dir / "ALLFILES.LST");
  ASSERT_NE(opened.File, nullptr);
  ASSERT_EQ(opened.File->WriteLine("new"), 0);
  ASSERT_EQ(unlink((dir / "ALLFILES.LST").c_str()), 0);
  dir.Write("ALLFILES.LST/KEEP", "kept\r\n");
  EXPECT_EQ(opened.File->Commit(), 5);
  opened.File.reset();
  EXPECT_EQ(dir.Listing(), "ALLFILES.LST ");
  EXPECT_EQ(dir.Read("ALLFILES.LST/KEEP"), "kept\r\n");
}

#if defined(__linux__) && defined(__x86_64__)
// Makes the process see a file system as FAT shows it through FUSE: no
// exchange of two names (renameat2 gives EINVAL), no hard links (linkat
// gives EPERM), no unnamed files (an O_TMPFILE open gives EOPNOTSUPP).
bool SeeTheFileSystemAsFat() {
  constexpr unsigned kTmpFileBit = O_TMPFILE & ~O_DIRECTORY;
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_renameat2, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_linkat, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kTmpFileBit, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Where the earlier list is renamed aside for the new one (no exchange, no
// hard links), it comes back to its path whatever happens after: a Restore
// of a whole commit, and the end of a list whose commit stopped half way,
// the earlier one aside and the new one not in.
TEST(PosixListFileFailure, AnEarlierListRenamedAsideComesBack) {
  TempDir dir;
  constexpr int kCannotFilter = 99;
  const testing::ChildEnd end = testing::RunInChild([&] {
    if (!SeeTheFileSystemAsFat()) return kCannotFilter;
    dir.Write("ALLFILES.LST", "earlier\r\n");
    Opened<ListFile> whole = CreatePosixListFile(dir / "ALLFILES.LST");
    if (!whole.File || whole.File->WriteLine("new") != 0 || whole.File->Commit() != 0) return 1;
    if (dir.Read("ALLFILES.LST") != "new\r\n" || whole.File->Restore() != 0) return 2;
    whole.File.reset();
    if (dir.Read("ALLFILES.LST") != "earlier\r\n" || dir.Listing() != "ALLFILES.LST ") return 3;

    Opened<ListFile> half = CreatePosixListFile(dir / "ALLFILES.LST");
    if (!half.File || half.File->Flush() != 0) return 4;
    // The new list's name (it has one from the start here) taken away: it
    // cannot be renamed in once the earlier one is aside.
    const std::string listing = dir.Listing();
    unlink((dir / listing.substr(0, listing.find(' '))).c_str());
    if (half.File->Commit() == 0 || PathExists(dir / "ALLFILES.LST")) return 5;
    half.File.reset();
    if (dir.Read("ALLFILES.LST") != "earlier\r\n" || dir.Listing() != "ALLFILES.LST ") return 6;
    return 0;
  });
  ASSERT_NE(end.ExitCode, kCannotFilter) << "no seccomp filter here";
  EXPECT_EQ(end.ExitCode, 0) << "the step that failed";
}
#endif

// A list the user may not write is refused, even where the directory would
// let a rename replace it. Checked without root's privileges, which write
// anything: as nobody, in a child, when the tests run as root.
TEST(PosixListFileFailure, ListThatMayNotBeWrittenIsLeftAsItWas) {
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  dir.Write("ALLFILES.LST", "earlier\r\n");
  ASSERT_EQ(chmod((dir / "ALLFILES.LST").c_str(), 0444), 0);
  constexpr int kCannotDrop = 99;
  const testing::ChildEnd end = testing::RunInChild([&] {
    if (!testing::DropRootPrivileges()) return kCannotDrop;
    return WriteListAt(dir / "ALLFILES.LST");
  });
  ASSERT_NE(end.ExitCode, kCannotDrop) << "cannot give up root's privileges";
  EXPECT_EQ(end.ExitCode, 5);
  EXPECT_EQ(dir.Read("ALLFILES.LST"), "earlier\r\n");
  EXPECT_EQ(dir.Listing(), "ALLFILES.LST ");
}

}  // namespace
}  // namespace parvel
