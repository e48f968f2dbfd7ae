// The list file where replacing the earlier list fails or is not allowed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/posix_list_file.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace parvel {
namespace {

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
