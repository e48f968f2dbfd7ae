// The built program's preview on real boards: after a run nothing would
// change (0); a file added, removed or changed on the board is named with
// its area (20); beside the check a settings note wins (1); a run that
// would stop ends it as it ends the run; and nothing is ever written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_support.h"

namespace parvel::testing {
namespace {

class DiffTest : public ::testing::Test {
 protected:
  ProcessResult Run(const std::vector<std::string>& arguments) {
    return RunParvelIn(dir.path(), {{"PARVEL_TODAY", "2026-12-22"}}, arguments);
  }

  // The sample, listed by a run.
  void ListSample() {
    WriteSampleBbs(dir.path());
    ASSERT_EQ(Run({"-q"}).ExitCode, 0);
  }

  // The sample's description with `from` replaced by `to`, written into
  // the board.
  void ChangeSample(const std::string& from, const std::string& to) {
    std::string plan = dir.Read("sample.bbs");
    const std::size_t at = plan.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    plan.replace(at, from.size(), to);
    dir.Write("sample.bbs", plan);
    ProcessResult made =
        RunProgram(MKBBS_BINARY, {dir.path() + "/sample.bbs", dir.path()}, {}, dir.path());
    ASSERT_EQ(made.ExitCode, 0) << made.Error;
  }

  // --diff with `arguments`, which must write nothing.
  ProcessResult Diff(std::vector<std::string> arguments = {}) {
    arguments.insert(arguments.begin(), "--diff");
    const auto before = Snapshot(dir.path());
    ProcessResult result = Run(arguments);
    EXPECT_EQ(Snapshot(dir.path()), before) << "the preview wrote";
    return result;
  }

  TempDir dir;
};

TEST_F(DiffTest, AfterARunOnAnUnchangedBoardNothingWouldChange) {
  ListSample();
  const ProcessResult result = Diff();
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(result.Output,
            "ALLFILES.LST: nothing would change\n"
            "NEWFILES.LST: nothing would change\n");
  EXPECT_EQ(result.Error, "");
  EXPECT_EQ(Diff({"-q"}).Output, "");
}

TEST_F(DiffTest, AFileAddedToAnAreaIsNamedWithTheArea) {
  ListSample();
  ChangeSample("  file PKUNPK.EXE\n",
               "  file ZMODEM.ZIP\n"
               "    size 40000\n"
               "    date 2026-12-21 12:00\n"
               "    desc A new protocol driver.\n"
               "  file PKUNPK.EXE\n");
  const ProcessResult result = Diff();
  EXPECT_EQ(result.ExitCode, 20);
  EXPECT_EQ(result.Output,
            "ALLFILES.LST: added ZMODEM.ZIP in area 2 (Utilities)\n"
            "ALLFILES.LST: 1 added, 0 removed, 0 changed\n"
            "NEWFILES.LST: added ZMODEM.ZIP in area 2 (Utilities)\n"
            "NEWFILES.LST: 1 added, 0 removed, 0 changed\n");
  const ProcessResult quiet = Diff({"-q"});
  EXPECT_EQ(quiet.ExitCode, 20);
  EXPECT_EQ(quiet.Output, "");
}

TEST_F(DiffTest, AChangedOrRemovedFileIsNamed) {
  ListSample();
  ChangeSample("    size 8123\n", "    size 9999\n");
  ChangeSample("desc Waves 1.2: a tide table for the whole coast.",
               "desc Waves 1.2: a tide table for the whole bay.");
  ChangeSample("    date 1989-12-31\n    other 1989-12-31\n", "    date 1990-01-02\n");
  std::string plan = dir.Read("sample.bbs");
  const std::size_t secret = plan.find("  file SECRET.ZIP\n");
  plan.erase(secret, plan.find("  file ", secret + 1) - secret);
  dir.Write("sample.bbs", plan);
  ChangeSample("", "");
  const ProcessResult result = Diff();
  EXPECT_EQ(result.ExitCode, 20);
  EXPECT_NE(result.Output.find("ALLFILES.LST: changed WAVES12.ZIP (description) in area 1 "),
            std::string::npos)
      << result.Output;
  EXPECT_NE(result.Output.find("ALLFILES.LST: changed LHNEWS52.TXT (size 8k to 10k) in area 1 "),
            std::string::npos)
      << result.Output;
  EXPECT_NE(result.Output.find("ALLFILES.LST: changed OLDMODEM.ZIP (date 31-12-89 to 2-1-90) in "
                               "area 2 (Utilities)\n"),
            std::string::npos)
      << result.Output;
  EXPECT_NE(result.Output.find("ALLFILES.LST: removed SECRET.ZIP in area 2 (Utilities)\n"),
            std::string::npos)
      << result.Output;
  EXPECT_NE(result.Output.find("ALLFILES.LST: 0 added, 1 removed, 3 changed\n"), std::string::npos)
      << result.Output;
}

// A generated base of some size: nothing after a run; the last record of
// one area's header file cut off is one file removed from that area.
TEST_F(DiffTest, AGeneratedBaseComparesFileByFile) {
  ProcessResult made =
      RunProgram(MKBBS_BINARY, {"--scale", "12", "400", dir.path(), "7"}, {}, dir.path());
  ASSERT_EQ(made.ExitCode, 0) << made.Error;
  dir.Write("PARVEL.CFG", "DAYSBACK 400\r\nSHOWUPLOADER YES\r\n");
  ASSERT_EQ(Run({"-q"}).ExitCode, 0);
  EXPECT_EQ(Diff().Output,
            "ALLFILES.LST: nothing would change\n"
            "NEWFILES.LST: nothing would change\n");

  const std::string header = "FILES/HDR/FDB5.HDR";
  std::string records = dir.Read(header);
  ASSERT_GE(records.size(), 194u);
  records.resize(records.size() - 194);
  dir.Write(header, records);
  const ProcessResult result = Diff();
  EXPECT_EQ(result.ExitCode, 20);
  EXPECT_NE(result.Output.find("ALLFILES.LST: 0 added, 1 removed, 0 changed\n"), std::string::npos)
      << result.Output;
  EXPECT_NE(result.Output.find(" in area 5 ("), std::string::npos) << result.Output;
}

TEST_F(DiffTest, WithTheCheckASettingsNoteWins) {
  ListSample();
  ProcessResult result = Diff({"--check"});
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_NE(result.Output.find("The new-files list would hold 7 files, 3736k\n"
                               "ALLFILES.LST: nothing would change\n"),
            std::string::npos)
      << result.Output;

  dir.Write("PARVEL.CFG", dir.Read("PARVEL.CFG") + "SECURTY 5\r\n");
  result = Diff({"--check"});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_NE(result.Output.find("PARVEL.CFG:"), std::string::npos) << result.Output;
  // Without the check the note is a run's warning, on standard error.
  result = Diff();
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_NE(result.Error.find("unknown keyword SECURTY"), std::string::npos) << result.Error;
}

TEST_F(DiffTest, ARunThatWouldStopEndsItAsTheRun) {
  ListSample();
  dir.Write("PARVEL.CFG", "ALLFILES FILES.RA\r\n");
  const ProcessResult run = Run({"-q"});
  const ProcessResult result = Diff();
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(result.ExitCode, run.ExitCode);
  EXPECT_EQ(result.Error, run.Error);
  EXPECT_EQ(result.Output, "The next run would stop: Cannot write FILES.RA over .\\FILES.RA\n");
}

}  // namespace
}  // namespace parvel::testing
