#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "host/dos_error.h"
#include "host/posix_scratch_file.h"
#include "support/temp_dir.h"

namespace parvel {
namespace {

using testing::TempDir;

std::string ReadAll(ScratchFile& file) {
  std::string bytes;
  unsigned char block[5000];
  for (;;) {
    std::size_t got = 0;
    EXPECT_EQ(file.Read(block, sizeof block, &got), 0);
    bytes.append(reinterpret_cast<const char*>(block), got);
    if (got < sizeof block) return bytes;
  }
}

// More than the write buffer goes in, comes back whole, and no name of it
// is ever seen in the directory.
TEST(PosixScratchFile, GivesBackWhatWasWrittenAndLeavesNothing) {
  TempDir dir;
  Opened<ScratchFile> opened = CreatePosixScratchFile(dir.path());
  ASSERT_EQ(opened.Error, 0);
  ScratchFile& file = *opened.File;
  std::string written;
  for (int i = 0; i < 30000; ++i) {
    const std::string line = "line " + std::to_string(i) + std::string(i % 50, '-') + "\n";
    ASSERT_EQ(file.Write(line), 0);
    written += line;
  }
  EXPECT_EQ(dir.Listing(), "");
  ASSERT_EQ(file.Rewind(), 0);
  EXPECT_EQ(ReadAll(file), written);
  opened.File.reset();
  EXPECT_EQ(dir.Listing(), "");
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
