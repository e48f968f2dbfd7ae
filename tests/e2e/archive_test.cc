// ALLFILESZIP and NEWFILESZIP on the built program: the archives of the
// sample's lists open in the unzippers a caller has (unzip, zipinfo, 7-Zip
// where it is installed, Python's zipfile and gzip), and each holds its
// list byte for byte; they are put in place with the lists or not at all.
#include <gtest/gtest.h>

#include <ctime>
#include <iostream>
#include <string>

#include "e2e/e2e_support.h"

namespace parvel::testing {
namespace {

const std::string kChecker = std::string(PARVEL_SOURCE_DIR) + "/tests/e2e/archive_check.py";
// 2026-12-22 00:00:00 UTC.
constexpr long kMidnight = 1797897600;

class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteSampleBbs(dir.path()); }
  ProcessResult Run(const std::string& zone = "UTC0",
                    const std::vector<std::string>& arguments = {}) {
    return RunParvelIn(
        dir.path(), {{"PARVEL_TODAY", "2026-12-22"}, {"RA", dir.path()}, {"TZ", zone}}, arguments);
  }
  void AddSettings(const std::string& lines) {
    dir.Write("PARVEL.CFG", dir.Read("PARVEL.CFG") + lines);
  }
  // Runs the Python check of one archive; skips without Python.
  void CheckWithPython(const std::vector<std::string>& arguments) {
    const std::string python = FindOnPath("python3");
    if (python.empty()) GTEST_SKIP() << "no python3: zipfile and gzip do not read the archives";
    std::vector<std::string> all = {kChecker};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const ProcessResult checked = RunProgram(python, all, {}, dir.path());
    EXPECT_EQ(checked.ExitCode, 0) << checked.Output << checked.Error;
  }

  TempDir dir;
};

TEST_F(ArchiveTest, EveryUnzipperReadsTheListsInTheirArchives) {
  AddSettings("ALLFILESZIP allfiles.zip\r\nNEWFILESZIP NEWFILES.LST.Gz\r\n");
  const ProcessResult run = Run();
  ASSERT_EQ(run.ExitCode, 0) << run.Output << run.Error;
  EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>{});
  EXPECT_NE(run.Error.find("PARVEL.CFG:9: ALLFILESZIP allfiles.zip is taken in upper case: the "
                           "archive is written as " +
                           dir.path() + "/ALLFILES.ZIP\n"),
            std::string::npos)
      << run.Error;
  EXPECT_NE(run.Error.find("NEWFILESZIP NEWFILES.LST.Gz is taken in upper case: the archive is"),
            std::string::npos)
      << run.Error;
  const std::string list = dir.Read("ALLFILES.LST");

  const std::string unzip = FindOnPath("unzip");
  if (unzip.empty()) {
    std::cout << "no unzip (apt-get install unzip): unzip -t and zipinfo are not run\n";
  } else {
    const ProcessResult tested = RunProgram(unzip, {"-t", "ALLFILES.ZIP"}, {}, dir.path());
    EXPECT_EQ(tested.ExitCode, 0) << tested.Output << tested.Error;
    EXPECT_NE(tested.Output.find("The Lighthouse BBS"), std::string::npos) << tested.Output;
    EXPECT_NE(tested.Output.find("testing: ALLFILES.LST"), std::string::npos) << tested.Output;
    const ProcessResult piped = RunProgram(unzip, {"-p", "ALLFILES.ZIP"}, {}, dir.path());
    EXPECT_EQ(piped.Output, list);
    const ProcessResult info = RunProgram(FindOnPath("zipinfo"), {"ALLFILES.ZIP"}, {}, dir.path());
    EXPECT_EQ(info.ExitCode, 0) << info.Output;
    // Made on FAT by version 2.0, the archive bit, a text file with a data
    // descriptor, deflated, the run's time.
    EXPECT_NE(info.Output.find("-rw-a--     2.0 fat"), std::string::npos) << info.Output;
    EXPECT_NE(info.Output.find(" " + std::to_string(list.size()) +
                               " tl defN 26-Dec-22 00:00 "
                               "ALLFILES.LST"),
              std::string::npos)
        << info.Output;
  }
  std::string seven;
  for (const char* name : {"7z", "7zz", "7za"}) {
    if (seven.empty()) seven = FindOnPath(name);
  }
  if (seven.empty()) {
    std::cout << "no 7-Zip (apt-get install 7zip): 7z t is not run\n";
  } else {
    for (const char* archive : {"ALLFILES.ZIP", "NEWFILES.LST.GZ"}) {
      const ProcessResult tested = RunProgram(seven, {"t", archive}, {}, dir.path());
      EXPECT_EQ(tested.ExitCode, 0) << archive << tested.Output << tested.Error;
      EXPECT_NE(tested.Output.find("Everything is Ok"), std::string::npos) << tested.Output;
    }
  }
  CheckWithPython({"--zip", "ALLFILES.ZIP", "ALLFILES.LST", "ALLFILES.LST", "The Lighthouse BBS",
                   "2026-12-22 00:00:00"});
  CheckWithPython(
      {"--gzip", "NEWFILES.LST.GZ", "NEWFILES.LST", "NEWFILES.LST", std::to_string(kMidnight)});
}

