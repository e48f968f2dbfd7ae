// The first windows of the files hinted next, read on the host's own thread.
#include "host/first_windows.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/posix_read_files.h"
#include "support/temp_dir.h"

namespace parvel {
namespace {

using testing::TempDir;

std::string BytesOf(FirstWindow& window) {
  std::size_t got = 0;
  EXPECT_EQ(window.Wait(&got), 0);
  return std::string(reinterpret_cast<const char*>(window.Room()), got);
}

// A window holds the file's first bytes, at most its room; a short file
// gets none; only so many live at once, and one that goes makes room for
// the next.
TEST(FirstWindows, ReadTheFirstBytesOfAFewFilesAtATime) {
  TempDir dir;
  const std::string small(FirstWindows::kLeastWindowed + 3, 's');
  const std::string large(FirstWindows::kWindowBytes + 5000, 'L');
  dir.Write("small", small);
  dir.Write("large", large);
  const int small_fd = open((dir / "small").c_str(), O_RDONLY | O_CLOEXEC);
  const int large_fd = open((dir / "large").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(small_fd, 0);
  ASSERT_GE(large_fd, 0);
  FirstWindows windows;
  EXPECT_EQ(windows.Start(small_fd, 0), nullptr);
  EXPECT_EQ(windows.Start(small_fd, FirstWindows::kLeastWindowed - 1), nullptr);
  std::vector<std::unique_ptr<FirstWindow>> live;
  for (std::size_t i = 0; i < FirstWindows::kMostWindows; ++i) {
    live.push_back(
        windows.Start(i % 2 == 0 ? small_fd : large_fd, i % 2 == 0 ? small.size() : large.size()));
    ASSERT_NE(live.back(), nullptr) << i;
  }
  EXPECT_FALSE(windows.HasRoom());
  EXPECT_EQ(windows.Start(small_fd, small.size()), nullptr);
  EXPECT_EQ(BytesOf(*live[0]), small);
  EXPECT_EQ(BytesOf(*live[1]), large.substr(0, FirstWindows::kWindowBytes));
  live[1].reset();
  EXPECT_TRUE(windows.HasRoom());
  auto again = windows.Start(large_fd, large.size());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(BytesOf(*again), large.substr(0, FirstWindows::kWindowBytes));
  // One that goes before its read, read or not, leaves nothing behind.
  live.clear();
  again.reset();
  EXPECT_TRUE(windows.HasRoom());
  close(small_fd);
  close(large_fd);
}

// A window whose read fails gives its error to the file that takes it: the
// file's first read fails, as its own read would have, and never looks
// like an empty file.
TEST(FirstWindows, AFailedReadIsTheFilesFailure) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);  // no pread on a pipe: ESPIPE
  ASSERT_EQ(write(pipe_ends[1], "0123456789", 10), 10);
  FirstWindows windows;
  for (const bool records : {true, false}) {
    SCOPED_TRACE(records);
    HeldFile held;
    held.Fd = OwnedFd(dup(pipe_ends[0]));
    held.Length = FirstWindows::kLeastWindowed;
    held.Window = windows.Start(held.Fd.get(), held.Length);
    ASSERT_NE(held.Window, nullptr);
    if (records) {
      Opened<RecordFile> file = AdoptPosixRecordFile(std::move(held), "PIPE", 5);
      ASSERT_NE(file.File, nullptr);
      unsigned char record[5];
      EXPECT_EQ(file.File->ReadRecord(record), 162);
      EXPECT_NE(file.File->Failure().Reason.find("Illegal seek"), std::string::npos)
          << file.File->Failure().Reason;
    } else {
      Opened<ByteFile> file = AdoptPosixByteFile(std::move(held), "PIPE");
      ASSERT_NE(file.File, nullptr);
      unsigned char bytes[5];
      std::size_t got = 0;
      EXPECT_EQ(file.File->Read(bytes, 5, &got), 162);
      EXPECT_EQ(got, 0u);
    }
  }
  close(pipe_ends[0]);
  close(pipe_ends[1]);
}

}  // namespace
}  // namespace parvel
