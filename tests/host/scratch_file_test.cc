#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "host/dos_error.h"
#include "host/posix_list_file.h"
#include "host/posix_scratch_file.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace parvel {
namespace {

using testing::TempDir;

// Lines of many lengths, more than the scratch file's buffer and the
// list's, each with the line end the list would give it.
std::string ManyLines() {
  std::string bytes;
  for (int i = 0; i < 30000; ++i) {
    bytes += "line " + std::to_string(i) + std::string(i % 50, '-') + "\r\n";
  }
  return bytes;
}

// Writes `body` to a scratch file in `dir`, then copies it into `list`
// between two lines of its own, in steps of an odd size: only the last
// step may come short. Returns 0, or what failed.
int CopyBetweenTwoLines(const std::string& dir, const std::string& body, ListFile& list) {
  Opened<ScratchFile> opened = CreatePosixScratchFile(dir);
  if (!opened.File) return 1;
  ScratchFile& scratch = *opened.File;
  if (scratch.Write(body) != 0 || list.WriteLine("before") != 0 || scratch.Rewind() != 0) return 2;
  constexpr std::size_t kStep = 100'003;
  for (std::size_t copied = 0;;) {
    const ScratchCopy copy = scratch.CopyTo(list, kStep);
    if (copy.Error != 0) return 3;
    copied += copy.Bytes;
    if (copy.Bytes < kStep) {
      if (copied != body.size()) return 4;
      break;
    }
  }
  return list.WriteLine("after") == 0 && list.Flush() == 0 ? 0 : 5;
}

// What goes in comes out in the list as it was written, after the lines
// before it, and no name of the scratch file is ever seen in the directory.
TEST(PosixScratchFile, IsCopiedIntoAListAsWrittenAndLeavesNothing) {
  TempDir dir;
  Opened<ListFile> list = CreatePosixListFile(dir / "PAGE.HTM");
  ASSERT_NE(list.File, nullptr);
  const std::string body = ManyLines();
  ASSERT_EQ(CopyBetweenTwoLines(dir.path(), body, *list.File), 0);
  EXPECT_EQ(dir.Listing(), "");
  ASSERT_EQ(list.File->Commit(), 0);
  EXPECT_EQ(dir.Read("PAGE.HTM"), "before\r\n" + body + "after\r\n");
  list.File.reset();
  EXPECT_EQ(dir.Listing(), "PAGE.HTM ");
}

// Where the system will not copy into the list, the bytes go by read and
// write: a FIFO (no regular file), and standard output sent to a file for
// appending.
TEST(PosixScratchFile, WhereTheSystemCannotCopyTheBytesAreReadAndWritten) {
  const std::string body = ManyLines();
  const std::string expected = "before\r\n" + body + "after\r\n";
  {
    SCOPED_TRACE("FIFO");
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "PAGE.HTM").c_str(), 0600), 0);
    const int reader = open((dir / "PAGE.HTM").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    Opened<ListFile> list = CreatePosixListFile(dir / "PAGE.HTM");
    ASSERT_NE(list.File, nullptr);
    fcntl(reader, F_SETFL, 0);
    std::string received;
    std::thread reading([&] {
      char block[4096];
      for (ssize_t got; (got = read(reader, block, sizeof block)) > 0;) received.append(block, got);
    });
    EXPECT_EQ(CopyBetweenTwoLines(dir.path(), body, *list.File), 0);
    list.File.reset();
    reading.join();
    close(reader);
    EXPECT_EQ(received, expected);
  }
  {
    SCOPED_TRACE("standard output for appending");
    TempDir dir;
    dir.Write("PAGE.HTM", "earlier\r\n");
    const std::string path = dir / "PAGE.HTM";
    const testing::ChildEnd end = testing::RunInChild([&] {
      const int file = open(path.c_str(), O_WRONLY | O_APPEND);
      if (file < 0 || dup2(file, STDOUT_FILENO) != STDOUT_FILENO) return 10;
      Opened<ListFile> list = CreateStandardOutputList("/dev/stdout");
      if (!list.File) return 11;
      return CopyBetweenTwoLines(dir.path(), body, *list.File);
    });
    EXPECT_EQ(end.ExitCode, 0);
    EXPECT_EQ(dir.Read("PAGE.HTM"), "earlier\r\n" + expected);
  }
}

