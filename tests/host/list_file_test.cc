#include "host/posix_list_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace parvel {
namespace {

using testing::TempDir;

mode_t ModeOf(const std::string& path) {
  struct stat info{};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

std::unique_ptr<ListFile> Create(const std::string& path) {
  Opened<ListFile> opened = CreatePosixListFile(path);
  EXPECT_EQ(opened.Error, 0) << path;
  return std::move(opened.File);
}

TEST(PosixListFile, ReplacesThePathOnlyAtCommit) {
  TempDir dir;
  dir.Write("ALLFILES.LST", "earlier\r\n");
  auto list = Create(dir / "ALLFILES.LST");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->WriteLine("one"), 0);
  ASSERT_EQ(list->WriteLine(""), 0);
  ASSERT_EQ(list->WriteLine(std::string("\xB3 two\x01", 6)), 0);
  ASSERT_EQ(list->Flush(), 0);
  EXPECT_EQ(dir.Read("ALLFILES.LST"), "earlier\r\n");
  ASSERT_EQ(list->Commit(), 0);
  EXPECT_EQ(dir.Read("ALLFILES.LST"), std::string("one\r\n\r\n\xB3 two\x01\r\n", 15));
  list.reset();
  EXPECT_EQ(dir.Listing(), "ALLFILES.LST ");
}

// Lines are gathered into large writes: lines of every length up to 255
// across many fillings of the buffer, and one longer than any buffer,
// arrive whole and in order.
TEST(PosixListFile, LinesArriveWholeAcrossTheBuffersEdges) {
  TempDir dir;
  auto list = Create(dir / "ALLFILES.LST");
  ASSERT_NE(list, nullptr);
  std::string expected;
  auto write = [&](const std::string& line) {
    ASSERT_EQ(list->WriteLine(line), 0);
    expected += line + "\r\n";
  };
  for (std::size_t length = 0; expected.size() < 3 * 256 * 1024; length = (length + 37) % 256) {
    write(std::string(length, static_cast<char>('a' + expected.size() % 26)));
  }
  write(std::string(600 * 1024, 'L'));
  write("after a long line");
  ASSERT_EQ(list->Commit(), 0);
  EXPECT_EQ(dir.Read("ALLFILES.LST"), expected);
}

TEST(PosixListFile, WithoutCommitTheEarlierListStaysAndNothingIsLeft) {
  TempDir dir;
  dir.Write("ALLFILES.LST", "earlier\r\n");
  {
    auto list = Create(dir / "ALLFILES.LST");
    // More than the write buffer, so part of it reaches the temporary file.
    for (int i = 0; i < 20000; ++i) ASSERT_EQ(list->WriteLine(std::string(60, 'x')), 0);
  }
  {
    auto list = Create(dir / "NEWFILES.LST");
    ASSERT_EQ(list->WriteLine("new"), 0);
    ASSERT_EQ(list->Flush(), 0);
  }
  EXPECT_EQ(dir.Read("ALLFILES.LST"), "earlier\r\n");
  EXPECT_EQ(dir.Listing(), "ALLFILES.LST ");
}

TEST(PosixListFile, KeepsThePermissionsOfTheListItReplaces) {
  TempDir dir;
  dir.Write("ALLFILES.LST", "earlier\r\n");
  chmod((dir / "ALLFILES.LST").c_str(), 0640);
  auto list = Create(dir / "ALLFILES.LST");
  ASSERT_EQ(list->Commit(), 0);
  EXPECT_EQ(ModeOf(dir / "ALLFILES.LST"), 0640u);

  mode_t old_mask = umask(022);
  auto fresh = Create(dir / "NEWFILES.LST");
  umask(old_mask);
  ASSERT_EQ(fresh->Commit(), 0);
  EXPECT_EQ(ModeOf(dir / "NEWFILES.LST"), 0644u);
  EXPECT_EQ(dir.Read("NEWFILES.LST"), "");
}

TEST(PosixListFile, ReplacesTheTargetOfALinkAndKeepsTheLink) {
  TempDir dir;
  dir.MakeDirectory("pub");
  dir.Write("pub/real.lst", "earlier\r\n");
  symlink("pub/real.lst", (dir / "first").c_str());
  symlink("first", (dir / "ALLFILES.LST").c_str());
  symlink("pub/made.lst", (dir / "NEWFILES.LST").c_str());  // dangling: target created
  auto all = Create(dir / "ALLFILES.LST");
  auto fresh = Create(dir / "NEWFILES.LST");
  ASSERT_EQ(all->WriteLine("all"), 0);
  ASSERT_EQ(fresh->WriteLine("new"), 0);
  ASSERT_EQ(all->Commit(), 0);
  ASSERT_EQ(fresh->Commit(), 0);
  struct stat info{};
  ASSERT_EQ(lstat((dir / "ALLFILES.LST").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(dir.Read("pub/real.lst"), "all\r\n");
  EXPECT_EQ(dir.Read("pub/made.lst"), "new\r\n");

  symlink("loop", (dir / "loop").c_str());
  EXPECT_EQ(CreatePosixListFile(dir / "loop").Error, 3);
}

TEST(PosixListFile, DevicesAreWrittenInPlace) {
  auto null_list = Create("/dev/null");
  ASSERT_NE(null_list, nullptr);
  ASSERT_EQ(null_list->WriteLine("gone"), 0);
  EXPECT_EQ(null_list->Flush(), 0);
  EXPECT_EQ(null_list->Commit(), 0);
  struct stat info{};
  ASSERT_EQ(stat("/dev/null", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));

  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  auto full_list = Create("/dev/full");
  ASSERT_NE(full_list, nullptr);
  ASSERT_EQ(full_list->WriteLine("lost"), 0);  // still in the buffer
  EXPECT_EQ(full_list->Flush(), 101);
  EXPECT_EQ(full_list->Commit(), 101);
}

TEST(PosixListFile, PathsThatCannotBeListsAreRefused) {
  TempDir dir;
  dir.MakeDirectory("ALLFILES.LST");
  dir.Write("LOCKED.LST", "earlier\r\n");
  chmod((dir / "LOCKED.LST").c_str(), 0444);
  EXPECT_EQ(CreatePosixListFile(dir / "ALLFILES.LST").Error, 5);
  EXPECT_EQ(CreatePosixListFile(dir / "missing/ALLFILES.LST").Error, 3);
  if (geteuid() != 0) {
    EXPECT_EQ(CreatePosixListFile(dir / "LOCKED.LST").Error, 5);
    EXPECT_EQ(dir.Read("LOCKED.LST"), "earlier\r\n");
  }
  EXPECT_EQ(dir.Listing(), "ALLFILES.LST LOCKED.LST ");
}

}  // namespace
}  // namespace parvel
