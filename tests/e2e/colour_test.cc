// The console on a pseudo-terminal as --color and NO_COLOR decide it: SGR
// sequences only with colours on, the final reset among them; the progress
// row's cursor moves whatever the colours; no spinner character left on the
// screen after the run; and no escape at all without a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace parvel::testing {
namespace {

struct TerminalRun {
  bool Started = false;  // false: no pseudo-terminal here
  int ExitCode = -1;
  std::string Shown;  // the bytes the terminal received
};

// Runs parvel in `directory` with standard output on a pseudo-terminal that
// passes bytes through unchanged, TERM=xterm, in the C locale.
TerminalRun RunOnTerminal(const std::string& directory, const std::vector<std::string>& arguments,
                          const std::map<std::string, std::string>& extra_environment = {}) {
  TerminalRun run;
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) return run;
  const int screen = open(ptsname(terminal), O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios settings{};
  if (screen < 0 || tcgetattr(screen, &settings) != 0) return run;
  cfmakeraw(&settings);
  tcsetattr(screen, TCSANOW, &settings);
  std::map<std::string, std::string> environment = {{"LC_ALL", "C"},
                                                    {"TERM", "xterm"},
                                                    {"PATH", "/usr/bin:/bin"},
                                                    {"PARVEL_TEST_PAUSE_MS", "0"},
                                                    {"PARVEL_TODAY", "2026-12-22"}};
  for (const auto& [name, value] : extra_environment) environment[name] = value;
  std::vector<std::string> texts;
  for (const auto& [name, value] : environment) texts.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& text : texts) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::vector<std::string> words = {PARVEL_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(screen, 1);
    dup2(null_fd, 2);
    if (chdir(directory.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(screen);
  run.Started = child > 0;
  char chunk[4096];
  for (pollfd ready{terminal, POLLIN, 0}; poll(&ready, 1, 10000) > 0;) {
    const ssize_t got = read(terminal, chunk, sizeof chunk);
    if (got <= 0) break;  // EIO once the program has closed its side
    run.Shown.append(chunk, static_cast<std::size_t>(got));
  }
  close(terminal);
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    run.ExitCode = WEXITSTATUS(status);
  }
  return run;
}

bool HasSgr(const std::string& bytes) {
  return std::regex_search(bytes, std::regex("\x1b\\[[0-9;]*m"));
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
    const TerminalRun run = RunOnTerminal(dir.path(), c.Arguments, c.Environment);
    if (!run.Started) GTEST_SKIP() << "no pseudo-terminal";
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(HasSgr(run.Shown), c.Colours) << run.Shown;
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
  const TerminalRun coloured = RunOnTerminal(dir.path(), {"--color=always"});
  if (!coloured.Started) GTEST_SKIP() << "no pseudo-terminal";
  EXPECT_EQ(coloured.ExitCode, 1);
  EXPECT_NE(coloured.Shown.find("\x1b[91;40mCannot write FILES.RA over"), std::string::npos)
      << coloured.Shown;
  EXPECT_TRUE(coloured.Shown.ends_with("\n\x1b[0m")) << coloured.Shown;
  const TerminalRun plain = RunOnTerminal(dir.path(), {"--color=never"});
  EXPECT_EQ(plain.ExitCode, 1);
  EXPECT_FALSE(HasSgr(plain.Shown)) << plain.Shown;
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
