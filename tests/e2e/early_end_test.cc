// The program's ends before any list exists, run as a sysop runs it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "core/records.h"
#include "e2e/e2e_support.h"

namespace parvel::testing {
namespace {

TEST(EarlyEnd, HelpAndVersionExitZeroAndWriteNothing) {
  TempDir dir;
  ProcessResult help = RunParvelIn(dir.path(), {}, {"--help"});
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_NE(help.Output.find("PARVEL_DRIVE_"), std::string::npos);
  ProcessResult version = RunParvelIn(dir.path(), {}, {"--version"});
  EXPECT_EQ(version.ExitCode, 0);
  EXPECT_EQ(version.Output.substr(0, version.Output.find('\n')), "parvel " PARVEL_VERSION);
  EXPECT_TRUE(DirectoryEntries(dir.path()).empty());
}

TEST(EarlyEnd, EmptyDirectoryStopsWithCannotFindConfig) {
  TempDir dir;
  ProcessResult run = RunParvelIn(dir.path());
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Output, BannerOutputAscii() + "Cannot find CONFIG.RA");
  EXPECT_TRUE(DirectoryEntries(dir.path()).empty());
}

// The one run that waits out the pause: without the test setting a fatal
// stop beeps and pauses 2.65 s in all; with it the wait is cut to the
// setting, so a run that stops at once ends long before the 2.5 s pause.
TEST(EarlyEnd, FatalStopPausesUnlessTheTestSettingCutsThePause) {
  TempDir dir;
  for (const char* limit : {"", "0"}) {
    const auto start = std::chrono::steady_clock::now();
    ProcessResult run = RunParvelIn(dir.path(), {{"PARVEL_TEST_PAUSE_MS", limit}});
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.ExitCode, 1) << limit;
    if (*limit == '\0') {
      EXPECT_GE(waited, std::chrono::milliseconds(2650));
    } else {
      EXPECT_LT(waited, std::chrono::milliseconds(2000));
    }
  }
}

TEST(EarlyEnd, Utf8LocaleShowsTheBoxAsUtf8) {
  TempDir dir;
  ProcessResult run = RunParvelIn(dir.path(), {{"LC_ALL", "C.UTF-8"}});
  EXPECT_EQ(run.ExitCode, 1);
  std::string top = " \u250C";
  for (int i = 0; i < 37; ++i) top += "\u2500";
  top += "\u2510\n";
  EXPECT_NE(run.Output.find(top), std::string::npos) << run.Output;
  EXPECT_NE(run.Output.find("\u2502 Parvel, v0.1\u00DF"), std::string::npos);
  EXPECT_EQ(run.Output.find('\xC4'), std::string::npos);
}

// A CONFIG.RA of one record: found, read, and the run goes on to FGROUPS.RA.
void WriteConfig(const std::string& path) {
  WriteFileBytes(path, std::string(kBbsConfigRecordSize, '\0'));
}

TEST(EarlyEnd, ConfigIsFoundThroughRa) {
  TempDir dir;
  std::filesystem::create_directories(dir / "cwd");
  std::filesystem::create_directories(dir / "cwd/CONFIG.RA");  // a directory never counts
  WriteConfig(dir / "bbs/CONFIG.RA");
  const std::string bbs = dir / "bbs";
  for (const std::string& ra : {bbs, bbs + "\\", bbs + "/", dir / "none;" + bbs,
                                std::string("Z:\\NOWHERE;") + bbs + ";" + bbs}) {
    ProcessResult run = RunParvelIn(dir / "cwd", {{"RA", ra}});
    EXPECT_EQ(run.ExitCode, 1) << ra;
    EXPECT_EQ(run.Output, BannerOutputAscii() + "Cannot find FGROUPS.RA") << ra;
  }
  ProcessResult without_ra = RunParvelIn(dir / "cwd");
  EXPECT_EQ(without_ra.Output, BannerOutputAscii() + "Cannot find CONFIG.RA");
}

TEST(EarlyEnd, ShortConfigIsARunTimeError) {
  TempDir dir;
  WriteFileBytes(dir / "CONFIG.RA", std::string(kBbsConfigRecordSize - 1, '\0'));
  ProcessResult run = RunParvelIn(dir.path());
  EXPECT_EQ(run.ExitCode, 100);
  EXPECT_EQ(run.Output.substr(BannerOutputAscii().size()),
            "Runtime error 100 at ReadBbsConfig.\n");
}

TEST(EarlyEnd, HostileRaValuesNeverCrash) {
  TempDir dir;
  const std::string values[] = {
      std::string(300, 'A'), std::string(255, '\\'), ";;;;", "C:", "\x01\x02\xFF;",
      std::string(79, 'x') + ";/", "/dev/null", "/proc/self/fd/0;",
  };
  for (const std::string& ra : values) {
    ProcessResult run = RunParvelIn(dir.path(), {{"RA", ra}});
    EXPECT_EQ(run.ExitCode, 1) << ra;
    EXPECT_EQ(run.Output, BannerOutputAscii() + "Cannot find CONFIG.RA") << ra;
  }
}

}  // namespace
}  // namespace parvel::testing
