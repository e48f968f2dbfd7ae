// The archives of the lists: the DOS stamp and gzip's time of the run, the
// fields of the ZIP framing read back as an unzipper reads them, the member
// inflated back to the list's bytes, and the ends of a list too large for a
// ZIP or an archive that cannot be written.
#include "lists/list_archive.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "support/early_end.h"
#include "support/fake_host.h"

namespace parvel {
namespace {

// Each byte goes through unsigned char first, or one from 0x80 up would be sign-extended and set
// every higher bit. The at() calls throw on an archive that is too short, so a bad offset ends the
// test instead of reading past the string.
std::uint32_t Le16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at)) |
                                    static_cast<unsigned char>(bytes.at(at + 1)) << 8);
}

std::uint32_t Le32(const std::string& bytes, std::size_t at) {
  return Le16(bytes, at) | Le16(bytes, at + 2) << 16;
}

// 0 is the start value zlib expects for a new CRC-32, the checksum that both ZIP and gzip store.
std::uint32_t Crc(const std::string& bytes) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Inflates the raw deflate stream at `at`; `*used` takes its length.
std::string Inflate(const std::string& bytes, std::size_t at, std::size_t* used) {
  // The braces zero zalloc, zfree and opaque, which inflateInit2 reads; null there selects zlib's
  // own allocator.
  z_stream stream{};
  // Negative window bits mean raw deflate with no zlib header or checksum, which is how both ZIP
  // and gzip hold their data.
  EXPECT_EQ(inflateInit2(&stream, -MAX_WBITS), Z_OK);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + at));
  // All the bytes to the archive's end are offered, trailer included. Inflate stops at the
  // stream's own end mark, so what is left in avail_in gives the compressed length without
  // trusting any size field.
  stream.avail_in = static_cast<uInt>(bytes.size() - at);
  std::string out;
  int result = Z_OK;
  // A stream cut short yields Z_BUF_ERROR once its input is used up, which ends the loop too; the
  // check for Z_STREAM_END after it tells the two apart.
  while (result == Z_OK) {
    char piece[4096];
    stream.next_out = reinterpret_cast<Bytef*>(piece);
    stream.avail_out = sizeof piece;
    result = inflate(&stream, Z_NO_FLUSH);
    out.append(piece, sizeof piece - stream.avail_out);
  }
  EXPECT_EQ(result, Z_STREAM_END);
  *used = bytes.size() - at - stream.avail_in;
  inflateEnd(&stream);
  return out;
}

// The date packs year - 1980, month and day as 7, 4 and 5 bits, the time hour, minute and half
// seconds as 5, 6 and 5. For 22 December 2026, 46 << 9 | 12 << 5 | 22 is 23958, and 14:30:17 gives
// 14 << 11 | 30 << 5 | 8, or 29640. Times outside 1980 to 2107 take the nearest stamp that can be
// written.
TEST(ArchiveFormat, DosStampOfTheRunsTime) {
  const struct {
    LocalDateTime When;
    std::uint16_t Date, Time;
  } cases[] = {
      {{{1980, 1, 1}, 0, 0, 0}, 0x0021, 0},
      {{{1980, 6, 15}, 23, 59, 59}, (6 << 5) | 15, (23 << 11) | (59 << 5) | 29},
      // The seconds are halved: 17 is 16.
      {{{2026, 12, 22}, 14, 30, 17}, 23958, 29640},
      {{{1979, 12, 31}, 23, 59, 59}, 0x0021, 0},
      {{{2107, 12, 31}, 23, 59, 59}, 65439, 49021},
      {{{2108, 1, 1}, 0, 0, 0}, 65439, 49021},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.When.Date.Year);
    const DosStamp stamp = DosStampOf(c.When);
    EXPECT_EQ(stamp.Date, c.Date);
    EXPECT_EQ(stamp.Time, c.Time);
  }
}

