#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>

#include "host/break_signals.h"
#include "host/console_encoder.h"
#include "host/posix_console.h"

namespace parvel {
namespace {

constexpr ConsoleMode kPipe{false, false, false};
constexpr ConsoleMode kPipeUtf8{false, false, true};
constexpr ConsoleMode kTerminal{true, true, false};
constexpr ConsoleMode kTerminalNoColour{true, false, true};

std::string Text(ConsoleMode mode, std::string_view cp437, bool from_bbs) {
  std::string out;
  ConsoleEncoder(mode).AppendText(cp437, from_bbs, &out);
  return out;
}

TEST(ConsoleEncoder, MapsPcColoursToAnsi) {
  const int expected[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  ConsoleEncoder encoder(kTerminal);
  for (int colour = 0; colour < 16; ++colour) {
    std::string out;
    encoder.AppendColours(static_cast<std::uint8_t>(colour), 0, &out);
    EXPECT_EQ(out, "\x1b[" + std::to_string(expected[colour]) + ";40m") << colour;
  }
  for (int background = 0; background < 8; ++background) {
    std::string out;
    encoder.AppendColours(15, static_cast<std::uint8_t>(background), &out);
    EXPECT_EQ(out, "\x1b[97;" + std::to_string(expected[background] + 10) + "m") << background;
  }
  std::string none;
  ConsoleEncoder(kTerminalNoColour).AppendColours(12, 0, &none);
  ConsoleEncoder(kPipe).AppendColours(12, 0, &none);
  EXPECT_EQ(none, "");
}

TEST(ConsoleEncoder, ConvertsCp437ToUtf8) {
  EXPECT_EQ(Text(kPipeUtf8, "\xDA\xC4\xBF \xB3 \xC0\xD9", false), "┌─┐ │ └┘");
  EXPECT_EQ(Text(kPipeUtf8, "Parvel, v0.1\xE1", false), "Parvel, v0.1ß");
  EXPECT_EQ(Text(kPipeUtf8, "\x80\x9E\xB0\xDB\xE3\xFB\xFE\xFF", false), "Ç₧░█π√■\u00A0");
  EXPECT_EQ(Text(kPipeUtf8, "\x01\x07\x0A\x1B\x1F\x7F", true), "☺•◙←▼⌂");
  EXPECT_EQ(Text(kPipeUtf8, std::string("a\0b", 3), false), "a?b");

  // Every byte but 0 has a glyph of its own.
  std::set<std::string> glyphs;
  for (int byte = 1; byte < 256; ++byte) {
    std::string glyph = Text(kPipeUtf8, std::string(1, static_cast<char>(byte)), true);
    EXPECT_FALSE(glyph.empty());
    if (byte >= 128 || byte < 32 || byte == 127) {
      EXPECT_GE(static_cast<unsigned char>(glyph[0]), 0xC2u) << byte;
    }
    glyphs.insert(glyph);
  }
  EXPECT_EQ(glyphs.size(), 255u);
}

TEST(ConsoleEncoder, KeepsBytesWithoutUtf8ButNeverRawBbsControls) {
  const std::string text("A\x01\x1B[2J\x7F\xB3\xE1");
  EXPECT_EQ(Text(kPipe, text, false), text);
  EXPECT_EQ(Text(kPipe, text, true), "A??[2J?\xB3\xE1");
  EXPECT_EQ(Text(kPipe, std::string("\0", 1), false), "?");
}

TEST(ConsoleEncoder, DrawsTheProgressRow) {
  std::string terminal;
  ConsoleEncoder(kTerminal).AppendProgress("Area\x1B", &terminal);
  ConsoleEncoder(kTerminal).AppendSpinner('|', &terminal);
  EXPECT_EQ(terminal, "\r\x1b[1C\x1b[94;40mProcessing   Area?\x1b[K\x1b[91;40m\r\x1b[12C|");

  std::string plain;
  ConsoleEncoder(kTerminalNoColour).AppendProgress("Area", &plain);
  EXPECT_EQ(plain, "\r\x1b[1CProcessing   Area\x1b[K");

  std::string pipe;
  ConsoleEncoder(kPipe).AppendProgress("Area\x1B", &pipe);
  ConsoleEncoder(kPipe).AppendSpinner('|', &pipe);
  ConsoleEncoder(kPipe).AppendBell(&pipe);
  ConsoleEncoder(kPipe).AppendReset(&pipe);
  EXPECT_EQ(pipe, "Processing   Area?\n");
}

TEST(RefreshThrottle, AllowsOneRefreshPerInterval) {
  RefreshThrottle throttle(50);
  const std::pair<std::uint64_t, bool> steps[] = {
      {1000, true}, {1010, false}, {1049, false}, {1050, true}, {1060, false}, {1300, true}};
  for (auto [now, due] : steps) EXPECT_EQ(throttle.Due(now), due) << now;
}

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
  console.Write("banner");
  console.ShowProgress("One");  // starts its own line
  for (char c : std::string("\\|/-")) console.ShowSpinner(c);
  console.ShowProgress("Two");
  console.EnsureLineStart();
  console.Beep(1500, 1);
  console.SetTextColours(12, 0);
  console.Write("Cannot find CONFIG.RA");
  console.Close();
  EXPECT_EQ(Drain(), "banner\nProcessing   One\nProcessing   Two\nCannot find CONFIG.RA");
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
