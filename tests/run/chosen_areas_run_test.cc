// AREAS and SKIPAREAS in a run and in its check: the lists hold the chosen
// areas that the caller may see, the check names why each other area is
// passed over, and a number beyond FILES.RA is a warning like any note.
#include <gtest/gtest.h>

#include <string>

#include "mkbbs/bbs_writer.h"
#include "run/check_sequence.h"
#include "run/run_sequence.h"
#include "support/fake_host.h"

namespace parvel {
namespace {

using testing::FakeHost;

// Four areas of one file each, AREA1.ZIP to AREA4.ZIP; area 3 is above
// the caller's level.
void AddBoard(FakeHost& host, const std::string& settings) {
  mkbbs::BbsPlan bbs;
  bbs.FileBasePath = "FILES\\";
  for (int n = 1; n <= 4; ++n) {
    mkbbs::AreaPlan& area = bbs.Areas.emplace_back();
    area.Name = "Area Nr " + std::to_string(n);
    area.Security = n == 3 ? 50 : 0;
    mkbbs::FilePlan file;
    file.Name = "AREA" + std::to_string(n) + ".ZIP";
    file.Size = 1024;
    file.FileDate = {1996, 3, 1};
    area.Files = {file};
  }
  for (auto& [path, bytes] : mkbbs::BuildBbsFiles(bbs)) host.AddFile(path, bytes);
  host.AddFile("PARVEL.CFG", settings);
  host.AddFile("ALLFILES.LST", "earlier all\r\n");
}

bool Lists(const std::string& list, int area) {
  return list.find("AREA" + std::to_string(area) + ".ZIP") != std::string::npos;
}

TEST(ChosenAreasRun, TheListsHoldTheChosenAreasTheCallerMaySee) {
  FakeHost host;
  AddBoard(host, "AREAS 2-4\r\nSKIPAREAS 4\r\nAREAS 1\r\n");
  EXPECT_EQ(RunParvel(host), 0);
  const std::string list = host.FileBytes("ALLFILES.LST");
  EXPECT_TRUE(Lists(list, 1));
  EXPECT_TRUE(Lists(list, 2));
  EXPECT_FALSE(Lists(list, 3));  // chosen, but above SECURITY 10
  EXPECT_FALSE(Lists(list, 4));
  EXPECT_TRUE(host.Diagnostics.empty());
}

TEST(ChosenAreasRun, TheCheckNamesTheReasonOfEachArea) {
  FakeHost host;
  AddBoard(host, "SKIPAREAS 4\r\nAREAS 2-4 9\r\n");
  EXPECT_EQ(RunCheck(host), 1);
  const std::string& text = host.Screen.Text;
  EXPECT_EQ(text.substr(0, text.find('\n') + 1),
            "PARVEL.CFG:2: AREAS 9: there is no area 9; FILES.RA holds 4 areas\n");
  for (const char* line : {
           "Area 1 Area Nr 1: passed over: not chosen: no AREAS line names it\n",
           "Area 2 Area Nr 2: selected: 1 file, 1 new\n",
           "Area 3 Area Nr 3: passed over: its security 50 is above SECURITY 10\n",
           "Area 4 Area Nr 4: passed over: not chosen: SKIPAREAS leaves it out (PARVEL.CFG:1)\n",
       }) {
    EXPECT_NE(text.find(line), std::string::npos) << line << text;
  }
}

// A number beyond FILES.RA warns and the run goes on; with --strict it
// ends the run before anything is replaced.
TEST(ChosenAreasRun, ANumberBeyondFilesRaIsAWarningThatStrictStopsAt) {
  for (bool strict : {false, true}) {
    SCOPED_TRACE(strict ? "--strict" : "without --strict");
    FakeHost host;
    AddBoard(host, "AREAS 1 5-6\r\n");
    EXPECT_EQ(RunParvel(host, {.Strict = strict}), strict ? 1 : 0);
    ASSERT_FALSE(host.Diagnostics.empty());
    EXPECT_EQ(host.Diagnostics[0],
              "warning: PARVEL.CFG:1: AREAS 5-6: there are no areas 5 to 6; FILES.RA holds 4 "
              "areas");
    EXPECT_EQ(host.FileBytes("ALLFILES.LST") == "earlier all\r\n", strict);
  }
}

}  // namespace
}  // namespace parvel
