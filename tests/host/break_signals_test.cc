#include "host/break_signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include "support/child_process.h"

namespace parvel {
namespace {

// Each signal that asks a run to stop only raises the flag: the run notices
// it and ends with 255 instead of being killed with its lists half made.
// Raised in a child, whose end is the signal's when no handler takes it.
TEST(BreakSignals, EachStopSignalIsTakenAsABreak) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    const testing::ChildEnd end = testing::RunInChild([signal_number] {
      InstallBreakHandlers();
      TakeBreak();
      raise(signal_number);
      return TakeBreak() ? 0 : 1;
    });
    EXPECT_EQ(end.Signal, 0) << strsignal(signal_number);
    EXPECT_EQ(end.ExitCode, 0) << strsignal(signal_number);
  }
}

}  // namespace
}  // namespace parvel
