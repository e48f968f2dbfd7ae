// The console on a descriptor: a pipe for the bytes, a pseudo-terminal where
// the terminal's own answers count.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <regex>
#include <string>

#include "host/break_signals.h"
#include "host/console_encoder.h"
#include "host/posix_console.h"

namespace parvel {
namespace {

constexpr ConsoleMode kPipe{};
constexpr ConsoleMode kTerminal{.Terminal = true, .Colours = true};
constexpr ConsoleMode kPlainTerminal{.Terminal = true};

// The row of an area as a terminal without colours shows it.
std::string Row(std::string_view name) {
  return "\r\x1b[1CProcessing   " + std::string(name) + "\x1b[K";
}
std::string Spin(char spinner) { return std::string("\r\x1b[12C") + spinner; }

// A record that turns the spinner and polls at once.
void TurnAndRefresh(Console& console, char spinner) {
  console.TurnSpinner(spinner);
  console.RefreshProgress();
}

// A console's descriptor, read back by the test, with a clock the test moves.
class ConsoleTest : public ::testing::Test {
 protected:
  ConsoleTest() {
    InstallBreakHandlers();
    TakeBreak();
    TakeResize();
    now_ms = 1000;
  }
  ~ConsoleTest() override { CloseBoth(); }
  void CloseBoth() {
    if (read_fd >= 0) close(read_fd);
    if (write_fd >= 0) close(write_fd);
    read_fd = write_fd = -1;
  }
  void OpenPipe() {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    read_fd = fds[0];
    write_fd = fds[1];
  }
  // A pseudo-terminal that passes the console's bytes through unchanged.
  void OpenTerminal(tcflag_t local_flags, unsigned short columns) {
    read_fd = posix_openpt(O_RDWR | O_NOCTTY);
    if (read_fd < 0 || grantpt(read_fd) != 0 || unlockpt(read_fd) != 0) {
      GTEST_SKIP() << "no pseudo-terminal";
    }
    write_fd = open(ptsname(read_fd), O_RDWR | O_NOCTTY);
    ASSERT_GE(write_fd, 0);
    termios settings{};
    ASSERT_EQ(tcgetattr(write_fd, &settings), 0);
    cfmakeraw(&settings);
    settings.c_lflag = local_flags;
    ASSERT_EQ(tcsetattr(write_fd, TCSANOW, &settings), 0);
    winsize size{};
    size.ws_col = columns;
    size.ws_row = 24;
    ASSERT_EQ(ioctl(read_fd, TIOCSWINSZ, &size), 0);
  }
  // Everything written so far. A mark written behind the console's bytes
  // shows when a terminal has passed all of them on.
  std::string Drain() {
    constexpr std::string_view kMark = "<end of test output>";
    EXPECT_EQ(write(write_fd, kMark.data(), kMark.size()), static_cast<ssize_t>(kMark.size()));
    std::string out;
    char chunk[4096];
    while (!out.ends_with(kMark)) {
      pollfd ready{read_fd, POLLIN, 0};
      if (poll(&ready, 1, 5000) <= 0) break;
      ssize_t got = read(read_fd, chunk, sizeof chunk);
      if (got <= 0) break;
      out.append(chunk, static_cast<std::size_t>(got));
    }
    EXPECT_TRUE(out.ends_with(kMark)) << out;
    if (out.ends_with(kMark)) out.resize(out.size() - kMark.size());
    return out;
  }
  static std::uint64_t Now() { return now_ms; }

