/*
 * Checks the two exceptions that end a run and the text made for them. FatalStop throws a message,
 * an exit code and a notice, while RunTimeError throws a number and a location. CheckOk turns a
 * nonzero result into the second kind and adds the host's failure.
 */
#include "core/run_end.h"

#include <gtest/gtest.h>

namespace parvel {
namespace {

TEST(FatalStop, ThrowsItsMessageAndExitCode) {
  try {
    FatalStop("Cannot find FILES.RA", 1, {"FILES.RA", 0, "not found: looked for /x/FILES.RA"});
    // Reached only if FatalStop comes back; FAIL records that and leaves the test.
    FAIL() << "FatalStop returned";
  } catch (const FatalStopEnd& end) {
    EXPECT_EQ(end.Message, "Cannot find FILES.RA");
    EXPECT_EQ(end.ExitCode, 1);
    EXPECT_EQ(NoticeText(end.Attention), "FILES.RA: not found: looked for /x/FILES.RA");
  }
}

TEST(Notice, TextBeginsWithTheFileAndItsLine) {
  EXPECT_EQ(NoticeText({"PARVEL.CFG", 3, "unknown keyword SECURTY"}),
            "PARVEL.CFG:3: unknown keyword SECURTY");
  EXPECT_EQ(NoticeText({"C:\\RA\\FILES\\HDR\\", 0, "not found"}),
            "C:\\RA\\FILES\\HDR\\: not found");
  EXPECT_EQ(NoticeText({"", 0, "--strict: 1 warning"}), "--strict: 1 warning");
}

TEST(RunTimeError, ThrowsItsNumberAndLocation) {
  try {
    RunTimeError(3, "CreateList");
    FAIL() << "RunTimeError returned";
  } catch (const RunTimeErrorEnd& end) {
    EXPECT_EQ(end.Number, 3);
    EXPECT_EQ(end.Location, "CreateList");
  }
}

TEST(RunTimeError, LineForms) {
  // Numbers below 100 are filled with zeros to three digits.
  EXPECT_EQ(RunTimeErrorLine(2, "X"), "Runtime error 002 at X.");
  EXPECT_EQ(RunTimeErrorLine(100, "ReadRecord"), "Runtime error 100 at ReadRecord.");
  EXPECT_EQ(RunTimeErrorLine(203, "Allocate"), "Runtime error 203 at Allocate.");
}

// The end carries the failure of the call whose number it is.
TEST(CheckOk, ZeroPassesAnythingElseEndsTheRunWithItsFailure) {
  const HostFailure failure{"/srv/ALLFILES.LST", "No space left on device", FailureKind::Other};
  // The failure is filled in here too: the number alone decides whether the run ends.
  EXPECT_NO_THROW(CheckOk(0, failure, "X"));
  try {
    CheckOk(101, failure, "WriteList");
    ADD_FAILURE() << "no end";
  } catch (const RunTimeErrorEnd& end) {
    EXPECT_EQ(end.Number, 101);
    EXPECT_EQ(end.Location, "WriteList");
    EXPECT_EQ(end.Failure.Path, failure.Path);
    EXPECT_EQ(end.Failure.Reason, failure.Reason);
  }
}

}  // namespace
}  // namespace parvel
