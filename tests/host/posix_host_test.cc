// The host's files, through the Host interface as the run sees them, on a
// temporary directory mapped as drive T:.
#include "host/posix_host.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/clock.h"
#include "host/first_windows.h"
#include "support/temp_dir.h"

namespace parvel {
namespace {

using testing::TempDir;

class PosixHostTest : public ::testing::Test {
 protected:
  PosixHostTest() {
    setenv("PARVEL_DRIVE_T", dir.path().c_str(), 1);
    unsetenv("PARVEL_DRIVE_U");
    host = MakePosixHost({});
  }
  ~PosixHostTest() override { unsetenv("PARVEL_DRIVE_T"); }

  TempDir dir;
  std::unique_ptr<Host> host;
};

TEST_F(PosixHostTest, OrdinaryFilesAreRegularFilesInAnyCase) {
  dir.MakeDirectory("ra");
  dir.Write("ra/config.ra", "x");
  dir.Write("ra/.hidden", "x");
  dir.MakeDirectory("ra/FILES.RA");
  symlink("config.ra", (dir / "ra/link.ra").c_str());
  symlink("nowhere", (dir / "ra/dangling.ra").c_str());
  EXPECT_TRUE(host->OrdinaryFileExists("T:\\RA\\CONFIG.RA"));
  EXPECT_TRUE(host->OrdinaryFileExists("T:\\RA\\.HIDDEN"));
  EXPECT_TRUE(host->OrdinaryFileExists("T:\\RA\\LINK.RA"));
  EXPECT_FALSE(host->OrdinaryFileExists("T:\\RA\\DANGLING.RA"));
  EXPECT_FALSE(host->OrdinaryFileExists("T:\\RA\\FILES.RA"));
  EXPECT_FALSE(host->OrdinaryFileExists("T:\\RA\\FGROUPS.RA"));
  EXPECT_FALSE(host->OrdinaryFileExists("U:\\RA\\CONFIG.RA"));
}

TEST_F(PosixHostTest, FailedOpensGiveDosNumbers) {
  dir.MakeDirectory("hdr");
  dir.MakeDirectory("hdr/FDB2.HDR");
  mkfifo((dir / "hdr/fdb3.hdr").c_str(), 0600);
  struct Case {
    std::string Path;
    int Error;
  };
  const Case cases[] = {
      {"T:\\HDR\\FDB1.HDR", 2},         {"T:\\NOPE\\FDB1.HDR", 3},
      {"T:\\HDR\\FDB2.HDR", 5},         {"T:\\HDR\\FDB3.HDR", 5},
      {"U:\\HDR\\FDB1.HDR", 3},         {"T:\\" + std::string(300, 'X'), 3},
  };
  for (const Case& c : cases) {
    Opened<RecordFile> record = host->OpenRecordFile(c.Path, 4);
    EXPECT_EQ(record.File, nullptr) << c.Path;
    EXPECT_EQ(record.Error, c.Error) << c.Path;
    Opened<ByteFile> bytes = host->OpenByteFile(c.Path);
    EXPECT_EQ(bytes.File, nullptr) << c.Path;
    EXPECT_EQ(bytes.Error, c.Error) << c.Path;
  }
  std::string deep = "T:";
  while (deep.size() < 255) deep += "\\A";
  EXPECT_EQ(host->OpenRecordFile(deep, 4).Error, 3);
  EXPECT_FALSE(host->OrdinaryFileExists(deep));
}

TEST_F(PosixHostTest, ARecordFileEndingInsideARecordGivesShortRead) {
  dir.Write("fdb1.hdr", "AAAABBBBCC");
  Opened<RecordFile> opened = host->OpenRecordFile("T:\\FDB1.HDR", 4);
  ASSERT_NE(opened.File, nullptr);
  RecordFile& file = *opened.File;
  EXPECT_EQ(file.Length(), 10u);
  unsigned char record[4];
  std::string seen;
  while (file.BytesRemain()) {
    int error = file.ReadRecord(record);
    if (error != 0) {
      EXPECT_EQ(error, 100);
      break;
    }
    seen.append(reinterpret_cast<char*>(record), 4);
  }
  EXPECT_EQ(seen, "AAAABBBB");
  EXPECT_EQ(file.Close(), 0);
}

TEST_F(PosixHostTest, ARecordFileReadsRecordsAcrossItsBlocks) {
  // Records of 6331 bytes do not divide the blocks the file is read in;
  // records of 4 end where the blocks end. The first half is read without
  // asking whether bytes remain.
  std::vector<unsigned char> record(6331);
  for (const std::size_t size : {6331, 4}) {
    const int count = size == 4 ? 30000 : 30;
    std::string bytes;
    for (int at = 0; at < count; ++at) bytes.append(size, static_cast<char>('a' + at % 26));
    dir.Write("config.ra", bytes);
    Opened<RecordFile> opened = host->OpenRecordFile("T:\\CONFIG.RA", size);
    ASSERT_NE(opened.File, nullptr);
    std::string read;
    for (int at = 0; at < count / 2; ++at) {
      ASSERT_EQ(opened.File->ReadRecord(record.data()), 0);
      read.append(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(size));
    }
    while (opened.File->BytesRemain()) {
      ASSERT_EQ(opened.File->ReadRecord(record.data()), 0);
      read.append(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(size));
    }
    EXPECT_EQ(read, bytes) << size;
  }
  // Header records shown in place read the same, whether they lie whole in
  // the file's buffer or across its end (read into the room then); fewer
  // bytes than a record at the end give a short read.
  struct HeaderImage {
    std::array<unsigned char, 194> Bytes;
  };
  std::string headers;
  for (int at = 0; at < 500; ++at) headers.append(sizeof(HeaderImage), static_cast<char>(at));
  dir.Write("fdb1.hdr", headers + "tail");
  Opened<RecordFile> shown = host->OpenRecordFile("T:\\FDB1.HDR", sizeof(HeaderImage));
  ASSERT_NE(shown.File, nullptr);
  HeaderImage room;
  std::string read_in_place;
  int in_room = 0;
  while (read_in_place.size() < headers.size()) {
    const HeaderImage* header = nullptr;
    ASSERT_EQ(shown.File->ReadRecordInPlace(room, &header), 0);
    ASSERT_NE(header, nullptr);
    in_room += header == &room;
    read_in_place.append(header->Bytes.begin(), header->Bytes.end());
  }
  EXPECT_EQ(read_in_place, headers);
  EXPECT_GE(in_room, 1);  // 500 records are more than a block
  EXPECT_LT(in_room, 50);
  const HeaderImage* last = nullptr;
  EXPECT_EQ(shown.File->ReadRecordInPlace(room, &last), 100);

  // A closed file gives no record more, not even one it had read ahead.
  Opened<RecordFile> again = host->OpenRecordFile("T:\\CONFIG.RA", 4);
  ASSERT_NE(again.File, nullptr);
  ASSERT_EQ(again.File->ReadRecord(record.data()), 0);
  EXPECT_EQ(again.File->Close(), 0);
  EXPECT_NE(again.File->ReadRecord(record.data()), 0);
  std::vector<unsigned char> empty(4);
  dir.Write("empty.ra", "");
  Opened<RecordFile> none = host->OpenRecordFile("T:\\EMPTY.RA", 4);
  ASSERT_NE(none.File, nullptr);
  EXPECT_FALSE(none.File->BytesRemain());
  EXPECT_EQ(none.File->ReadRecord(empty.data()), 100);
}

TEST_F(PosixHostTest, AByteFileServesSeeksAnywhere) {
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<char>(i * 7 % 251));
  dir.Write("fdb1.txt", bytes);
  Opened<ByteFile> opened = host->OpenByteFile("T:\\FDB1.TXT");
  ASSERT_NE(opened.File, nullptr);
  ByteFile& file = *opened.File;
  struct Case {
    std::uint32_t Offset;
    std::size_t Size;
  };
  // Forwards within a block, across block ends, backwards, at and past the end.
  const Case cases[] = {{0, 1024},     {10, 100},     {65000, 1024}, {65536, 1024},
                        {5, 3},        {131000, 1024}, {199990, 1024}, {200000, 1024},
                        {4000000000u, 1024}, {70000, 1024}};
  std::vector<unsigned char> out(1024);
  for (const Case& c : cases) {
    ASSERT_EQ(file.Seek(c.Offset), 0);
    std::size_t got = 99;
    ASSERT_EQ(file.Read(out.data(), c.Size, &got), 0);
    std::size_t expected = c.Offset >= bytes.size() ? 0 : std::min(c.Size, bytes.size() - c.Offset);
    ASSERT_EQ(got, expected) << c.Offset;
    EXPECT_EQ(std::string(out.begin(), out.begin() + got), bytes.substr(std::min<std::size_t>(c.Offset, bytes.size()), got))
        << c.Offset;
  }
  // Reads go on from where the last one ended.
  ASSERT_EQ(file.Seek(1000), 0);
  std::size_t got = 0;
  ASSERT_EQ(file.Read(out.data(), 10, &got), 0);
  ASSERT_EQ(file.Read(out.data(), 10, &got), 0);
  EXPECT_EQ(std::string(out.begin(), out.begin() + 10), bytes.substr(1010, 10));
  EXPECT_EQ(file.Close(), 0);
}

// A file hinted for reading is opened at once and held for its open: the
// open takes that very file, even when its name has gone meanwhile. What
// is no regular file, or not there, is neither opened nor held.
TEST_F(PosixHostTest, FilesAreReadInAnyCase) {
  dir.MakeDirectory("files");
  dir.MakeDirectory("files/hdr");
  dir.Write("files/hdr/fdb1.hdr", "lower");
  dir.Write("files/hdr/FDB2.HDR", "upper");
  dir.MakeDirectory("FILES2");
  dir.Write("FILES2/fdb1.txt", "lower in a directory as written");
  auto read = [&](const std::string& path) {
    Opened<ByteFile> opened = host->OpenByteFile(path);
    if (!opened.File) return "error " + std::to_string(opened.Error);
    std::vector<unsigned char> out(64);
    std::size_t got = 0;
    EXPECT_EQ(opened.File->Read(out.data(), out.size(), &got), 0);
    return std::string(out.begin(), out.begin() + got);
  };
  EXPECT_EQ(read("T:\\FILES\\HDR\\FDB1.HDR"), "lower");
  EXPECT_EQ(read("T:\\FILES\\HDR\\FDB2.HDR"), "upper");
  EXPECT_EQ(read("T:\\files\\hdr\\fdb1.hdr"), "lower");
  EXPECT_EQ(read("T:\\FILES2\\FDB1.TXT"), "lower in a directory as written");
  EXPECT_EQ(read("T:\\FILES\\HDR\\FDB3.HDR"), "error 2");
  // A name that appears later is found in its case too.
  dir.Write("files/hdr/fdb3.hdr", "later");
  EXPECT_EQ(read("T:\\FILES\\HDR\\FDB3.HDR"), "later");
  Opened<RecordFile> records = host->OpenRecordFile("T:\\FILES\\HDR\\FDB1.HDR", 5);
  ASSERT_NE(records.File, nullptr);
  // A file not there is named by the path it was looked for at.
  Opened<RecordFile> missing = host->OpenRecordFile("T:\\FILES\\HDR\\FDB9.HDR", 5);
  EXPECT_EQ(missing.Error, 2);
  EXPECT_EQ(missing.Failure.Path, dir / "files/hdr/FDB9.HDR");
}

TEST_F(PosixHostTest, AFileReadAheadIsHeldForItsOpen) {
  dir.MakeDirectory("hdr");
  dir.Write("hdr/fdb1.hdr", std::string(3 * 194, 'r'));
  dir.Write("fdb1.txt", "described");
  dir.MakeDirectory("fdb2.txt");
  mkfifo((dir / "fdb3.txt").c_str(), 0600);
  EXPECT_EQ(host->ReadAhead("T:\\HDR\\FDB1.HDR"), 3u * 194);
  EXPECT_EQ(host->ReadAhead("T:\\FDB1.TXT"), 9u);
  EXPECT_EQ(host->ReadAhead("T:\\FDB2.TXT"), 0u);
  EXPECT_EQ(host->ReadAhead("T:\\FDB3.TXT"), 0u);
  EXPECT_EQ(host->ReadAhead("T:\\FDB4.TXT"), 0u);
  EXPECT_EQ(host->ReadAhead("U:\\FDB1.TXT"), 0u);  // a drive without a directory

  ASSERT_EQ(std::remove((dir / "hdr/fdb1.hdr").c_str()), 0);
  ASSERT_EQ(std::remove((dir / "fdb1.txt").c_str()), 0);
  Opened<RecordFile> headers = host->OpenRecordFile("T:\\HDR\\FDB1.HDR", 194);
  ASSERT_NE(headers.File, nullptr);
  std::vector<unsigned char> record(194);
  int records = 0;
  while (headers.File->BytesRemain()) {
    ASSERT_EQ(headers.File->ReadRecord(record.data()), 0);
    ++records;
  }
  EXPECT_EQ(records, 3);
  Opened<ByteFile> descriptions = host->OpenByteFile("T:\\FDB1.TXT");
  ASSERT_NE(descriptions.File, nullptr);
  std::vector<unsigned char> out(20);
  std::size_t got = 0;
  ASSERT_EQ(descriptions.File->Read(out.data(), out.size(), &got), 0);
  EXPECT_EQ(std::string(out.begin(), out.begin() + got), "described");
  // Once opened, the file is no longer held: the name is looked up again.
  EXPECT_EQ(host->OpenByteFile("T:\\FDB1.TXT").Error, 2);
  EXPECT_EQ(host->OpenByteFile("T:\\FDB3.TXT").Error, 5);
}

// The first bytes of the files hinted next are read on the host's own
// thread: files longer than that first window, and shorter, read whole and
// in order, records across the window's end and seeks before, across and
// past it; an area whose description file is never opened (no file of it
// needed one) leaves the areas after it their windows.
TEST_F(PosixHostTest, HintedFilesReadTheSameWithTheirFirstBytesReadAhead) {
  constexpr int kAreas = 7;
  auto content = [](int area, std::size_t size) {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) {
      bytes.push_back(static_cast<char>((i * 7 + static_cast<std::size_t>(area) * 31) % 251));
    }
    return bytes;
  };
  auto size_of = [](int area) -> std::size_t {
    // Some of 9 records, the others of a window and a fifth more.
    constexpr std::size_t kLonger = FirstWindows::kWindowBytes / 194 * 6 / 5;
    return 194 * (area % 3 == 0 ? 9 : kLonger + static_cast<std::size_t>(area));
  };
  auto name = [](const char* kind, int area) {
    return std::string("T:\\FDB") + std::to_string(area) + kind;
  };
  for (int area = 1; area <= kAreas; ++area) {
    dir.Write("fdb" + std::to_string(area) + ".hdr", content(area, size_of(area)));
    dir.Write("fdb" + std::to_string(area) + ".txt", content(area + 50, size_of(area)));
    ASSERT_EQ(host->ReadAhead(name(".HDR", area)), size_of(area));
    ASSERT_EQ(host->ReadAhead(name(".TXT", area)), size_of(area));
  }
  std::vector<unsigned char> record(194);
  std::vector<unsigned char> out(1000);
  for (int area = 1; area <= kAreas; ++area) {
    SCOPED_TRACE(area);
    Opened<RecordFile> headers = host->OpenRecordFile(name(".HDR", area), 194);
    ASSERT_NE(headers.File, nullptr);
    std::string read;
    while (headers.File->BytesRemain()) {
      ASSERT_EQ(headers.File->ReadRecord(record.data()), 0);
      read.append(record.begin(), record.end());
    }
    EXPECT_EQ(read, content(area, size_of(area)));
    if (area == 2) continue;  // its descriptions are never read
    const std::string bytes = content(area + 50, size_of(area));
    Opened<ByteFile> descriptions = host->OpenByteFile(name(".TXT", area));
    ASSERT_NE(descriptions.File, nullptr);
    // Before the window's end, at it, past it in the file, past the file.
    constexpr std::uint32_t kWindow = FirstWindows::kWindowBytes;
    for (const std::uint32_t offset :
         {0u, kWindow - 72, kWindow, 10u, kWindow + kWindow / 10, 1700u, 3000000u}) {
      ASSERT_EQ(descriptions.File->Seek(offset), 0);
      std::size_t got = 0;
      ASSERT_EQ(descriptions.File->Read(out.data(), out.size(), &got), 0);
      const std::size_t at = std::min<std::size_t>(offset, bytes.size());
      EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(got)),
                bytes.substr(at, out.size()))
          << offset;
    }
    EXPECT_EQ(descriptions.File->Close(), 0);
  }
}