// The offset is in minutes east of UTC and is subtracted: 01:00 at 60 is midnight UTC, and 12:00
// at -300 is 17:00 UTC. Results are held to 32 unsigned bits, so 00:30 on the first day at 60,
// which is 1800 seconds before the epoch, gives 0, and one second past 0xFFFFFFFF stays there.
TEST(ArchiveFormat, UnixSecondsOfTheRunsLocalTime) {
  const struct {
    LocalDateTime When;
    int Offset;
    std::uint32_t Seconds;
  } cases[] = {
      {{{1970, 1, 1}, 0, 0, 0}, 0, 0},
      {{{2026, 12, 22}, 0, 0, 0}, 0, 1797897600},
      {{{2026, 12, 22}, 1, 0, 0}, 60, 1797897600},
      {{{2000, 2, 29}, 12, 0, 0}, -300, 951843600},
      {{{1970, 1, 1}, 0, 30, 0}, 60, 0},
      {{{2106, 2, 7}, 6, 28, 15}, 0, 0xFFFFFFFF},
      {{{2106, 2, 7}, 6, 28, 16}, 0, 0xFFFFFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.When.Date.Year) + " " + std::to_string(c.Offset));
    EXPECT_EQ(UnixSecondsOf(c.When, c.Offset), c.Seconds);
  }
}

// Only a final .GZ, in either case, selects gzip; .TGZ, .GZIP and a bare GZ without its dot fall
// to ZIP.
TEST(ArchiveFormat, NamesFormatsAndComments) {
  const struct {
    std::string Path;
    ArchiveFormat Format;
  } formats[] = {{"LISTS\\ALL.GZ", ArchiveFormat::Gzip}, {"all.gz", ArchiveFormat::Gzip},
                 {"ALL.Gz", ArchiveFormat::Gzip},        {"ALL.ZIP", ArchiveFormat::Zip},
                 {"ALL.TGZ", ArchiveFormat::Zip},        {"GZ", ArchiveFormat::Zip},
                 {".GZ", ArchiveFormat::Gzip},           {"ALL.GZIP", ArchiveFormat::Zip}};
  for (const auto& c : formats) EXPECT_EQ(ArchiveFormatOf(c.Path), c.Format) << c.Path;
  // The member's name is what follows the last backslash, slash or colon, so no drive or directory
  // gets into the archive.
  const std::pair<std::string, std::string> names[] = {
      {"ALLFILES.LST", "ALLFILES.LST"},
      {"C:\\RA\\LISTS\\ALLFILES.LST", "ALLFILES.LST"},
      {"D:NEW.LST", "NEW.LST"},
      {"/SRV/LISTS/ALL.LST", "ALL.LST"}};
  for (const auto& [path, name] : names) EXPECT_EQ(MemberNameOf(path), name) << path;
  EXPECT_EQ(ArchiveCommentOf("The Harbour \x82"), "The Harbour \x82");
  // Control bytes, 0x7f and NUL each become one space while bytes from 0x80 up stay. This also
  // breaks up PK\5\6, the mark by which unzippers find the end record when they search back from
  // the file's end. The length 11 is given because the text holds a NUL.
  EXPECT_EQ(ArchiveCommentOf(std::string("PK\x05\x06\x1b[2J\x7f\0!", 11)), "PK   [2J  !");
}

// A list written through its archive: a line of each kind, a write of raw
// bytes, and a line longer than the buffer the list keeps.
class ListArchiveTest : public ::testing::Test {
 protected:
  // The two times are the same moment at offset 0: 1797897600 for the midnight plus 52217 seconds
  // for 14:30:17. The ZIP test expects the first as a DOS stamp, the gzip test the second as it
  // stands.
  ListArchiveTest() {
    plan.MemberName = "ALLFILES.LST";
    plan.Comment = "The Harbour";
    plan.Time = {{2026, 12, 22}, 14, 30, 17};
    plan.UnixSeconds = 1797949817;
    plan.HostPath = "/fake/ALL.ZIP";
  }

