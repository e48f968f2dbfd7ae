// A list in UTF-8 (CHARSET UTF-8): every line converted whole, a room of
// them at a time, to the list beneath, which takes its failures as ever.
#include "lists/utf8_list_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fake_host.h"

namespace parvel {
namespace {

std::string Times(std::string_view text, int count) {
  std::string repeated;
  for (int i = 0; i < count; ++i) repeated += text;
  return repeated;
}

TEST(Utf8ListFile, EachLineGoesToTheListBeneathInUtf8) {
  testing::FakeHost host;
  host.FailListWrite("NEWFILES.LST", 2, 101);
  std::unique_ptr<ListFile> all = MakeUtf8ListFile(host.CreateListFile("ALLFILES.LST").File);
  std::unique_ptr<ListFile> fresh = MakeUtf8ListFile(host.CreateListFile("NEWFILES.LST").File);
  std::string expected;
  // ASCII alone, nothing, CP437 after ASCII and before it, and lines of
  // characters of three bytes, the longest a list makes and a longer one.
  const struct {
    std::string Line;
    std::string Utf8;
  } lines[] = {
      {"PLAIN.ZIP       2k   7-3-96   [005]", "PLAIN.ZIP       2k   7-3-96   [005]"},
      {"", ""},
      {"caf\x82 au lait \xB3|", "caf\xC3\xA9 au lait \xE2\x94\x82|"},
      {"\xC4\xC4 box \x01", "\xE2\x94\x80\xE2\x94\x80 box \xE2\x98\xBA"},
      {std::string(255, '\xDB'), Times("\xE2\x96\x88", 255)},
      {std::string(1000, '\xDB'), Times("\xE2\x96\x88", 1000)},
  };
  // Held and converted a room at a time: the lines over and over, so that
  // rooms end inside and between them, and one longer than a room.
  for (int round = 0; round < 40; ++round) {
    for (const auto& line : lines) {
      ASSERT_EQ(all->WriteLine(line.Line), 0) << line.Line;
      expected += line.Utf8 + "\r\n";
    }
  }
  ASSERT_EQ(all->WriteLine(std::string(40000, '\xB3')), 0);
  expected += Times("\xE2\x94\x82", 40000) + "\r\n";
  // Lines of about the room's size: with their line end the room holds
  // them or not.
  for (std::size_t size = kUtf8HeldBytes - 3; size <= kUtf8HeldBytes + 1; ++size) {
    ASSERT_EQ(all->WriteLine(std::string(size, 'a')), 0) << size;
    expected += std::string(size, 'a') + "\r\n";
  }
  ASSERT_EQ(all->WriteLine("last"), 0);
  expected += "last\r\n";
  ASSERT_EQ(all->Flush(), 0);
  ASSERT_EQ(all->Commit(), 0);
  EXPECT_EQ(host.FileBytes("ALLFILES.LST"), expected);
  // A failed write of the list beneath comes back at a later line or at
  // the flush, never lost.
  int error = 0;
  for (int i = 0; i < 5000 && error == 0; ++i) {
    error = fresh->WriteLine("caf\x82 " + std::to_string(i));
  }
  if (error == 0) error = fresh->Flush();
  EXPECT_EQ(error, 101);
}

}  // namespace
}  // namespace parvel
