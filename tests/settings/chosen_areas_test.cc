// AREAS and SKIPAREAS: the areas each line names, the notes of the values
// that name none, and of a number that FILES.RA has no area for.
#include "settings/chosen_areas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings_file.h"
#include "support/fake_host.h"

namespace parvel {
namespace {

// "1-20@3": a range and the line that names it.
std::string RangesText(const std::vector<AreaRange>& ranges) {
  std::string text;
  for (const AreaRange& range : ranges) {
    if (!text.empty()) text += " ";
    text += std::to_string(range.First) + "-" + std::to_string(range.Last) + "@" +
            std::to_string(range.Line);
  }
  return text;
}

struct Reading {
  AreaChoice Areas;
  std::vector<std::string> Notes;  // without "warning: "
};

Reading Read(const std::string& file_bytes) {
  testing::FakeHost host;
  host.AddFile("PARVEL.CFG", file_bytes);
  ListSettings settings;
  ReadSettingsFile(host, settings);
  Reading reading{settings.Caller.Areas, {}};
  for (const std::string& line : host.Diagnostics) reading.Notes.push_back(line.substr(9));
  return reading;
}

TEST(ChosenAreas, LinesNameNumbersAndRangesAndAddUp) {
  struct Case {
    std::string File;
    bool OnlyNamed;
    std::string Named;
    std::string Skipped;
  };
  const Case cases[] = {
      {"", false, "", ""},
      {"AREAS 1-20 25 30-32\r\n", true, "1-20@1 25-25@1 30-32@1", ""},
      {"areas 7\r\nAREAS 9,10-11\r\n", true, "7-7@1 9-9@2 10-11@2", ""},
      {"SKIPAREAS 3\r\nSKIPAREAS 5-6\r\n", false, "", "3-3@1 5-6@2"},
      {"SKIPAREAS 2\r\nAREAS 1-4\r\n", true, "1-4@2", "2-2@1"},
      {"AREAS 007 65535 4-4\r\n", true, "7-7@1 65535-65535@1 4-4@1", ""},
      // A glued "=" or a tab is a separator as a space is.
      {"AREAS=3\tAREAS\r\n", true, "3-3@1", ""},
      // A line that names nothing still limits the view to the AREAS lines.
      {"AREAS\r\n", true, "", ""},
      {"AREAS X\r\n", true, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    const Reading reading = Read(c.File);
    EXPECT_EQ(reading.Areas.OnlyNamed, c.OnlyNamed);
    EXPECT_EQ(RangesText(reading.Areas.Named), c.Named);
    EXPECT_EQ(RangesText(reading.Areas.Skipped), c.Skipped);
    if (!c.File.empty()) {
      EXPECT_EQ(reading.Areas.File, "PARVEL.CFG");
    }
  }
}

// A value that is no area number or range is passed over with a note that
// names it, and the rest of its line counts.
TEST(ChosenAreas, AValueThatNamesNoAreaIsANoteAndTheRestOfTheLineCounts) {
  const Reading reading = Read(
      "AREAS 5- 2 x 20-1 0 65536 -3 1-2-3 4\r\n"
      "SKIPAREAS\r\n"
      "AREAS ,\r\n");
  EXPECT_EQ(RangesText(reading.Areas.Named), "2-2@1 4-4@1");
  const std::string passed =
      " is no area number (1 to 65535) or range (such as 1-20); it is "
      "passed over";
  EXPECT_EQ(reading.Notes,
            (std::vector<std::string>{
                "PARVEL.CFG:1: AREAS 5-" + passed,
                "PARVEL.CFG:1: AREAS X" + passed,
                "PARVEL.CFG:1: AREAS 20-1 is no range: it runs from the higher number down "
                "(1-20); it is passed over",
                "PARVEL.CFG:1: AREAS 0" + passed,
                "PARVEL.CFG:1: AREAS 65536" + passed,
                "PARVEL.CFG:1: AREAS -3" + passed,
                "PARVEL.CFG:1: AREAS 1-2-3" + passed,
                "PARVEL.CFG:2: SKIPAREAS names no area; it leaves none out",
                "PARVEL.CFG:3: AREAS names no area; only areas that an AREAS line names are "
                "listed",
            }));
}

// Numbers beyond the last record of FILES.RA: one note a range, in the
// order of the lines, naming the areas that are not there.
TEST(ChosenAreas, NumbersBeyondFilesRaAreNotedInLineOrder) {
  const Reading reading = Read("SKIPAREAS 12\r\nAREAS 1-10 9-14 11 30-40\r\nSKIPAREAS 10\r\n");
  testing::FakeHost host;
  WarnOfAreasBeyond(host, reading.Areas, 10);
  EXPECT_EQ(host.Diagnostics,
            (std::vector<std::string>{
                "warning: PARVEL.CFG:1: SKIPAREAS 12: there is no area 12; FILES.RA holds 10 areas",
                "warning: PARVEL.CFG:2: AREAS 9-14: there are no areas 11 to 14; FILES.RA holds "
                "10 areas",
                "warning: PARVEL.CFG:2: AREAS 11: there is no area 11; FILES.RA holds 10 areas",
                "warning: PARVEL.CFG:2: AREAS 30-40: there are no areas 30 to 40; FILES.RA holds "
                "10 areas",
            }));
  testing::FakeHost empty_base;
  WarnOfAreasBeyond(empty_base, reading.Areas, 0);
  ASSERT_EQ(empty_base.Diagnostics.size(), 6u);
  EXPECT_EQ(
      empty_base.Diagnostics[1],
      "warning: PARVEL.CFG:2: AREAS 1-10: there are no areas 1 to 10; FILES.RA holds 0 areas");
  testing::FakeHost enough;
  WarnOfAreasBeyond(enough, reading.Areas, 40);
  EXPECT_TRUE(enough.Diagnostics.empty());
}

}  // namespace
}  // namespace parvel