  // Writes the whole list, building the same bytes in expected, and reads the finished archive
  // back. An ASSERT that fails here leaves only this function: archive then stays empty and the
  // calling test still goes on.
  void WriteList(std::string_view archive_path) {
    archive_file = host.CreateListFile(archive_path).File;
    list = MakeArchivedListFile(host.CreateListFile("ALLFILES.LST").File, *archive_file, plan);
    // The long line comes last, so that the write after it finds the
    // buffer empty.
    const std::string lines[] = {"Area 1  Utilities", "", "TOOL.ZIP   3k  1-3-96",
                                 std::string(200000, 'x')};
    for (const std::string& line : lines) {
      ASSERT_EQ(list->WriteLine(line), 0);
      expected += line + "\r\n";
    }
    // Write adds no line end, unlike WriteLine, so expected gets none here.
    ASSERT_EQ(list->Write("raw\n"), 0);
    expected += "raw\n";
    for (int i = 0; i < 20000; ++i) {
      ASSERT_EQ(list->WriteLine("FILE" + std::to_string(i) + ".ZIP  a description"), 0);
      expected += "FILE" + std::to_string(i) + ".ZIP  a description\r\n";
    }
    // The list goes before its archive file in both steps, because the list is what feeds that
    // file.
    ASSERT_EQ(list->Flush(), 0);
    ASSERT_EQ(archive_file->Flush(), 0);
    ASSERT_EQ(list->Commit(), 0);
    ASSERT_EQ(archive_file->Commit(), 0);
    archive = host.FileBytes(archive_path);
  }

  testing::FakeHost host;
  ListArchivePlan plan;
  // Declared before list, which writes through it, so that it is destroyed after list.
  std::unique_ptr<ListFile> archive_file;
  std::unique_ptr<ListFile> list;
  std::string expected;
  std::string archive;
};

// Walks the archive from front to back, each part's place following from the one before: 30 bytes
// of local header and the name, the deflated data, a 16-byte descriptor, 46 bytes of directory
// entry and the name, then the end record. Bit 3 in the flags (value 8) says that the CRC and
// sizes follow the data, which is why the local header has zeros for them.
TEST_F(ListArchiveTest, ZipHoldsTheListAsUnzippersReadIt) {
  WriteList("ALL.ZIP");
  EXPECT_EQ(host.FileBytes("ALLFILES.LST"), expected);
  const std::string name = "ALLFILES.LST";
  // The local header: version 2.0, bit 3, deflated, the stamp, no sizes.
  const struct {
    std::size_t At;
    std::uint32_t Value;
    bool Wide;
  } local[] = {{0, 0x04034b50, true}, {4, 20, false},     {6, 8, false}, {8, 8, false},
               {10, 29640, false},    {12, 23958, false}, {14, 0, true}, {18, 0, true},
               {22, 0, true},         {26, 12, false},    {28, 0, false}};
  for (const auto& field : local) {
    EXPECT_EQ(field.Wide ? Le32(archive, field.At) : Le16(archive, field.At), field.Value)
        << "local header at " << field.At;
  }
  EXPECT_EQ(archive.substr(30, name.size()), name);
  std::size_t used = 0;
  EXPECT_EQ(Inflate(archive, 30 + name.size(), &used), expected);
  // Deflate may also store data uncompressed, and that would inflate correctly too; this shows
  // that the list really shrank.
  EXPECT_LT(used, expected.size() / 10);
  const std::size_t descriptor = 30 + name.size() + used;
  EXPECT_EQ(Le32(archive, descriptor), 0x08074b50u);
  EXPECT_EQ(Le32(archive, descriptor + 4), Crc(expected));
  EXPECT_EQ(Le32(archive, descriptor + 8), used);
  EXPECT_EQ(Le32(archive, descriptor + 12), expected.size());
  // The central directory, made on DOS, a text file with the archive bit.
  const std::size_t directory = descriptor + 16;
  const struct {
    std::size_t At;
    std::uint32_t Value;
    bool Wide;
  } central[] = {{0, 0x02014b50, true},
                 {4, 20, false},
                 {6, 20, false},
                 {8, 8, false},
                 {10, 8, false},
                 {12, 29640, false},
                 {14, 23958, false},
                 {16, Crc(expected), true},
                 {20, static_cast<std::uint32_t>(used), true},
                 {24, static_cast<std::uint32_t>(expected.size()), true},
                 {28, 12, false},
                 {30, 0, false},
                 {32, 0, false},
                 {34, 0, false},
                 {36, 1, false},
                 {38, 0x20, true},
                 {42, 0, true}};
  for (const auto& field : central) {
    EXPECT_EQ(
        field.Wide ? Le32(archive, directory + field.At) : Le16(archive, directory + field.At),
        field.Value)
        << "central directory at " << field.At;
  }
  EXPECT_EQ(archive.substr(directory + 46, name.size()), name);
  const std::size_t end = directory + 46 + name.size();
  EXPECT_EQ(Le32(archive, end), 0x06054b50u);
  EXPECT_EQ(Le32(archive, end + 4), 0u);  // disk 0, the directory on disk 0
  EXPECT_EQ(Le16(archive, end + 8), 1u);
  EXPECT_EQ(Le16(archive, end + 10), 1u);
  // The directory's size is 46 + 12 = 58 bytes, and the next field is its offset from the
  // archive's start.
  EXPECT_EQ(Le32(archive, end + 12), end - directory);
  EXPECT_EQ(Le32(archive, end + 16), directory);
  EXPECT_EQ(Le16(archive, end + 20), 11u);
  // Taken to the end of the string, so this also shows that nothing follows the comment.
  EXPECT_EQ(archive.substr(end + 22), "The Harbour");
}