// The archives hold the lists as written, in UTF-8 too; gzip's time is the
// run's local time in the zone's own offset; the member keeps the list's
// name when the list lies in another directory.
TEST_F(ArchiveTest, TheMemberIsTheListAsWrittenWhereverItLies) {
  dir.MakeDirectory("LISTS");
  AddSettings(
      "CHARSET UTF-8\r\nALLFILES LISTS/ALL.TXT\r\nALLFILESZIP LISTS/ALL.ZIP\r\n"
      "NEWFILESZIP NEW.GZ\r\n");
  const ProcessResult run = Run("EST5");
  ASSERT_EQ(run.ExitCode, 0) << run.Output << run.Error;
  EXPECT_NE(dir.Read("LISTS/ALL.TXT").find("\xE2\x94\x8C"), std::string::npos);
  CheckWithPython({"--zip", "LISTS/ALL.ZIP", "LISTS/ALL.TXT", "ALL.TXT", "The Lighthouse BBS",
                   "2026-12-22 00:00:00"});
  CheckWithPython(
      {"--gzip", "NEW.GZ", "NEWFILES.LST", "NEWFILES.LST", std::to_string(kMidnight + 5 * 3600)});
}

// Without a fixed date the archive carries the clock's local time.
TEST_F(ArchiveTest, WithoutAFixedDayTheArchiveCarriesTheClocksTime) {
  AddSettings("ALLFILESZIP ALL.ZIP\r\n");
  // A DOS stamp as one number that grows with the time: date, then time.
  const auto stamp_of = [](std::time_t when) {
    std::tm utc{};
    gmtime_r(&when, &utc);
    return static_cast<std::uint32_t>(((utc.tm_year - 80) << 25) | ((utc.tm_mon + 1) << 21) |
                                      (utc.tm_mday << 16) | (utc.tm_hour << 11) |
                                      (utc.tm_min << 5) | (utc.tm_sec / 2));
  };
  const std::uint32_t before = stamp_of(std::time(nullptr));
  const ProcessResult run = RunParvelIn(dir.path(), {{"RA", dir.path()}, {"TZ", "UTC0"}});
  const std::uint32_t after = stamp_of(std::time(nullptr));
  ASSERT_EQ(run.ExitCode, 0) << run.Output << run.Error;
  const std::string zip = dir.Read("ALL.ZIP");
  ASSERT_GT(zip.size(), 14u);
  const auto byte = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(zip[at]));
  };
  const std::uint32_t stamp = (byte(13) << 24) | (byte(12) << 16) | (byte(11) << 8) | byte(10);
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, after);
}

// The check names where the archives would go; a run that fails leaves the
// earlier archives as they were, and so does one whose archive is refused.
TEST_F(ArchiveTest, TheCheckNamesThemAndAFailedRunLeavesThem) {
  AddSettings("ALLFILESZIP ALL.ZIP\r\nNEWFILESZIP NEW.GZ\r\n");
  const ProcessResult check = Run("UTC0", {"--check"});
  EXPECT_NE(check.Output.find("All-files archive: ALL.ZIP (" + dir.path() + "/ALL.ZIP)"),
            std::string::npos)
      << check.Output;
  EXPECT_NE(check.Output.find("New-files archive: NEW.GZ (" + dir.path() + "/NEW.GZ)"),
            std::string::npos)
      << check.Output;
  ASSERT_EQ(Run().ExitCode, 0);
  const auto before = Snapshot(dir.path());
  // The site's directory cannot be made: the run ends before its commit.
  AddSettings("HTMLFILES NOSUCH/FILES.HTML\r\n");
  const ProcessResult failed = Run();
  EXPECT_EQ(failed.ExitCode, 3) << failed.Output << failed.Error;
  AddSettings("HTMLFILES\r\nNEWFILESZIP FILES.RA\r\n");
  const ProcessResult refused = Run();
  EXPECT_EQ(refused.ExitCode, 1);
  EXPECT_NE(refused.Output.find("Cannot write FILES.RA over"), std::string::npos) << refused.Output;
  auto after = Snapshot(dir.path());
  after["PARVEL.CFG"] = before.at("PARVEL.CFG");
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace parvel::testing
