// A line composed in place: what is kept stays, however often the line
// outgrows its room.
#include "core/composed_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace parvel {
namespace {

TEST(ComposedLine, KeepsWhatWasWrittenInItsRoomAsItGrows) {
  ComposedLine line;
  std::string expected;
  // Parts of every size up to a few thousand bytes: the room is widened
  // many times, and each part asks for more than it writes.
  for (std::size_t part = 0; part < 3000; part += 7) {
    char* at = line.Room(part + 64);
    for (std::size_t i = 0; i < part; ++i) at[i] = static_cast<char>('a' + (part + i) % 26);
    std::memset(at + part, '!', 64);  // room written but not kept
    line.Keep(at + part);
    for (std::size_t i = 0; i < part; ++i)
      expected.push_back(static_cast<char>('a' + (part + i) % 26));
    ASSERT_EQ(line.Size(), expected.size());
  }
  EXPECT_EQ(line.Text(), expected);
  // Room for more than the line holds, at once: the new room is counted
  // from the line's end, not from its start.
  ComposedLine held;
  held.Append(std::string(300, 'x'));
  char* at = held.Room(1000);
  std::memset(at, 'y', 1000);
  held.Keep(at + 1000);
  EXPECT_EQ(held.Text(), std::string(300, 'x') + std::string(1000, 'y'));
}

TEST(ComposedLine, EditsAtItsEnd) {
  ComposedLine line;
  EXPECT_TRUE(line.Empty());
  line.Assign("{\"a\":1,");
  line.Last() = '}';
  line.Push(',');
  line.Append("[]");
  EXPECT_EQ(line.Text(), "{\"a\":1},[]");
  line.DropLast();
  EXPECT_EQ(line.Text(), "{\"a\":1},[");
  line.Assign("x");
  EXPECT_EQ(line.Text(), "x");
  line.Clear();
  EXPECT_TRUE(line.Empty());
  line.Append("");
  EXPECT_EQ(line.Text(), "");
}

}  // namespace
}  // namespace parvel