  inline static std::uint64_t now_ms = 0;
  int read_fd = -1;
  int write_fd = -1;
};

TEST_F(ConsoleTest, TheLatestProgressShowsWholeBeforeTheNextOutput) {
  OpenPipe();
  PosixConsole console(write_fd, kTerminal, Now);
  console.ShowProgress("Files");
  TurnAndRefresh(console, '\\');
  now_ms += 10;
  TurnAndRefresh(console, '|');
  TurnAndRefresh(console, '/');
  EXPECT_EQ(Drain(), "\r\x1b[1C\x1b[94;40mProcessing   Files\x1b[K\x1b[91;40m");
  console.EnsureLineStart();
  console.Write("Runtime error 101 at CloseList.");
  console.WriteLineEnd();
  console.Close();
  // The listing is over: the spinner's column is a space again.
  EXPECT_EQ(Drain(),
            "\r\x1b[1C\x1b[94;40mProcessing   Files\x1b[K\x1b[91;40m\r\x1b[12C "
            "\nRuntime error 101 at CloseList.\n\x1b[0m");
}

// Many short areas: each refresh shows the area of its moment and the
// spinner, which turns on from area to area.
TEST_F(ConsoleTest, ARefreshShowsTheAreaAndSpinnerOfItsMoment) {
  OpenPipe();
  PosixConsole console(write_fd, kPlainTerminal, Now);
  console.ShowProgress("One");  // the first refresh is due at once
  TurnAndRefresh(console, '\\');
  now_ms += 20;
  console.ShowProgress("Two");
  TurnAndRefresh(console, '\\');
  now_ms += 20;
  console.ShowProgress("Three");
  TurnAndRefresh(console, '\\');
  now_ms += 20;
  TurnAndRefresh(console, '|');  // 60 ms after the first refresh
  TurnAndRefresh(console, '/');
  now_ms += 50;
  console.ShowProgress("Four");  // a refresh on a new row keeps the spinner
  for (char c : std::string("\\|/-")) TurnAndRefresh(console, c);
  console.ShowProgress("Five");
  EXPECT_EQ(Drain(), Row("One") + Row("Three") + Spin('|') + Row("Four") + Spin('/'));
  // A held-back state goes out with a flush; Close then takes the spinner
  // off and ends the row. Without colours there is no reset.
  console.Flush();
  EXPECT_EQ(Drain(), Row("Five") + Spin('-'));
  console.Close();
  EXPECT_EQ(Drain(), Spin(' ') + "\n");
}

TEST_F(ConsoleTest, AHeldBackRowStillEndsBeforeTheNextLine) {
  OpenPipe();
  PosixConsole console(write_fd, kPlainTerminal, Now);
  console.ShowProgress("One");
  console.WriteLineEnd();
  EXPECT_TRUE(console.AtLineStart());
  now_ms += 10;
  console.ShowProgress("Two");
  EXPECT_FALSE(console.AtLineStart());
  console.EnsureLineStart();
  EXPECT_TRUE(console.AtLineStart());
  console.Write("Runtime error 101 at WriteList.");
  EXPECT_FALSE(console.AtLineStart());
  console.WriteLineEnd();
  EXPECT_EQ(Drain(), Row("One") + "\n" + Row("Two") + "\nRuntime error 101 at WriteList.\n");
}

// The fatal stop's message has no line end: on a terminal Close gives it one.
// The listing turns the spinner for every record and polls now and then:
// whatever draws the row shows the spinner last turned, and a poll with
// nothing new leaves the refresh limit alone.
TEST_F(ConsoleTest, ADrawShowsTheSpinnerLastTurned) {
  OpenPipe();
  PosixConsole console(write_fd, kPlainTerminal, Now);
  console.Flush();  // nothing to draw before the first area and record
  EXPECT_TRUE(console.AtLineStart());
  console.ShowProgress("One");  // the first refresh is due at once
  console.TurnSpinner('\\');
  console.TurnSpinner('|');
  now_ms += 60;
  console.RefreshProgress();
  now_ms += 60;
  console.RefreshProgress();  // nothing new
  console.TurnSpinner('/');
  console.RefreshProgress();
  console.TurnSpinner('-');
  console.TurnSpinner('\\');
  EXPECT_EQ(Drain(), Row("One") + Row("One") + Spin('|') + Row("One") + Spin('/'));
  console.Write("x");  // the row held back goes out first, its spinner a space
  console.Close();
  EXPECT_EQ(Drain(), Row("One") + Spin(' ') + "x\n");
  console.TurnSpinner('|');
  now_ms += 60;
  console.RefreshProgress();
  EXPECT_EQ(Drain(), "");  // nothing after the end
}

TEST_F(ConsoleTest, OnATerminalTheRunEndsOnARowOfItsOwn) {
  OpenPipe();
  PosixConsole console(write_fd, kTerminal, Now);
  console.SetTextColours(12, 0);
  console.Write("Cannot find CONFIG.RA");
  console.Close();
  console.Write("after the end");
  EXPECT_EQ(Drain(), "\x1b[91;40mCannot find CONFIG.RA\n\x1b[0m");
}

TEST_F(ConsoleTest, WithoutATerminalNoEscapeIsEverWritten) {
  OpenPipe();
  PosixConsole console(write_fd, kPipe, Now);
  console.SetTextColours(3, 0);
  console.Write("\xDA\xC4\xBF banner");
  console.ShowProgress("One");  // starts its own line
  for (char c : std::string("\\|/-")) TurnAndRefresh(console, c);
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

TEST_F(ConsoleTest, WithoutATerminalTheAreaLinesGoOutARefreshApart) {
  OpenPipe();
  PosixConsole console(write_fd, kPipe, Now);
  console.ShowProgress("One");
  EXPECT_EQ(Drain(), "Processing   One\n");
  now_ms += 10;
  console.ShowProgress("Two");
  console.ShowProgress("Three");
  EXPECT_EQ(Drain(), "");
  now_ms += 50;
  console.ShowProgress("Four");
  EXPECT_EQ(Drain(), "Processing   Two\nProcessing   Three\nProcessing   Four\n");
  console.ShowProgress("Five");
  console.Flush();  // as before a diagnostic, a pause or the end
  EXPECT_EQ(Drain(), "Processing   Five\n");
}

TEST_F(ConsoleTest, ABreakIsThrownOnceByTheNextOutput) {
  OpenPipe();
  PosixConsole console(write_fd, kPipe, Now);
  RaiseBreakForTesting();
  EXPECT_THROW(TurnAndRefresh(console, '|'), KeyboardBreak);
  console.Write("text");
  RaiseBreakForTesting();
  EXPECT_THROW(console.Write("more"), KeyboardBreak);
  console.ShowBreak();
  console.Close();
  EXPECT_EQ(Drain(), "text\n^C\n");
}

TEST_F(ConsoleTest, AQuietConsoleWritesNothingAndNeverWaits) {
  OpenPipe();
  for (const ConsoleMode& shown : {kPipe, kTerminal}) {
    ConsoleMode mode = shown;
    mode.Quiet = true;
    PosixConsole console(write_fd, mode, Now);
    console.SetTextColours(3, 0);
    console.Write("banner");
    console.WriteLineEnd();
    console.ShowProgress("One");
    TurnAndRefresh(console, '|');
    console.WriteBbsText("text");
    EXPECT_TRUE(console.AtLineStart());
    const auto start = std::chrono::steady_clock::now();
    console.Beep(1500, 20000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    console.EnsureLineStart();
    console.Flush();
    RaiseBreakForTesting();  // a quiet run still notices a break
    EXPECT_THROW(console.Write("more"), KeyboardBreak);
    console.ShowBreak();
    console.Close();
  }
  EXPECT_EQ(Drain(), "");
}

TEST_F(ConsoleTest, AClosedPipeLosesTheTextButNothingElse) {
  OpenPipe();
  close(read_fd);
  read_fd = -1;
  PosixConsole console(write_fd, kPipe, Now);
  for (int i = 0; i < 1000; ++i) {
    console.Write("text that nobody reads");
    console.WriteLineEnd();
  }
  console.Flush();
  console.Close();
  SUCCEED();
}

TEST_F(ConsoleTest, TheTerminalTellsItsWidthAtTheStartAndAfterAResize) {
  OpenTerminal(0, 20);
  if (IsSkipped()) return;
  const ConsoleMode detected = DetectConsoleMode(write_fd, [](std::string_view name) {
    return std::string(name == "TERM" ? "xterm" : "");
  });
  EXPECT_TRUE(detected.Terminal);
  EXPECT_EQ(detected.Width, 20u);

  PosixConsole console(write_fd, ConsoleMode{.Terminal = true, .Width = detected.Width}, Now);
  console.ShowProgress("Utilities");
  EXPECT_EQ(Drain(), Row("Utili"));

  winsize size{};
  size.ws_col = 30;
  ASSERT_EQ(ioctl(read_fd, TIOCSWINSZ, &size), 0);
  now_ms += 100;
  console.ShowProgress("Utilities");  // the old width until the signal
  std::raise(SIGWINCH);
  now_ms += 100;
  console.ShowProgress("Utilities and more");
  EXPECT_EQ(Drain(), Row("Utili") + Row("Utilities and m"));
}

TEST_F(ConsoleTest, APipeIsNoTerminalWhateverTermSays) {
  OpenPipe();
  const ConsoleMode mode = DetectConsoleMode(write_fd, [](std::string_view) {
    return std::string("xterm");
  });
  EXPECT_FALSE(mode.Terminal);
  EXPECT_EQ(mode.Width, 0u);
}

// Where the terminal echoes "^C" itself, only the line end is written.
TEST_F(ConsoleTest, ABreakOnATerminalThatEchoesControlsEndsTheRow) {
  struct Case {
    tcflag_t LocalFlags;
    std::string Shown;  // after the first row
  };
  const Case cases[] = {
      {ECHO | ECHOCTL, "\n"},                        // the held-back row would wipe the echoed "^C"
      {ECHOCTL, Row("Two") + Spin(' ') + "\n^C\n"},  // without ECHO nothing is echoed
      {ECHO, Row("Two") + Spin(' ') + "\n^C\n"},
      {0, Row("Two") + Spin(' ') + "\n^C\n"},
  };
  for (const Case& c : cases) {
    CloseBoth();
    OpenTerminal(c.LocalFlags, 80);
    if (IsSkipped()) return;
    PosixConsole console(write_fd, kPlainTerminal, Now);
    now_ms += 100;
    console.ShowProgress("One");
    console.ShowProgress("Two");  // held back
    console.TurnSpinner('|');
    console.ShowBreak();
    console.Close();
    EXPECT_EQ(Drain(), Row("One") + c.Shown) << c.LocalFlags;
  }
}

// However the run ends after its listing, the row of the last area stays
// without a spinner character: a space stands in its column, the cursor
// behind it as the spinner left it. A row drawn without a spinner needs
// nothing more.
TEST_F(ConsoleTest, NoSpinnerCharacterStaysOnTheScreenAfterTheRun) {
  struct Case {
    const char* What;
    void (*End)(Console&);
    std::string Shown;  // after the row and its spinner
  };
  const Case cases[] = {
      {"a complete run", [](Console& c) { c.WriteLineEnd(); }, Spin(' ') + "\n"},
      {"a fatal stop", [](Console& c) { c.SetTextColours(12, 0); }, Spin(' ') + "\n"},
      {"a run-time error", [](Console& c) { c.EnsureLineStart(); }, Spin(' ') + "\n"},
      {"the close alone", [](Console&) {}, Spin(' ') + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    CloseBoth();
    OpenPipe();
    PosixConsole console(write_fd, kPlainTerminal, Now);
    now_ms += 100;
    console.ShowProgress("One");
    TurnAndRefresh(console, '\\');
    now_ms += 100;
    TurnAndRefresh(console, '|');
    c.End(console);
    console.Close();
    EXPECT_EQ(Drain(), Row("One") + Row("One") + Spin('|') + c.Shown);
  }
  // An area without records: its row, drawn whole, shows no spinner.
  CloseBoth();
  OpenPipe();
  PosixConsole console(write_fd, kPlainTerminal, Now);
  now_ms += 100;
  console.ShowProgress("One");
  console.Close();
  EXPECT_EQ(Drain(), Row("One") + "\n");
}

// A line on standard error may push the listing onto the next row: the
// row it leaves keeps no spinner, and the listing's next refresh draws the
// row whole again.
TEST_F(ConsoleTest, ALineOnStandardErrorLeavesNoSpinnerBehind) {
  OpenPipe();
  PosixConsole console(write_fd, kPlainTerminal, Now);
  now_ms += 100;
  console.ShowProgress("One");
  now_ms += 100;
  TurnAndRefresh(console, '|');
  console.FlushForDiagnostic();
  EXPECT_EQ(Drain(), Row("One") + Row("One") + Spin('|') + Spin(' '));
  now_ms += 100;
  TurnAndRefresh(console, '/');
  EXPECT_EQ(Drain(), Row("One") + Spin('/'));
}

// Where the terminal has echoed "^C" behind the spinner, only the spinner's
// column is written over.
TEST_F(ConsoleTest, ABreakEchoedBehindTheSpinnerStaysAndTheSpinnerGoes) {
  OpenTerminal(ECHO | ECHOCTL, 80);
  if (IsSkipped()) return;
  PosixConsole console(write_fd, kPlainTerminal, Now);
  now_ms += 100;
  console.ShowProgress("One");
  now_ms += 100;
  TurnAndRefresh(console, '/');
  console.ShowBreak();
  console.Close();
  EXPECT_EQ(Drain(), Row("One") + Row("One") + Spin('/') + Spin(' ') + "\n");
}

// With colours off (NO_COLOR, --color=never) no SGR sequence is written at
// all, the reset at the end included; the progress row's cursor moves stay.
TEST_F(ConsoleTest, WithColoursOffNoSgrSequenceIsWritten) {
  const std::regex sgr("\x1b\\[[0-9;]*m");
  for (const ConsoleMode& mode : {kTerminal, kPlainTerminal}) {
    CloseBoth();
    OpenPipe();
    PosixConsole console(write_fd, mode, Now);
    now_ms += 100;
    console.SetTextColours(3, 0);
    console.Write("banner");
    console.WriteLineEnd();
    console.ShowProgress("One");
    now_ms += 100;
    TurnAndRefresh(console, '|');
    console.Beep(1500, 1);
    console.SetTextColours(12, 0);
    console.Write("Cannot find CONFIG.RA");
    console.Close();
    const std::string shown = Drain();
    EXPECT_EQ(std::regex_search(shown, sgr), mode.Colours) << shown;
    EXPECT_EQ(shown.ends_with("\x1b[0m"), mode.Colours) << shown;
    EXPECT_NE(shown.find("\r\x1b[1C"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\x1b[K"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\r\x1b[12C|"), std::string::npos) << shown;
  }
}

// --color on a terminal: auto as NO_COLOR says, always and never whatever it
// says; without a terminal never a colour.
TEST_F(ConsoleTest, TheColourChoiceDecidesOnATerminalOnly) {
  struct Case {
    ColourChoice Choice;
    const char* NoColor;
    bool Colours;
  };
  const Case cases[] = {
      {ColourChoice::Auto, "", true},    {ColourChoice::Auto, "1", false},
      {ColourChoice::Always, "1", true}, {ColourChoice::Always, "", true},
      {ColourChoice::Never, "", false},  {ColourChoice::Never, "1", false},
  };
  OpenTerminal(0, 80);
  if (IsSkipped()) return;
  for (const Case& c : cases) {
    const ConsoleMode mode = DetectConsoleMode(
        write_fd,
        [&c](std::string_view name) {
          return std::string(name == "TERM" ? "xterm" : name == "NO_COLOR" ? c.NoColor : "");
        },
        c.Choice);
    EXPECT_TRUE(mode.Terminal);
    EXPECT_EQ(mode.Colours, c.Colours) << static_cast<int>(c.Choice) << " NO_COLOR=" << c.NoColor;
  }
  CloseBoth();
  OpenPipe();
  const ConsoleMode piped = DetectConsoleMode(
      write_fd, [](std::string_view name) { return std::string(name == "TERM" ? "xterm" : ""); },
      ColourChoice::Always);
  EXPECT_FALSE(piped.Colours);
}

}  // namespace
}  // namespace parvel
