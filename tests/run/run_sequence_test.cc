#include "run/run_sequence.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(host.console_.text, expected);
  EXPECT_NE(host.console_.transcript.find("<c 12,0>Cannot find CONFIG.RA<beep 1500,150>"),
            std::string::npos);
  EXPECT_EQ(host.waits, std::vector<unsigned>{2500});
  EXPECT_TRUE(host.console_.closed);
}

}  // namespace
}  // namespace parvel