// The fixed header is 10 bytes, its fourth byte flagging a file name, and the name with its
// closing NUL takes 13, so the data starts at 23. Eight bytes follow it: the CRC and the list's
// length.
TEST_F(ListArchiveTest, GzipHoldsTheListWithItsNameAndTime) {
  plan.Format = ArchiveFormat::Gzip;
  // No ZIP limit binds gzip.
  plan.MostBytes = 10;
  WriteList("ALL.GZ");
  EXPECT_EQ(archive.substr(0, 4), "\x1f\x8b\x08\x08");
  EXPECT_EQ(Le32(archive, 4), 1797949817u);
  EXPECT_EQ(archive.substr(8, 2), std::string("\0\3", 2));
  EXPECT_EQ(archive.substr(10, 13), std::string("ALLFILES.LST\0", 13));
  std::size_t used = 0;
  EXPECT_EQ(Inflate(archive, 23, &used), expected);
  ASSERT_EQ(archive.size(), 23 + used + 8);
  EXPECT_EQ(Le32(archive, 23 + used), Crc(expected));
  EXPECT_EQ(Le32(archive, 23 + used + 4), expected.size());
}

// An archive whose file keeps nothing (the check's) is not made, but the
// list is whole and the most a ZIP holds still binds.
class KeepsNothing : public ListFile {
 public:
  // Counts what it is given, so that a test can show that no archive bytes were sent at all.
  int Write(std::string_view bytes) override {
    given += bytes.size();
    return 0;
  }
  int Flush() override { return 0; }
  int Commit() override { return 0; }
  int Restore() override { return 0; }
  int Settle(bool) override { return 0; }
  const HostFailure& Failure() const override { return failure_; }
  bool KeepsBytes() const override { return false; }
  std::size_t given = 0;

 private:
  int PutLine(std::string_view line) override { return Write(line); }
  HostFailure failure_;
};