// A list that cannot take the bytes fails the copy with its own error (a
// full device), and so does one that was flushed already: its data is
// synced, and nothing may follow it unsynced.
TEST(PosixScratchFile, ACopyThatTheListCannotTakeIsTheListsFailure) {
  TempDir dir;
  Opened<ScratchFile> opened = CreatePosixScratchFile(dir.path());
  ASSERT_NE(opened.File, nullptr);
  ScratchFile& scratch = *opened.File;
  ASSERT_EQ(scratch.Write("body\r\n"), 0);
  ASSERT_EQ(scratch.Rewind(), 0);

  const std::string full = testing::DeviceForLists(dir.path(), "full", 7);
  if (access(full.c_str(), W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  Opened<ListFile> device = CreatePosixListFile(full);
  ASSERT_NE(device.File, nullptr);
  ScratchCopy copy = scratch.CopyTo(*device.File, 100);
  EXPECT_EQ(copy.Error, dos::kDiskFull);
  EXPECT_TRUE(copy.ListFailed);
  EXPECT_NE(device.File->Failure().Reason.find("No space left"), std::string::npos);

  Opened<ListFile> flushed = CreatePosixListFile(dir / "PAGE.HTM");
  ASSERT_NE(flushed.File, nullptr);
  ASSERT_EQ(flushed.File->Flush(), 0);
  copy = scratch.CopyTo(*flushed.File, 100);
  EXPECT_NE(copy.Error, 0);
  EXPECT_TRUE(copy.ListFailed);
  EXPECT_EQ(copy.Bytes, 0u);
  ASSERT_EQ(flushed.File->Commit(), 0);
  EXPECT_EQ(dir.Read("PAGE.HTM"), "");
}

// Read back in steps of an odd size, twice over: only the last step of
// each pass comes short, and the bytes are those written.
TEST(PosixScratchFile, IsReadBackAsWrittenFromItsStartEachTime) {
  TempDir dir;
  Opened<ScratchFile> opened = CreatePosixScratchFile(dir.path());
  ASSERT_TRUE(opened.File);
  const std::string body = ManyLines();
  ASSERT_EQ(opened.File->Write(body), 0);
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(opened.File->Rewind(), 0);
    std::string read;
    constexpr std::size_t kStep = 70'001;
    for (;;) {
      const std::size_t had = read.size();
      ASSERT_EQ(opened.File->Read(kStep, read), 0);
      if (read.size() - had < kStep) break;
    }
    EXPECT_EQ(read, body);
  }
}

TEST(PosixScratchFile, MissingDirectoryIsAnError) {
  TempDir dir;
  Opened<ScratchFile> opened = CreatePosixScratchFile(dir / "none");
  EXPECT_EQ(opened.File, nullptr);
  EXPECT_NE(opened.Error, 0);
  EXPECT_NE(opened.Failure.Path.find("none"), std::string::npos);
}

// Beside the output where it is a file (or not there yet); elsewhere where
// the output is a device, which has no directory of its own. As root the
// device is the test's own, so that a planted fault cannot touch the
// machine's.
TEST(PosixScratchFile, LiesBesideItsOutputUnlessThatIsADevice) {
  TempDir dir;
  dir.Write("PAGE.HTM", "earlier");
  const std::string device = testing::DeviceForLists(dir.path(), "null", 3);
  const std::string nowhere = dir / "none";
  EXPECT_NE(CreatePosixScratchFileBeside(dir / "PAGE.HTM", nowhere).File, nullptr);
  EXPECT_NE(CreatePosixScratchFileBeside(dir / "NEW.HTM", nowhere).File, nullptr);
  EXPECT_EQ(CreatePosixScratchFileBeside(device, nowhere).File, nullptr);
  EXPECT_NE(CreatePosixScratchFileBeside(device, dir.path()).File, nullptr);
}

}  // namespace
}  // namespace parvel
