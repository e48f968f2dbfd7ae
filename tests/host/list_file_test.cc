#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "host/posix_list_file.h"
#include "support/temp_dir.h"

namespace parvel {
namespace {

using testing::DeviceForLists;
using testing::DirectoryEntries;
using testing::PathExists;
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

// Lines are gathered into large writes, from two buffers in turn (one
// written on the writer's thread while the other fills): lines of every
// length up to 255 across many fillings of both, with bytes written as
// they are between them, and lines and bytes longer than any buffer,
// arrive whole and in order.
TEST(PosixListFile, LinesAndBytesArriveWholeAcrossTheBuffersEdges) {
  constexpr std::size_t kBuffer = 128 * 1024;  // the list's buffer
  TempDir dir;
  auto list = Create(dir / "ALLFILES.LST");
  ASSERT_NE(list, nullptr);
  std::string expected;
  auto write = [&](const std::string& line) {
    ASSERT_EQ(list->WriteLine(line), 0);
    expected += line + "\r\n";
  };
  auto write_bytes = [&](const std::string& bytes) {
    ASSERT_EQ(list->Write(bytes), 0);
    expected += bytes;
  };
  // A line that fits the buffer but for one byte of its line end.
  write(std::string(65000, 'E'));
  write(std::string(kBuffer - 65002 - 1, 'F'));
  for (std::size_t length = 0; expected.size() < 12 * kBuffer; length = (length + 37) % 256) {
    const std::string text(length, static_cast<char>('a' + expected.size() % 26));
    if (length % 2 == 0) {
      write(text);
    } else {
      write_bytes(text + "\n");
    }
  }
  write(std::string(kBuffer * 5 / 2, 'L'));
  write_bytes(std::string(kBuffer * 3, 'B'));
  write_bytes(std::string(kBuffer * 3 + 1, 'C'));
  write("after a long line");
  // The lines at the buffer's own size: with and without their CR LF.
  for (std::size_t length : {kBuffer - 3, kBuffer - 2, kBuffer - 1, kBuffer}) {
    write(std::string(length, static_cast<char>('G' + length % 4)));
  }
  write("after the lines at the buffer's size");
  ASSERT_EQ(list->Commit(), 0);
  EXPECT_EQ(dir.Read("ALLFILES.LST"), expected);
  // Nothing is written after the flush.
  EXPECT_NE(list->Write("late"), 0);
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

// A failed run puts back what its commits replaced: the earlier list, or
// no file where there was none; nothing of the run is left.
TEST(PosixListFile, RestorePutsBackWhatTheCommitReplaced) {
  TempDir dir;
  dir.Write("ALLFILES.LST", "earlier\r\n");
  auto all = Create(dir / "ALLFILES.LST");
  auto fresh = Create(dir / "NEWFILES.LST");
  ASSERT_EQ(all->WriteLine("all"), 0);
  ASSERT_EQ(fresh->WriteLine("new"), 0);
  ASSERT_EQ(all->Commit(), 0);
  ASSERT_EQ(fresh->Commit(), 0);
  EXPECT_EQ(dir.Read("ALLFILES.LST"), "all\r\n");
  EXPECT_EQ(dir.Read("NEWFILES.LST"), "new\r\n");
  EXPECT_EQ(fresh->Restore(), 0);
  EXPECT_EQ(all->Restore(), 0);
  EXPECT_EQ(all->Restore(), 0);  // nothing more to undo
  all.reset();
  fresh.reset();
  EXPECT_EQ(dir.Read("ALLFILES.LST"), "earlier\r\n");
  EXPECT_EQ(dir.Listing(), "ALLFILES.LST ");
}

// The earlier list's second name lasts until Settle, which removes it.
TEST(PosixListFile, SettleRemovesTheEarlierListsSecondName) {
  TempDir dir;
  dir.Write("ALLFILES.LST", "earlier\r\n");
  auto all = Create(dir / "ALLFILES.LST");
  ASSERT_EQ(all->Commit(), 0);
  EXPECT_EQ(DirectoryEntries(dir.path()).size(), 2u);  // the earlier list kept aside
  EXPECT_EQ(all->Settle(false), 0);
  EXPECT_EQ(dir.Listing(), "ALLFILES.LST ");
  EXPECT_EQ(all->Settle(true), 0);
}

// What killed runs left beside a list goes when the list is next created:
// regular files under the list's own side names, of the run's user or the
// directory's owner. Nothing else is touched.
TEST(PosixListFile, CreationRemovesWhatKilledRunsLeftAndNothingElse) {
  TempDir dir;
  const struct {
    const char* Name;
    bool Removed;
  } files[] = {
      {".ALLFILES.LST-aB3xY9", true},       // a temporary
      {".ALLFILES.LST-old-aB3xY9", true},   // an earlier list's second name
      {".ALLFILES.LST-aB3xY", false},       // five letters
      {".ALLFILES.LST-aB3xY90", false},     // seven
      {".ALLFILES.LST-aB_xY9", false},      // a letter no side name has
      {".ALLFILES.LST-new-aB3xY9", false},  // no tag of a run's
      {".ALLFILES.LST-old-aB3x", false},    // four letters after the tag
      {".NEWFILES.LST-aB3xY9", false},      // another list's
      {".ALLFILES.LSTaaB3xY9", false},      // no dash
      {"ALLFILES.LST-aB3xY9", false},       // no dot
  };
  std::set<std::string> kept = {".ALLFILES.LST-dir123", ".ALLFILES.LST-lnk123"};
  for (const auto& file : files) {
    dir.Write(file.Name, "left\r\n");
    if (!file.Removed) kept.insert(file.Name);
  }
  dir.MakeDirectory(".ALLFILES.LST-dir123");
  ASSERT_EQ(symlink("ALLFILES.LST-aB3xY9", (dir / ".ALLFILES.LST-lnk123").c_str()), 0);
  if (geteuid() == 0) {
    // Root's run leaves a file of another user in root's directory alone.
    dir.Write(".ALLFILES.LST-other1", "");
    ASSERT_EQ(chown((dir / ".ALLFILES.LST-other1").c_str(), 65534, 65534), 0);
    kept.insert(".ALLFILES.LST-other1");
  }
  auto all = Create(dir / "ALLFILES.LST");
  ASSERT_NE(all, nullptr);
  const std::vector<std::string> left = DirectoryEntries(dir.path());
  EXPECT_EQ(std::set<std::string>(left.begin(), left.end()), kept);
  // In a directory of that user, the file is the run's to remove.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(dir.path().c_str(), 65534, 65534), 0);
    all = Create(dir / "ALLFILES.LST");
    EXPECT_FALSE(PathExists(dir / ".ALLFILES.LST-other1"));
  }
}

TEST(PosixListFile, DevicesAreWrittenInPlace) {
  TempDir dir;
  const std::string null_device = DeviceForLists(dir.path(), "null", 3);
  auto null_list = Create(null_device);
  ASSERT_NE(null_list, nullptr);
  ASSERT_EQ(null_list->WriteLine("gone"), 0);
  EXPECT_EQ(null_list->Flush(), 0);
  EXPECT_EQ(null_list->Commit(), 0);
  struct stat info{};
  ASSERT_EQ(stat(null_device.c_str(), &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));

  const std::string full_device = DeviceForLists(dir.path(), "full", 7);
  if (access(full_device.c_str(), W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  auto full_list = Create(full_device);
  ASSERT_NE(full_list, nullptr);
  ASSERT_EQ(full_list->WriteLine("lost"), 0);  // still in the buffer
  EXPECT_EQ(full_list->Flush(), 101);
  EXPECT_EQ(full_list->Commit(), 101);
  ASSERT_EQ(stat(full_device.c_str(), &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

// Bytes taken can be put back in their place wherever they are by then: in
// the file, in the buffer, or across the two; never beyond what was taken,
// and not in a list written in place.
TEST(PosixListFile, RewritePutsBytesBackWhereverTheyAre) {
  constexpr std::size_t kBuffer = 128 * 1024;  // the list's buffer
  TempDir dir;
  auto list = Create(dir / "FILES.HTML");
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->CanRewrite());
  std::string expected;
  for (std::size_t i = 0; expected.size() < kBuffer * 5 / 2; ++i) {
    const std::string line(static_cast<std::size_t>(i % 200), static_cast<char>('a' + i % 26));
    ASSERT_EQ(list->WriteLine(line), 0);
    expected += line + "\r\n";
  }
  ASSERT_EQ(list->Taken(), expected.size());
  const std::size_t in_buffer = expected.size() - expected.size() % kBuffer;
  const struct {
    std::size_t Offset;
    std::size_t Size;
  } cases[] = {
      {0, 10},                   // the file's start
      {kBuffer - 5, 10},         // across two writes of the file
      {in_buffer - 100, 300},    // across the file and the buffer
      {in_buffer + 10, 50},      // in the buffer
      {expected.size() - 7, 7},  // its very last bytes
  };
  for (const auto& c : cases) {
    const std::string bytes(c.Size, static_cast<char>('0' + c.Offset % 10));
    ASSERT_EQ(list->Rewrite(c.Offset, bytes), 0) << c.Offset;
    expected.replace(c.Offset, c.Size, bytes);
  }
  EXPECT_NE(list->Rewrite(expected.size() - 3, "four"), 0);
  EXPECT_NE(list->Rewrite(expected.size() + 1, ""), 0);
  ASSERT_EQ(list->WriteLine("after"), 0);
  expected += "after\r\n";
  ASSERT_EQ(list->Commit(), 0);
  EXPECT_EQ(dir.Read("FILES.HTML"), expected);

  auto device = Create(DeviceForLists(dir.path(), "null", 3));
  ASSERT_NE(device, nullptr);
  EXPECT_FALSE(device->CanRewrite());
  ASSERT_EQ(device->WriteLine("gone"), 0);
  EXPECT_NE(device->Rewrite(0, "g"), 0);
}

// Lines go into the list's buffer without a call until it is full; once a
// write-out has failed, or the list is flushed, no line is taken into it.
TEST(PosixListFile, AFailedOrFlushedListTakesNoLineMore) {
  TempDir dir;
  auto null_list = Create(DeviceForLists(dir.path(), "null", 3));
  ASSERT_NE(null_list, nullptr);
  ASSERT_EQ(null_list->WriteLine("gone"), 0);
  ASSERT_EQ(null_list->Flush(), 0);
  EXPECT_NE(null_list->WriteLine("late"), 0);

  const std::string full_device = DeviceForLists(dir.path(), "full", 7);
  if (access(full_device.c_str(), W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  // The write-out of a full buffer fails, or that of a line too long for
  // any buffer.
  for (const bool long_line : {false, true}) {
    auto full_list = Create(full_device);
    ASSERT_NE(full_list, nullptr);
    int error = 0;
    for (int line = 0; line < 10000 && error == 0; ++line) {
      error = full_list->WriteLine(std::string(long_line ? 100 * 1024 : 60, 'x'));
    }
    EXPECT_EQ(error, 101) << long_line;
    EXPECT_EQ(full_list->WriteLine("short"), 101) << long_line;
    EXPECT_EQ(full_list->Flush(), 101) << long_line;
  }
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
