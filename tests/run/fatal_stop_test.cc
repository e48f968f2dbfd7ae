/*
 * Checks the ways a run is ended early, by a fatal message or by a numbered runtime error. The
 * calls that stop leave by throwing RunEnd, which carries the exit code, while the fake host
 * records what was written and waited for.
 */
#include "run/fatal_stop.h"

#include <gtest/gtest.h>

#include "run/run_end.h"
#include "support/fake_host.h"

namespace parvel {
namespace {

TEST(FatalStop, LightRedMessageBeepPauseAndExitCode) {
  testing::FakeHost host;
  RunState state(host);
  host.console_.Write("x");
  try {
    FatalStop(state, "Cannot find FILES.RA", 1);
    // Without this a call that came back would skip the catch and its exit code check unnoticed.
    FAIL() << "FatalStop returned";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.exit_code, 1);
  }
  // Nothing follows the message, not even a line end.
  EXPECT_EQ(host.console_.transcript, "x<c 12,0>Cannot find FILES.RA<beep 1500,150>");
  EXPECT_EQ(host.waits, std::vector<unsigned>{2500});
}

TEST(RunTimeError, ThreeDigitNumberOnALineOfItsOwn) {
  testing::FakeHost host;
  RunState state(host);
  host.console_.Write("Processing   Area");
  try {
    RunTimeError(state, 3, "CreateList");
    FAIL() << "RunTimeError returned";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.exit_code, 3);
  }
  // The console stood in the middle of a line, so a line end comes before the error.
  EXPECT_EQ(host.console_.text, "Processing   Area\nRuntime error 003 at CreateList.\n");
  EXPECT_TRUE(host.waits.empty());
}

TEST(RunTimeError, LineForms) {
  // Shorter numbers are filled with zeros to three digits, 2 becoming 002.
  EXPECT_EQ(RunTimeErrorLine(2, "X"), "Runtime error 002 at X.");
  EXPECT_EQ(RunTimeErrorLine(100, "ReadRecord"), "Runtime error 100 at ReadRecord.");
  EXPECT_EQ(RunTimeErrorLine(203, "Allocate"), "Runtime error 203 at Allocate.");
}

TEST(CheckOk, ZeroPassesAnythingElseEndsTheRun) {
  testing::FakeHost host;
  RunState state(host);
  EXPECT_NO_THROW(CheckOk(state, 0, "X"));
  EXPECT_THROW(CheckOk(state, 101, "WriteList"), RunEnd);
}

}  // namespace
}  // namespace parvel
