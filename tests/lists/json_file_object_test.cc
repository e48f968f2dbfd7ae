// A file's fields as the JSON outputs write them, in the room made for
// them.
#include "lists/json_file_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace parvel {
namespace {

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

void PutU32(FileHeaderRecord& header, std::size_t at, std::uint32_t value) {
  std::memcpy(&header.Bytes[at], &value, 4);
}

// The widest fields a file can have: every character of its name and its
// uploader one that becomes six bytes, a size of ten digits, both stamps
// valid, and the longest word for what made it new. Written into a line
// that already holds bytes, so that a part that wrote past its room would
// show in the bytes after it.
TEST(JsonFileFields, TheWidestFileFitsItsRoom) {
  FileHeaderRecord header;
  PutU32(header, offsets::kHeaderSize, 2147483647u);
  const std::uint32_t stamp =
      ((2107u - 1980u) << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;
  PutU32(header, offsets::kHeaderFileStamp, stamp);
  PutU32(header, offsets::kHeaderOtherStamp, stamp);
  header.Bytes[offsets::kHeaderTimesDownloaded] = 0xFF;
  header.Bytes[offsets::kHeaderTimesDownloaded + 1] = 0xFF;
  const std::string name(12, '<');
  const std::string uploader(35, '&');
  FileNotes notes;
  notes.Cost = 65535;
  notes.Free = notes.NoRatio = notes.Password = notes.Unavailable = true;
  notes.Uploader = uploader;
  const ListedRecord record{header, name, NewBy::OtherStamp, notes};

  ComposedLine line;
  line.Append("{");
  AppendJsonFileFields(line, record);
  const std::string written(line.Text().substr(1));
  EXPECT_EQ(written, "\"name\":\"" + Repeated("\\u003c", 12) +
                         "\",\"size\":2147483647,\"date\":\"2107-12-31T23:59:58\","
                         "\"other_date\":\"2107-12-31T23:59:58\",\"downloads\":65535,"
                         "\"cost\":65535,\"free\":true,\"no_ratio\":true,\"password\":true,"
                         "\"unavailable\":true,\"uploader\":\"" +
                         Repeated("\\u0026", 35) +
                         "\",\"new\":true,\"new_by\":\"other_date\",\"description\":[");
  // Each part copies up to a key's whole room, past what it keeps.
  EXPECT_LE(written.size() + JsonKey::kRoom, JsonFileFieldsMost(record));
}

}  // namespace
}  // namespace parvel
