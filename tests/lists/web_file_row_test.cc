// A file's row of the web page and the site, in the room made for it.
#include "lists/web_file_row.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/widest_header.h"

namespace parvel {
namespace {

void PutU32(FileHeaderRecord& header, std::size_t at, std::uint32_t value) {
  std::memcpy(&header.Bytes[at], &value, 4);
}

// The widest row: a link and a name and an uploader whose every character
// becomes an entity, the widest numbers, both stamps shown and every note
// that can stand beside the others. It is written into exactly its room,
// so that a sanitized build finds a byte put past it, and it ends as the
// row's words say.
TEST(WebFileRow, TheWidestRowFitsItsRoom) {
  // the most negative size
  const FileHeaderRecord header = testing::WidestHeader(0x80000000u);
  const std::string name(12, '"');
  const std::string uploader(35, '"');
  const std::string link(40, '"');
  for (const bool no_ratio : {true, false}) {
    FileNotes notes;
    notes.NoRatio = no_ratio;
    notes.Cost = 65535;
    notes.CostShown = !no_ratio;
    notes.Password = notes.Unavailable = true;
    notes.Uploader = uploader;
    const ListedRecord record{header, name, NewBy::OtherStamp, notes};
    const std::size_t most = FileRowStartMost(record, link);
    const auto room = std::make_unique<char[]>(most);
    const char* end = PutFileRowStart(room.get(), record, link);
    const std::string row(room.get(), static_cast<std::size_t>(end - room.get()));
    EXPECT_EQ(row.rfind("<tr class=\"file new\"><td class=\"name\"><a href=\"&quot;", 0), 0u);
    const std::string first_note =
        no_ratio ? "<span class=\"note no-ratio\" title=\"exempt from the download ratio\">No Ratio"
                 : "<span class=\"note cost\">Cost: 65535";
    EXPECT_NE(row.find("<td class=\"notes\">" + first_note +
                       "</span><span class=\"note password\" title=\"a password protects it\">PW"
                       "</span><span class=\"note unavailable\" title=\"not available for "
                       "download\">UNAVAIL</span><span class=\"note uploader\">Uploader: &quot;"),
              std::string::npos)
        << row;
    EXPECT_NE(row.find("-2147483648 bytes\">-2097152k</data>"), std::string::npos);
    EXPECT_NE(row.find("by its other date <time datetime=\"2107-12-31T23:59:58\">2107-12-31 23:59"),
              std::string::npos);
    EXPECT_NE(row.find("Uploader: &quot;"), std::string::npos);
    EXPECT_TRUE(row.ends_with("</td><td class=\"description\">")) << row;
  }
}

// The plainest row: no link, a size of one byte, a stamp that is no date,
// one note.
TEST(WebFileRow, APlainRowInItsWords) {
  FileHeaderRecord header;
  PutU32(header, offsets::kHeaderSize, 1);
  FileNotes notes;
  notes.Free = true;
  const ListedRecord record{header, "A.ZIP", NewBy::None, notes};
  std::string row;
  AppendFileRowStart(record, {}, row);
  EXPECT_EQ(row,
            "<tr class=\"file\"><td class=\"name\">A.ZIP</td><td class=\"size\"><data value=\"1\" "
            "title=\"1 byte\">1k</data></td><td class=\"date\">\xE2\x80\x94</td><td "
            "class=\"downloads\">0</td><td class=\"notes\"><span class=\"note free\">Free</span>"
            "</td><td class=\"description\">");
}

}  // namespace
}  // namespace parvel
