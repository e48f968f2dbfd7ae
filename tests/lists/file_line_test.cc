// The numbers of a file line at the edges of their columns: where the size
// leaves its fast fixed-width path, where the downloads outgrow three
// digits, where a date's parts take a second digit, and which cost is shown.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/records.h"
#include "list_fixture.h"

namespace parvel {
namespace {

using mkbbs::AreaPlan;
using mkbbs::FilePlan;
using testing::CrLfLines;

class FileLineTest : public testing::ListFixture {
 protected:
  struct Case {
    std::string Expected;
    std::function<void(AreaPlan&, FilePlan&)> Arrange;
  };

  // Lists each case's file, 1500 bytes of 7 March 1996 downloaded 5 times
  // unless the case changes it, in an area of its own.
  void ExpectLines(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      AreaPlan& area = AddArea("Area");
      area.WriteDescriptions = false;
      FilePlan& file = area.Files.emplace_back();
      file.Name = "readme.txt";
      file.Size = 1500;
      file.FileDate = {1996, 3, 7};
      file.TimesDownloaded = 5;
      c.Arrange(area, file);
    }
    Build();
    std::size_t before = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
      Select(i);
      Process();
      const std::string all = All();
      EXPECT_EQ(all.substr(before), CrLfLines({cases[i].Expected})) << "case " << i;
      before = all.size();
    }
  }
};

TEST_F(FileLineTest, SizesInKilobytesRoundUpAndKeepTheirColumn) {
  ExpectLines({
      {"README.TXT      9k   7-3-96   [005]", [](AreaPlan&, FilePlan& f) { f.Size = 9 * 1024; }},
      {"README.TXT     10k   7-3-96   [005]", [](AreaPlan&, FilePlan& f) { f.Size = 10 * 1024; }},
      {"README.TXT     99k   7-3-96   [005]", [](AreaPlan&, FilePlan& f) { f.Size = 99 * 1024; }},
      {"README.TXT    100k   7-3-96   [005]",
       [](AreaPlan&, FilePlan& f) { f.Size = 99 * 1024 + 1; }},
      {"README.TXT   9999k   7-3-96   [005]", [](AreaPlan&, FilePlan& f) { f.Size = 9999 * 1024; }},
      {"README.TXT  10000k   7-3-96   [005]",
       [](AreaPlan&, FilePlan& f) { f.Size = 10000 * 1024; }},
      {"README.TXT  10100k   7-3-96   [005]",
       [](AreaPlan&, FilePlan& f) { f.Size = 10100 * 1024; }},
      // Past six columns the size is whole and the line moves right.
      {"README.TXT  100000k   7-3-96   [005]",
       [](AreaPlan&, FilePlan& f) { f.Size = 99999 * 1024 + 1; }},
      // A negative size (a broken record) rounds toward zero, keeps its
      // sign and is right-justified like any other.
      {"README.TXT      0k   7-3-96   [005]", [](AreaPlan&, FilePlan& f) { f.Size = -1025; }},
      {"README.TXT      0k   7-3-96   [005]", [](AreaPlan&, FilePlan& f) { f.Size = -2047; }},
      {"README.TXT     -1k   7-3-96   [005]", [](AreaPlan&, FilePlan& f) { f.Size = -2049; }},
      {"README.TXT   -998k   7-3-96   [005]",
       [](AreaPlan&, FilePlan& f) { f.Size = -999 * 1024 - 1; }},
      {"README.TXT   -999k   7-3-96   [005]", [](AreaPlan&, FilePlan& f) { f.Size = -999 * 1024; }},
      {"README.TXT  -9999k   7-3-96   [005]",
       [](AreaPlan&, FilePlan& f) { f.Size = -9999 * 1024; }},
      {"README.TXT  -10000k   7-3-96   [005]",
       [](AreaPlan&, FilePlan& f) { f.Size = -10000 * 1024; }},
  });
}

TEST_F(FileLineTest, DownloadsHaveThreeDigitsAtLeast) {
  ExpectLines({
      {"README.TXT      2k   7-3-96   [000]",
       [](AreaPlan&, FilePlan& f) { f.TimesDownloaded = 0; }},
      {"README.TXT      2k   7-3-96   [099]",
       [](AreaPlan&, FilePlan& f) { f.TimesDownloaded = 99; }},
      {"README.TXT      2k   7-3-96   [999]",
       [](AreaPlan&, FilePlan& f) { f.TimesDownloaded = 999; }},
      {"README.TXT      2k   7-3-96   [1000]",
       [](AreaPlan&, FilePlan& f) { f.TimesDownloaded = 1000; }},
      {"README.TXT      2k   7-3-96   [10000]",
       [](AreaPlan&, FilePlan& f) { f.TimesDownloaded = 10000; }},
  });
}

