#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "host/break_signals.h"
#include "host/posix_console.h"

namespace parvel {
namespace {

constexpr ConsoleMode kPipe{false, false, false};
constexpr ConsoleMode kTerminal{true, true, false};

// A console writing into a pipe, with a clock the test moves.
class PosixConsoleTest : public ::testing::Test {
 protected:
  PosixConsoleTest() {
    InstallBreakHandlers();
    TakeBreak();
    if (pipe(fds) == 0) fcntl(fds[0], F_SETFL, O_NONBLOCK);
  }
  ~PosixConsoleTest() override {
    if (fds[0] >= 0) close(fds[0]);
    if (fds[1] >= 0) close(fds[1]);
  }
  std::string Drain() {
    std::string out;
    char chunk[4096];
    for (ssize_t got; (got = read(fds[0], chunk, sizeof chunk)) > 0;) out.append(chunk, got);
    return out;
  }
  static std::uint64_t Now() { return now_ms; }

  inline static std::uint64_t now_ms = 0;
  int fds[2] = {-1, -1};
};

TEST_F(PosixConsoleTest, TheLatestSpinnerShowsBeforeTheNextOutput) {
  PosixConsole console(fds[1], kTerminal, Now);
  now_ms = 5000;
  console.ShowProgress("Files");
  console.ShowSpinner('\\');
  now_ms = 5010;
  console.ShowSpinner('|');
  console.ShowSpinner('/');
  EXPECT_EQ(Drain(),
            "\r\x1b[1C\x1b[94;40mProcessing   Files\x1b[K\x1b[91;40m\r\x1b[12C\\");
  console.EnsureLineStart();
  console.Write("Runtime error 101 at CloseList.");
  console.WriteLineEnd();
  console.Close();
  EXPECT_EQ(Drain(), "\r\x1b[12C/\nRuntime error 101 at CloseList.\n\x1b[0m");
}

TEST_F(PosixConsoleTest, WithoutATerminalNoEscapeIsEverWritten) {
  PosixConsole console(fds[1], kPipe, Now);
  console.SetTextColours(3, 0);
  console.Write("\xDA\xC4\xBF banner");
  console.ShowProgress("One");  // starts its own line
  for (char c : std::string("\\|/-")) console.ShowSpinner(c);
  console.ShowProgress("Caf\x82\x1B");
  console.EnsureLineStart();
  console.Beep(1500, 1);
  console.SetTextColours(12, 0);
  console.WriteBbsText("\xDA\xC4\xBF\x07");
  console.Write("Cannot find CONFIG.RA");
  console.Close();
  EXPECT_EQ(Drain(),
            "+-+ banner\nProcessing   One\nProcessing   Cafe?\n+-+?Cannot find CONFIG.RA");
}

TEST_F(PosixConsoleTest, ABreakIsThrownOnceByTheNextOutput) {
  PosixConsole console(fds[1], kPipe, Now);
  RaiseBreakForTesting();
  EXPECT_THROW(console.ShowSpinner('|'), KeyboardBreak);
  console.Write("^C");
  RaiseBreakForTesting();
  EXPECT_THROW(console.Write("more"), KeyboardBreak);
  console.WriteLineEnd();
  console.Close();
  EXPECT_EQ(Drain(), "^C\n");
}

TEST_F(PosixConsoleTest, AClosedPipeLosesTheTextButNothingElse) {
  close(fds[0]);
  fds[0] = -1;
  PosixConsole console(fds[1], kPipe, Now);
  for (int i = 0; i < 1000; ++i) {
    console.Write("text that nobody reads");
    console.WriteLineEnd();
  }
  console.Flush();
  console.Close();
  SUCCEED();
}

}  // namespace
}  // namespace parvel
