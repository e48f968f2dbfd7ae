#include "lists/read_ahead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lists/area_listing.h"
#include "list_fixture.h"

namespace parvel {
namespace {

using testing::FakeHost;

std::vector<std::string> FilesOf(std::initializer_list<int> areas) {
  std::vector<std::string> keys;
  for (int n : areas) {
    keys.push_back("FILES\\HDR\\FDB" + std::to_string(n) + ".HDR");
    keys.push_back("FILES\\TXT\\FDB" + std::to_string(n) + ".TXT");
  }
  return keys;
}

class ReadAheadTest : public testing::ListFixture {};

// While an area is listed, the files of those after it are already on
// their way; each file is hinted once, in the order of the list.
TEST_F(ReadAheadTest, TheNextAreasAreHintedBeforeTheirTurn) {
  for (int i = 0; i < 3; ++i) AddArea("Area").Files.emplace_back().Name = "x";
  Build();
  std::vector<std::string> hinted_at_first_open;
  host.OnOpen("FILES\\HDR\\FDB1.HDR", [&] { hinted_at_first_open = host.ReadAheads; });
  ListEveryArea(host, Input(), cursor, lists);
  EXPECT_EQ(hinted_at_first_open, FilesOf({1, 2, 3}));
  EXPECT_EQ(host.ReadAheads, FilesOf({1, 2, 3}));
}

// The window holds some megabytes or some areas, whichever is less, and
// moves on as each area is listed.
TEST(ReadAheadWindow, KeepsItsBytesAndAreasAhead) {
  struct Case {
    std::uint64_t HeaderBytes;  // of each area; no description files
    std::uint16_t Areas;
    std::vector<std::size_t> HintedAfter;  // areas hinted, as area 0, 1, 2 start
  };
  const Case cases[] = {
      // Three areas reach past the bytes of the window.
      {kReadAheadBytes / 3 + 1, 6, {3, 4, 5}},
      // The area in hand is hinted all the same.
      {kReadAheadBytes + 1, 4, {1, 2, 3}},
      {0, 40, {kReadAheadAreas, kReadAheadAreas + 1, kReadAheadAreas + 2}},
  };
  for (const Case& c : cases) {
    FakeHost host;
    BbsData bbs;
    bbs.FileBaseDir = "FILES\\";
    for (std::uint16_t n = 1; n <= c.Areas; ++n) {
      bbs.AreaList.push_back(MakeAreaEntry(FileAreaRecord{}, n));
      host.AddFile("FILES\\HDR\\FDB" + std::to_string(n) + ".HDR", std::string(c.HeaderBytes, 'h'));
    }
    ReadAheadWindow window;
    for (std::size_t current = 0; current < c.HintedAfter.size(); ++current) {
      ReadAheadFrom(host, bbs, current, window);
      EXPECT_EQ(host.ReadAheads.size(), 2 * c.HintedAfter[current])
          << c.HeaderBytes << " bytes, area " << current;
    }
  }
}

}  // namespace
}  // namespace parvel