// Day, month and the year modulo 100, each without leading zeros. The
// cutoff is 1 November 1996; a stamp from 2044 on, whose top bit is set, is
// later than it all the same.
TEST_F(FileLineTest, DatePartsHaveOneOrTwoDigits) {
  ExpectLines({
      {"README.TXT      2k    9-9-9 * [005]",
       [](AreaPlan&, FilePlan& f) {
         f.FileDate = {2009, 9, 9};
       }},
      {"README.TXT      2k 10-10-10 * [005]",
       [](AreaPlan&, FilePlan& f) {
         f.FileDate = {2010, 10, 10};
       }},
      {"README.TXT      2k 31-12-99 * [005]",
       [](AreaPlan&, FilePlan& f) {
         f.FileDate = {1999, 12, 31};
       }},
      {"README.TXT      2k   1-1-80   [005]",
       [](AreaPlan&, FilePlan& f) {
         f.FileDate = {1980, 1, 1};
       }},
      {"README.TXT      2k   0-0-80   [005]",
       [](AreaPlan&, FilePlan& f) {
         f.FileDate = {1980, 0, 0};
       }},
      {"README.TXT      2k 31-12-43 * [005]",
       [](AreaPlan&, FilePlan& f) {
         f.FileDate = {2043, 12, 31};
       }},
      {"README.TXT      2k  30-6-99 * [005]",
       [](AreaPlan&, FilePlan& f) {
         f.FileDate = {2099, 6, 30};
       }},
      {"README.TXT      2k  31-12-7 * [005]",
       [](AreaPlan&, FilePlan& f) {
         f.FileDate = {2107, 12, 31};
       }},
  });
}

// The record's cost, or the area's default where the record has 0; a cost
// of 0 either way shows nothing.
TEST_F(FileLineTest, CostIsTheRecordsOrTheAreasDefault) {
  ExpectLines({
      {"README.TXT      2k   7-3-96   [005]", [](AreaPlan&, FilePlan&) {}},
      {"README.TXT      2k   7-3-96   [005]  Cost: 1", [](AreaPlan&, FilePlan& f) { f.Cost = 1; }},
      {"README.TXT      2k   7-3-96   [005]  Cost: 7",
       [](AreaPlan& a, FilePlan&) { a.DefaultCost = 7; }},
      {"README.TXT      2k   7-3-96   [005]  Cost: 1",
       [](AreaPlan& a, FilePlan& f) {
         a.DefaultCost = 7;
         f.Cost = 1;
       }},
      {"README.TXT      2k   7-3-96   [005]  Cost: 65535",
       [](AreaPlan& a, FilePlan&) { a.DefaultCost = 65535; }},
      {"README.TXT      2k   7-3-96   [005]  Cost: 65535",
       [](AreaPlan& a, FilePlan& f) {
         a.DefaultCost = 1;
         f.Cost = 65535;
       }},
  });
}

// A damaged length byte says more than the uploader's 35 bytes of room: the
// line shows the room and not the next field's bytes.
TEST_F(FileLineTest, UploaderIsNeverLongerThanItsRoom) {
  const unsigned char lengths[] = {35, 36, 255};
  for (std::size_t i = 0; i < std::size(lengths); ++i) {
    AreaPlan& area = AddArea("Area");
    area.WriteDescriptions = false;
    FilePlan& file = area.Files.emplace_back();
    file.Name = "a";
    file.Uploader = std::string(34, 'u') + "v";
    file.OtherDate = {1980, 1, 1, 23, 59, 58};  // the byte after the room is not 0
  }
  Build();
  for (std::size_t i = 0; i < std::size(lengths); ++i) {
    const std::string path = HeaderPath(loaded.FileBaseDir, static_cast<std::uint16_t>(i + 1));
    std::string header = host.FileBytes(path);
    header[offsets::kHeaderUploader] = static_cast<char>(lengths[i]);
    host.AddFile(path, header);
  }
  for (std::size_t i = 0; i < std::size(lengths); ++i) {
    const std::size_t before = All().size();
    Select(i);
    Process();
    EXPECT_EQ(
        All().substr(before),
        CrLfLines({"A               0k   1-1-80   [000]  Uploader: " + std::string(34, 'u') + "v"}))
        << "length byte " << int{lengths[i]};
  }
}

}  // namespace
}  // namespace parvel
