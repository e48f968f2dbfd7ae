#include "run/run_sequence.h"

#include <gtest/gtest.h>

#include "core/records.h"
#include "mkbbs/bbs_writer.h"
#include "run/banner.h"
#include "support/fake_host.h"

namespace parvel {
namespace {

TEST(Banner, FiveLinesOfFortyCp437Characters) {
  auto lines = BannerLines();
  for (const std::string& line : lines) EXPECT_EQ(line.size(), 40u) << line;
  EXPECT_EQ(lines[0], " \xDA" + std::string(37, '\xC4') + "\xBF");
  EXPECT_EQ(lines[1].substr(0, 16), " \xB3 Parvel, v0.1\xE1");
  EXPECT_EQ(lines[1].back(), '\xB3');
  EXPECT_EQ(lines[4], " \xC0" + std::string(37, '\xC4') + "\xD9");
}

TEST(RunSequence, NoConfigStopsAfterTheBanner) {
  testing::FakeHost host;
  EXPECT_EQ(RunParvel(host), 1);
  std::string expected = "\n\n";
  for (const std::string& line : BannerLines()) expected += line + "\n";
  expected += "\nCannot find CONFIG.RA";
  EXPECT_EQ(host.Screen.Text, expected);
  // The banner in cyan on black, the stop in light red.
  EXPECT_EQ(host.Screen.Transcript.rfind("<c 3,0>", 0), 0u) << host.Screen.Transcript;
  EXPECT_NE(host.Screen.Transcript.find("<c 12,0>Cannot find CONFIG.RA<beep 1500,150>"),
            std::string::npos);
  EXPECT_EQ(host.Waits, std::vector<unsigned>{2500});
  EXPECT_TRUE(host.Screen.Closed);
}

// The stop's message goes on from wherever the row stands, with no line
// end before or after it.
TEST(RunSequence, FatalStopMessageFollowsTheRowAsItStands) {
  testing::FakeHost host;
  host.AddFile("CONFIG.RA", std::string(kBbsConfigRecordSize, '\0'));
  host.OnOpen("CONFIG.RA", [&] { host.Screen.Write("x"); });
  EXPECT_EQ(RunParvel(host), 1);
  const std::string& transcript = host.Screen.Transcript;
  const std::string expected = "x<c 12,0>Cannot find FGROUPS.RA<beep 1500,150>";
  EXPECT_EQ(transcript.substr(transcript.size() - expected.size()), expected);
}

// Today's date text follows the host's date and country, and the cutoff the
// settings file's DAYSBACK: 1996-01-10 less 15 days is 1995-12-26.
TEST(RunSequence, TodayAndTheCutoffComeFromTheHostCountryAndDaysBack) {
  testing::FakeHost host;
  host.TodayDate = {1996, 1, 10};
  host.Country = {1, '.'};
  mkbbs::BbsPlan bbs;
  bbs.FileBasePath = "FILES\\";
  mkbbs::AreaPlan& area = bbs.Areas.emplace_back();
  for (std::uint8_t day : {25, 26}) {
    mkbbs::FilePlan& file = area.Files.emplace_back();
    file.Name = "DAY" + std::to_string(day);
    file.FileDate = {1995, 12, day};
  }
  for (auto& [path, bytes] : mkbbs::BuildBbsFiles(bbs)) host.AddFile(path, bytes);
  host.AddFile("PARVEL.CFG", "DAYSBACK 15\r\n");
  host.AddFile("HEADER.TXT", "@D\r\n");
  EXPECT_EQ(RunParvel(host), 0);
  EXPECT_EQ(host.FileBytes("ALLFILES.LST").substr(0, 10), "10.01.96\r\n");
  EXPECT_EQ(host.FileBytes("NEWFILES.LST"),
            "10.01.96\r\nDAY26           0k 26-12-95 * [000]\r\n\r\n\r\n");
}

}  // namespace
}  // namespace parvel
