// A limit of open files, from far too few to plenty: every run either
// writes every output whole, with nothing left out, or ends with an error
// and leaves the earlier outputs as they were. A resource running short
// must never publish lists with an area or a template missing.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_support.h"

namespace parvel::testing {
namespace {

TEST(OpenFilesLimit, EveryLimitGivesWholeOutputsOrKeepsTheEarlierOnes) {
#if defined(__SANITIZE_ADDRESS__)
  // Their checks of an object's type read its memory through a pipe of
  // their own, which a limit that the run has used up refuses: they then
  // report a fault that is not there.
  GTEST_SKIP() << "the sanitizers need descriptors of their own under the limit";
#endif
  TempDir dir;
  WriteSampleBbs(dir.path());
  dir.Write("PARVEL.CFG",
            dir.Read("PARVEL.CFG") + "HTMLFILES FILES.HTM\r\nJSONFILES FILES.JSN\r\n");
  const std::map<std::string, std::string> environment = {
      {"LC_ALL", "C"}, {"PARVEL_TEST_PAUSE_MS", "0"}, {"PARVEL_TODAY", "2026-12-22"}};
  ASSERT_EQ(RunProgram(PARVEL_BINARY, {"-q"}, environment, dir.path()).ExitCode, 0);
  const std::map<std::string, std::string> whole = Snapshot(dir.path());
  const char* outputs[] = {"ALLFILES.LST", "NEWFILES.LST", "FILES.HTM", "FILES.JSN"};
  for (int limit = 4; limit <= 64; ++limit) {
    for (const char* output : outputs) dir.Write(output, "earlier\r\n");
    const std::map<std::string, std::string> earlier = Snapshot(dir.path());
    ProcessResult run = RunProgram(
        "/bin/sh",
        {"-c", "ulimit -n " + std::to_string(limit) + " && exec " + PARVEL_BINARY + " -q"},
        environment, dir.path());
    const std::string what = "ulimit -n " + std::to_string(limit) + ": " + run.Error;
    // The read-ahead gives way under a low limit: a run needs about
    // twenty descriptors, and from a few more on it must list.
    if (limit >= 24) {
      EXPECT_EQ(run.ExitCode, 0) << what;
    }
    if (run.ExitCode == 0) {
      EXPECT_EQ(Snapshot(dir.path()), whole) << what;
      EXPECT_EQ(run.Error, "") << what;
    } else {
      EXPECT_EQ(Snapshot(dir.path()), earlier) << what;
      EXPECT_NE(run.Error.find("parvel: "), std::string::npos) << what;
    }
  }
}

}  // namespace
}  // namespace parvel::testing
