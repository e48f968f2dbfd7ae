// The console on a pseudo-terminal as --color and NO_COLOR decide it: SGR
// sequences only with colours on, the final reset among them; the progress
// row's cursor moves whatever the colours; no spinner character left on the
// screen after the run; and no escape at all without a terminal.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/terminal_run.h"

namespace parvel::testing {
namespace {

// Runs parvel on a terminal in `directory`, on 22 December 2026, in the C
// locale.
TerminalRun RunParvelOnTerminal(const std::string& directory,
                                const std::vector<std::string>& arguments,
                                std::map<std::string, std::string> environment = {}) {
  environment.emplace("LC_ALL", "C");
  environment.emplace("PARVEL_TEST_PAUSE_MS", "0");
  environment.emplace("PARVEL_TODAY", "2026-12-22");
  return RunOnTerminal(PARVEL_BINARY, arguments, environment, directory);
}

// The character the spinner's column holds at the end: the last thing
// written at column 13 of the row.
char LastInSpinnerColumn(const std::string& bytes) {
  const std::size_t at = bytes.rfind("\r\x1b[12C");
  return at == std::string::npos ? '\0' : bytes[at + 6];
}

class ColourTest : public ::testing::Test {
 protected:
  ColourTest() { WriteSampleBbs(dir.path()); }
  TempDir dir;
};

TEST_F(ColourTest, ColorAndNoColorDecideTheSgrSequencesOnATerminal) {
  struct Case {
    std::vector<std::string> Arguments;
    std::map<std::string, std::string> Environment;
    bool Colours;
  };
  const Case cases[] = {
      {{}, {}, true},
      {{"--color=auto"}, {{"NO_COLOR", "1"}}, false},
      {{}, {{"NO_COLOR", ""}}, true},
      {{"--color=always"}, {{"NO_COLOR", "1"}}, true},
      {{"--color"}, {{"NO_COLOR", "1"}}, true},
      {{"--color=never"}, {}, false},
  };
  for (const Case& c : cases) {
    std::string shown_arguments;
    for (const std::string& argument : c.Arguments) shown_arguments += argument + " ";
    SCOPED_TRACE(shown_arguments + (c.Environment.empty() ? "" : "NO_COLOR set"));
    const TerminalRun run = RunParvelOnTerminal(dir.path(), c.Arguments, c.Environment);
    if (!run.Started) GTEST_SKIP() << "no pseudo-terminal";
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(HoldsSgr(run.Shown), c.Colours) << run.Shown;
    EXPECT_EQ(run.Shown.find("\x1b[0m") != std::string::npos, c.Colours);
    // The progress row is drawn in place either way.
    EXPECT_NE(run.Shown.find("\r\x1b[1C"), std::string::npos);
    EXPECT_NE(run.Shown.find("Processing   Archive 1995\x1b[K"), std::string::npos) << run.Shown;
    EXPECT_EQ(LastInSpinnerColumn(run.Shown), ' ') << run.Shown;
  }
}

// A fatal stop on a terminal: its message in light red with colours on,
// plain with them off, and the reset only where a colour was set.
TEST_F(ColourTest, AFatalStopWithColoursOffWritesNoSgr) {
  dir.Write("PARVEL.CFG", "ALLFILES FILES.RA\r\n");
  const TerminalRun coloured = RunParvelOnTerminal(dir.path(), {"--color=always"});
  if (!coloured.Started) GTEST_SKIP() << "no pseudo-terminal";
  EXPECT_EQ(coloured.ExitCode, 1);
  EXPECT_NE(coloured.Shown.find("\x1b[91;40mCannot write FILES.RA over"), std::string::npos)
      << coloured.Shown;
  EXPECT_TRUE(coloured.Shown.ends_with("\n\x1b[0m")) << coloured.Shown;
  const TerminalRun plain = RunParvelOnTerminal(dir.path(), {"--color=never"});
  EXPECT_EQ(plain.ExitCode, 1);
  EXPECT_FALSE(HoldsSgr(plain.Shown)) << plain.Shown;
  EXPECT_NE(plain.Shown.find("Cannot write FILES.RA over"), std::string::npos) << plain.Shown;
  EXPECT_TRUE(plain.Shown.ends_with("\n")) << plain.Shown;
}

// Without a terminal --color=always writes no escape: the console is the
// same bytes as without the option.
TEST_F(ColourTest, WithoutATerminalAlwaysWritesNoEscape) {
  const ProcessResult plain = RunParvelIn(dir.path(), {{"PARVEL_TODAY", "2026-12-22"}});
  const ProcessResult always =
      RunParvelIn(dir.path(), {{"PARVEL_TODAY", "2026-12-22"}}, {"--color=always"});
  EXPECT_EQ(always.ExitCode, 0);
  EXPECT_EQ(always.Output, plain.Output);
  EXPECT_EQ(always.Output.find('\x1b'), std::string::npos);
  EXPECT_EQ(always.Error, "");
}

TEST_F(ColourTest, AnotherValueIsAUsageError) {
  const std::vector<std::string> before = DirectoryEntries(dir.path());
  for (const std::string argument : {"--color=yes", "--color="}) {
    SCOPED_TRACE(argument);
    const ProcessResult run = RunParvelIn(dir.path(), {}, {argument});
    EXPECT_EQ(run.ExitCode, 64);
    EXPECT_EQ(run.Output, "");
    const std::string value = argument.substr(argument.find('=') + 1);
    EXPECT_EQ(run.Error, "parvel: option '--color' needs auto, always or never" +
                             (value.empty() ? std::string() : ", not '" + value + "'") +
                             "\nTry 'parvel --help'.\n");
  }
  EXPECT_EQ(DirectoryEntries(dir.path()), before);
}

}  // namespace
}  // namespace parvel::testing
