// A file's fields as the JSON outputs write them, in the room made for
// them.
#include "lists/json_file_object.h"

#include <gtest/gtest.h>

#include <string>

#include "support/widest_header.h"

namespace parvel {
namespace {

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// The widest fields a file can have: every character of its name and its
// uploader one that becomes six bytes, a size of ten digits, both stamps
// valid, and the longest word for what made it new. Written after bytes
// the line already holds, which stay; the room the fields ask for holds
// them, and the copy of a key's whole room past their end.
TEST(JsonFileFields, TheWidestFileFitsItsRoom) {
  const FileHeaderRecord header = testing::WidestHeader(2147483647u);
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
