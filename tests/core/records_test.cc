// The decoders against bytes placed by hand at the documented offsets, so a
// mistake shared by the writer and the reader cannot hide.
#include "core/records.h"

#include <gtest/gtest.h>

namespace parvel {
namespace {

template <class Record>
void Put(Record& r, std::size_t offset, std::initializer_list<int> bytes) {
  for (int b : bytes) r.Bytes.at(offset++) = static_cast<unsigned char>(b);
}
template <class Record>
void PutText(Record& r, std::size_t offset, int length, const std::string& chars) {
  r.Bytes.at(offset) = static_cast<unsigned char>(length);
  for (char c : chars) r.Bytes.at(++offset) = static_cast<unsigned char>(c);
}

TEST(Records, ConfigTexts) {
  BbsConfigRecord r;
  PutText(r, 1258, 5, "Demon");
  PutText(r, 1374, 3, "Bob");
  PutText(r, 3089, 9, "C:\\FILES\\");
  EXPECT_EQ(BbsName(r), "Demon");
  EXPECT_EQ(SysopName(r), "Bob");
  EXPECT_EQ(FileBasePath(r), "C:\\FILES\\");
  // A text without a room of its own runs up to the end of the record.
  r.Bytes[6331 - 3] = 255;
  EXPECT_EQ(ReadOpenText(r.Bytes.data(), r.Bytes.size(), 6331 - 3).size(), 2u);
}

TEST(Records, GroupFields) {
  FileGroupRecord r;
  PutText(r, 2, 6, "Games!");
  Put(r, 43, {0x34, 0x12, 1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(GroupName(r), "Games!");
  EXPECT_EQ(GroupSecurity(r), 0x1234);
  EXPECT_EQ(GroupFlags(r), (FlagSet{1, 2, 3, 4}));
  EXPECT_EQ(GroupNotFlags(r), (FlagSet{5, 6, 7, 8}));
}

TEST(Records, AreaFields) {
  FileAreaRecord r;
  PutText(r, 4, 4, "Docs");
  Put(r, 45, {0x10});
  Put(r, 111, {0xFF, 0xFF});
  Put(r, 114, {0x2C, 0x01});
  Put(r, 138, {0x0A, 0x00, 0x81, 0, 0, 0x40, 0, 0x02, 0, 0});
  EXPECT_EQ(AreaName(r), "Docs");
  EXPECT_EQ(AreaAttributes(r), 0x10);
  EXPECT_EQ(AreaGroup(r), 65535);
  EXPECT_EQ(AreaDefaultCost(r), 300);
  EXPECT_EQ(AreaSecurity(r), 10);
  EXPECT_EQ(AreaFlags(r), (FlagSet{0x81, 0, 0, 0x40}));
  EXPECT_EQ(AreaNotFlags(r), (FlagSet{0, 0x02, 0, 0}));

  // An entry of the selection keeps what the lists show, and no more.
  const AreaEntry entry = MakeAreaEntry(r, 7);
  EXPECT_EQ(entry.AreaNumber, 7);
  const FileAreaRecord kept = AreaRecordOf(entry);
  EXPECT_EQ(AreaName(kept), "Docs");
  EXPECT_EQ(AreaAttributes(kept), 0x10);
  EXPECT_EQ(AreaGroup(kept), 65535);
  EXPECT_EQ(AreaDefaultCost(kept), 300);
  EXPECT_EQ(AreaSecurity(kept), 0);
  EXPECT_EQ(AreaFlags(kept), (FlagSet{0, 0, 0, 0}));
  EXPECT_LE(sizeof(AreaEntry), sizeof(FileAreaRecord) / 2);
}

TEST(Records, AreaNameLengthAboveRoomTakesTheFortyCharacters) {
  FileAreaRecord r;
  std::string forty;
  for (int i = 0; i < 40; ++i) forty.push_back(static_cast<char>('A' + i % 26));
  PutText(r, 4, 45, forty + "XXXX");  // bytes 45-48 lie behind the room
  EXPECT_EQ(AreaName(r), forty);
}

TEST(Records, HeaderFields) {
  FileHeaderRecord r;
  PutText(r, 0, 12, "PKZ204G.EXE!");
  Put(r, 13, {0xFF, 0xFF, 0xFF, 0xFF});  // -1
  PutText(r, 21, 4, "Ann ");
  Put(r, 57, {1, 2, 3, 0x84, 5, 6, 7, 0x88});
  Put(r, 69, {0x39, 0x30, 0x4C});
  PutText(r, 72, 2, "pw");
  Put(r, 168, {0x05, 0x00, 0x78, 0x56, 0x34, 0x12});
  EXPECT_EQ(FileName(r), "PKZ204G.EXE!");
  EXPECT_EQ(FileSize(r), -1);
  EXPECT_EQ(FileUploader(r), "Ann ");
  EXPECT_EQ(FileOtherStamp(r), 0x84030201u);
  EXPECT_EQ(FileStamp(r), 0x88070605u);
  EXPECT_EQ(FileTimesDownloaded(r), 12345);
  EXPECT_EQ(FileAttributes(r), 0x4C);
  EXPECT_EQ(FilePassword(r), "pw");
  EXPECT_EQ(FileCost(r), 5);
  EXPECT_EQ(FileDescriptionOffset(r), 0x12345678u);
}

// Every value of every length byte: the text is cut to its room, or for the
// password to the end of the record, and never read past the record.
TEST(Records, NoLengthByteReadsPastItsRoom) {
  for (int length = 0; length < 256; ++length) {
    FileHeaderRecord h;
    h.Bytes.fill('x');
    h.Bytes[0] = h.Bytes[21] = h.Bytes[72] = static_cast<unsigned char>(length);
    EXPECT_EQ(FileName(h).size(), std::min(length, 12));
    EXPECT_EQ(FileUploader(h).size(), std::min(length, 35));
    EXPECT_EQ(FilePassword(h).size(), static_cast<std::size_t>(std::min(length, 194 - 73)));
    FileAreaRecord a;
    a.Bytes[4] = static_cast<unsigned char>(length);
    EXPECT_EQ(AreaName(a).size(), std::min(length, 40));
    FileGroupRecord g;
    g.Bytes[2] = static_cast<unsigned char>(length);
    EXPECT_EQ(GroupName(g).size(), std::min(length, 40));
    BbsConfigRecord c;
    c.Bytes[3089] = static_cast<unsigned char>(length);
    EXPECT_EQ(FileBasePath(c).size(), static_cast<std::size_t>(length));
  }
}

TEST(Records, AreaFilePaths) {
  EXPECT_EQ(AreaBaseName(1), "FDB1");
  EXPECT_EQ(AreaBaseName(65535), "FDB65535");
  EXPECT_EQ(HeaderPath("C:\\RA\\FILES\\", 12345), "C:\\RA\\FILES\\HDR\\FDB12345.HDR");
  EXPECT_EQ(DescriptionPath("", 27), "TXT\\FDB27.TXT");
  EXPECT_EQ(HeaderPath(std::string(250, 'd'), 1).size(), 255u);
}

}  // namespace
}  // namespace parvel