TEST_F(PosixHostTest, AListIsCreatedInTheCaseOfAnExistingEntry) {
  dir.Write("allfiles.lst", "old\r\n");
  Opened<ListFile> opened = host->CreateListFile("T:\\ALLFILES.LST");
  ASSERT_NE(opened.File, nullptr);
  ASSERT_EQ(opened.File->WriteLine("new"), 0);
  ASSERT_EQ(opened.File->Flush(), 0);
  ASSERT_EQ(opened.File->Commit(), 0);
  opened.File.reset();
  EXPECT_EQ(dir.Listing(), "allfiles.lst ");
  EXPECT_EQ(dir.Read("allfiles.lst"), "new\r\n");
  EXPECT_EQ(host->CreateListFile("T:\\NODIR\\X.LST").Error, 3);
  EXPECT_EQ(host->CreateListFile("U:\\X.LST").Error, 3);
}

TEST_F(PosixHostTest, TodayComesFromTheClockUnlessFixed) {
  setenv("PARVEL_TODAY", "2024-02-29", 1);
  CalendarDate fixed = host->Today();
  EXPECT_EQ(fixed.Year, 2024);
  EXPECT_EQ(fixed.Month, 2);
  EXPECT_EQ(fixed.Day, 29);
  setenv("PARVEL_TODAY", "2023-02-29", 1);
  CalendarDate today = host->Today();
  unsetenv("PARVEL_TODAY");
  CalendarDate local = LocalToday();
  EXPECT_EQ(today.Year, local.Year);
  EXPECT_EQ(today.Month, local.Month);
  EXPECT_EQ(today.Day, local.Day);
}

TEST_F(PosixHostTest, EnvironmentIsRead) {
  setenv("PARVEL_TEST_VALUE", "C:\\RA", 1);
  EXPECT_EQ(host->GetEnvironment("PARVEL_TEST_VALUE"), "C:\\RA");
  unsetenv("PARVEL_TEST_VALUE");
  EXPECT_EQ(host->GetEnvironment("PARVEL_TEST_VALUE"), "");
}

}  // namespace
}  // namespace parvel