// The limit counts the list's bytes with their line ends: 998 + 2 is exactly 1000 and passes, 999
// + 2 is one too many. WriteLine still returns 0 for the longer line; the run ends at Flush.
TEST_F(ListArchiveTest, AnArchiveThatKeepsNothingIsOnlyCounted) {
  KeepsNothing discarded;
  plan.MostBytes = 1000;
  list = MakeArchivedListFile(host.CreateListFile("ALLFILES.LST").File, discarded, plan);
  ASSERT_EQ(list->WriteLine(std::string(998, 'x')), 0);
  EXPECT_EQ(list->Flush(), 0);
  EXPECT_EQ(list->Commit(), 0);
  EXPECT_EQ(discarded.given, 0u);
  EXPECT_EQ(host.FileBytes("ALLFILES.LST"), std::string(998, 'x') + "\r\n");
  std::unique_ptr<ListFile> second =
      MakeArchivedListFile(host.CreateListFile("NEWFILES.LST").File, discarded, plan);
  ASSERT_EQ(second->WriteLine(std::string(999, 'x')), 0);
  EXPECT_EQ(testing::EarlyEndOf([&] { second->Flush(); }).Code, 101);
}

// A list that outgrows a ZIP ends the run with 101 and says why, naming
// the archive; so does an archive that cannot be written, with its own
// failure.
TEST_F(ListArchiveTest, TooLargeOrUnwritableArchiveEndsTheRun) {
  // The limit is on the list before compression; a thousand equal characters would deflate to far
  // less.
  plan.MostBytes = 1000;
  archive_file = host.CreateListFile("ALL.ZIP").File;
  list = MakeArchivedListFile(host.CreateListFile("ALLFILES.LST").File, *archive_file, plan);
  ASSERT_EQ(list->WriteLine(std::string(998, 'x')), 0);
  EXPECT_EQ(list->Flush(), 0);  // 1000 bytes fit
  std::unique_ptr<ListFile> second_archive = host.CreateListFile("NEW.ZIP").File;
  std::unique_ptr<ListFile> second =
      MakeArchivedListFile(host.CreateListFile("NEWFILES.LST").File, *second_archive, plan);
  ASSERT_EQ(second->WriteLine(std::string(999, 'x')), 0);
  try {
    second->Flush();
    // Without this line a Flush that did not throw would let the test pass.
    ADD_FAILURE() << "1001 bytes fitted";
  } catch (const RunTimeErrorEnd& end) {
    EXPECT_EQ(end.Number, 101);
    EXPECT_EQ(end.Location, "WriteArchive");
    // The path comes from the plan, which both lists share, and not from the file NEW.ZIP that was
    // opened.
    EXPECT_EQ(end.Failure.Path, "/fake/ALL.ZIP");
    EXPECT_NE(end.Failure.Reason.find("ZIP64"), std::string::npos) << end.Failure.Reason;
  }

  // Puts the real limit back, so that the roughly 1.2 million bytes written below cannot end the
  // run for their size.
  plan.MostBytes = kZipMostBytes;
  host.FailListWrite("BAD.ZIP", 2, 101);
  std::unique_ptr<ListFile> bad_archive = host.CreateListFile("BAD.ZIP").File;
  std::unique_ptr<ListFile> bad =
      MakeArchivedListFile(host.CreateListFile("BAD.LST").File, *bad_archive, plan);
  // The end may come from a WriteLine in the loop or from the last Flush, so both are inside the
  // call.
  const testing::EarlyEnd end = testing::EarlyEndOf([&] {
    for (int i = 0; i < 100000; ++i) bad->WriteLine("line " + std::to_string(i));
    bad->Flush();
  });
  EXPECT_EQ(end.Code, 101);
  EXPECT_EQ(end.Location, "WriteArchive");
  // The plan still says ALL.ZIP, so finding BAD.ZIP here shows that the failure is the archive
  // file's own.
  EXPECT_EQ(host.Failure.Path.find("BAD.ZIP") != std::string::npos, true) << host.Failure.Path;
}

}  // namespace
}  // namespace parvel
