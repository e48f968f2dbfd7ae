// The console's bytes, decided without a terminal.
#include "host/console_encoder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/cp437_ascii.h"

namespace parvel {
namespace {

// With no flag set, text comes out as ASCII. kTerminal leaves Utf8 off as well, so its rows show
// replacements, while kTerminalNoColour shows real glyphs.
constexpr ConsoleMode kPipe{};
constexpr ConsoleMode kPipeUtf8{.Utf8 = true};
constexpr ConsoleMode kTerminal{.Terminal = true, .Colours = true};
constexpr ConsoleMode kTerminalNoColour{.Terminal = true, .Utf8 = true};

std::string Text(ConsoleMode mode, std::string_view cp437) {
  std::string out;
  ConsoleEncoder(mode).AppendText(cp437, &out);
  return out;
}

std::string Byte(int byte) { return std::string(1, static_cast<char>(byte)); }

// The code point of one UTF-8 character of up to three bytes.
char32_t DecodeUtf8(const std::string& text) {
  // The step through unsigned char matters where char is signed: a byte such as 0xE2 would
  // otherwise widen with its high bits set and spoil the shifts.
  const auto b = [&](std::size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(text[i]));
  };
  if (text.size() == 1) return b(0);
  if (text.size() == 2) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
  // For "─", bytes E2 94 80, this gives 0x2000 | 0x500 | 0 = 0x2500.
  return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
}

TEST(ConsoleEncoder, MapsPcColoursToAnsi) {
  // The PC numbering has blue as 1 and red as 4, ANSI the reverse, so colour 1 becomes 34 and
  // colour 4 becomes 31. The bright half, 8 to 15, lies 60 higher: 12 becomes 91.
  const int expected[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  ConsoleEncoder encoder(kTerminal);
  for (int colour = 0; colour < 16; ++colour) {
    std::string out;
    encoder.AppendColours(static_cast<std::uint8_t>(colour), 0, &out);
    EXPECT_EQ(out, "\x1b[" + std::to_string(expected[colour]) + ";40m") << colour;
  }
  // An ANSI background code is its foreground code plus 10, so background 1 gives 44.
  for (int background = 0; background < 8; ++background) {
    std::string out;
    encoder.AppendColours(15, static_cast<std::uint8_t>(background), &out);
    EXPECT_EQ(out, "\x1b[97;" + std::to_string(expected[background] + 10) + "m") << background;
  }
  // Both encoders append to one string, so its staying empty clears both. The first is a terminal,
  // which shows that the colour flag decides and not the terminal flag.
  std::string none;
  ConsoleEncoder(kTerminalNoColour).AppendColours(12, 0, &none);
  ConsoleEncoder(kPipe).AppendColours(12, 0, &none);
  EXPECT_EQ(none, "");
}

TEST(ConsoleEncoder, ConvertsCp437ToUtf8) {
  EXPECT_EQ(Text(kPipeUtf8, "\xDA\xC4\xBF \xB3 \xC0\xD9"), "┌─┐ │ └┘");
  EXPECT_EQ(Text(kPipeUtf8, "Parvel, v0.1\xE1"), "Parvel, v0.1ß");
  EXPECT_EQ(Text(kPipeUtf8, "\x80\x9E\xB0\xDB\xE3\xFB\xFE\xFF"), "Ç₧░█π√■\u00A0");
  EXPECT_EQ(Text(kPipeUtf8, "\x01\x07\x0A\x1B\x1F\x7F"), "☺•◙←▼⌂");
  // The explicit length keeps the zero byte, at which a plain literal would end.
  EXPECT_EQ(Text(kPipeUtf8, std::string("a\0b", 3)), "a?b");

  // Every byte but 0 has a glyph of its own.
  std::set<std::string> glyphs;
  for (int byte = 1; byte < 256; ++byte) {
    std::string glyph = Text(kPipeUtf8, Byte(byte));
    EXPECT_FALSE(glyph.empty());
    // Bytes outside printable ASCII must become multi-byte characters. 0xC2 is the lowest lead
    // byte valid UTF-8 has, so a control code passed through raw would fail here.
    if (byte >= 128 || byte < 32 || byte == 127) {
      EXPECT_GE(static_cast<unsigned char>(glyph[0]), 0xC2u) << byte;
    }
    glyphs.insert(glyph);
  }
  // The set drops duplicates, so 255 entries mean that no two bytes share a glyph.
  EXPECT_EQ(glyphs.size(), 255u);
}

TEST(ConsoleEncoder, WithoutUtf8WritesOnePrintableAsciiCharacterPerByte) {
  // Some literals are split, as in "\xE1" "e", because a hex escape swallows each hex digit that
  // follows it.
  const std::pair<std::string, std::string> cases[] = {
      {"\xDA\xC4\xBF \xB3 \xC0\xD9", "+-+ | ++"},           // a single frame
      {"\xC9\xCD\xBB \xBA \xC8\xBC", "+=+ | ++"},           // a double frame
      {"\xC3\xC5\xB4\xC2\xC1\xCC\xCE\xB9\xD8\xD7\xB5\xC7", "++++++++++++"},
      {"\xB0\xB1\xB2\xDB\xDC\xDD\xDE\xDF", "########"},
      {"Caf\x82 M\x81nchen \x8E\x99\x9A Stra\xE1" "e", "Cafe Munchen AOU Strase"},
      {"\x80\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8F\x90", "CaaaaceeeiiiAE"},
      {"\x93\x94\x95\x96\x97\x98\x9F\xA0\xA1\xA2\xA3\xA4\xA5", "ooouuyfaiounN"},
      {"A\x01\x1B[2J\x07\x7F" "B", "A??[2J??B"},
      {std::string("\0\x0A\x0D\x1F", 4), "????"},
      {"\x91\x92\x9B\x9C\xA8\xAB\xAE\xE0\xE3\xEC\xF1\xF8\xFB\xFE\xFF", "???????????????"},
      {" ~", " ~"},
  };
  for (const auto& [cp437, ascii] : cases) EXPECT_EQ(Text(kPipe, cp437), ascii) << ascii;

  // The sweep covers bytes the table leaves out: one byte in gives one printable byte out, and
  // printable ASCII stays as it is.
  for (int byte = 0; byte < 256; ++byte) {
    const std::string out = Text(kPipe, Byte(byte));
    ASSERT_EQ(out.size(), 1u) << byte;
    const auto shown = static_cast<unsigned char>(out[0]);
    EXPECT_TRUE(shown >= 32 && shown < 127) << byte;
    if (byte >= 32 && byte < 127) {
      EXPECT_EQ(shown, byte);
    }
  }
}

// The frames and blocks, judged by the glyph each byte has in UTF-8.
TEST(ConsoleEncoder, AsciiFramesFollowTheGlyphs) {
  for (int byte = 128; byte < 256; ++byte) {
    const char32_t glyph = DecodeUtf8(Text(kPipeUtf8, Byte(byte)));
    char expected = 0;
    // The plain lines are picked out first because their code points also lie in the 0x2500 to
    // 0x257F range tested further down, which would turn them into '+'.
    if (glyph == U'─') {
      expected = '-';
    } else if (glyph == U'═') {
      expected = '=';
    } else if (glyph == U'│' || glyph == U'║') {
      expected = '|';
    } else if (glyph >= 0x2500 && glyph <= 0x257F) {
      expected = '+';
    } else if (glyph >= 0x2580 && glyph <= 0x259F) {
      expected = '#';
    } else {
      // A letter or sign has no fixed expectation here, but it must not pass for a frame or a
      // block. The continue skips the comparison, as expected is still 0.
      EXPECT_NE(AsciiOfCp437(static_cast<unsigned char>(byte)), '+') << byte;
      EXPECT_NE(AsciiOfCp437(static_cast<unsigned char>(byte)), '#') << byte;
      continue;
    }
    EXPECT_EQ(AsciiOfCp437(static_cast<unsigned char>(byte)), expected) << byte;
  }
}

TEST(ConsoleEncoder, DrawsTheProgressRow) {
  std::string terminal;
  ConsoleEncoder(kTerminal).AppendProgress("Area\x1B", &terminal);
  ConsoleEncoder(kTerminal).AppendSpinner('|', &terminal);
  // The row starts at column 2, clears what an older, longer row left behind it, and ends with the
  // spinner's colour already set. The spinner then needs just a move to column 13 and its
  // character.
  EXPECT_EQ(terminal, "\r\x1b[1C\x1b[94;40mProcessing   Area?\x1b[K\x1b[91;40m\r\x1b[12C|");

  std::string plain;
  ConsoleEncoder(kTerminalNoColour).AppendProgress("Area\x82", &plain);
  EXPECT_EQ(plain, "\r\x1b[1CProcessing   Areaé\x1b[K");

  // On a pipe the row becomes a plain line with its own line end; spinner, bell and reset add
  // nothing.
  std::string pipe;
  ConsoleEncoder(kPipe).AppendProgress("Area\x1B\x82", &pipe);
  ConsoleEncoder(kPipe).AppendSpinner('|', &pipe);
  ConsoleEncoder(kPipe).AppendBell(&pipe);
  ConsoleEncoder(kPipe).AppendReset(&pipe);
  EXPECT_EQ(pipe, "Processing   Area?e\n");
}

// The row ends a column short of the width; the spinner shows only inside it.
TEST(ConsoleEncoder, CutsTheProgressRowToTheWidth) {
  struct Case {
    unsigned Width;
    std::string Row;  // what stands from column 2 on
    bool Spinner;
  };
  // The prefix takes 13 columns, so the whole row is 34 characters from column 2 to column 35. A
  // known width leaves room for width - 2 of them: 20 gives 18, which is the prefix and "Utili".
  const std::string name = "Utilities and \x82" "diting";  // 21 columns
  const Case cases[] = {
      {0, "Processing   Utilities and editing", true},  // unknown: nothing is cut
      {80, "Processing   Utilities and editing", true},
      {36, "Processing   Utilities and editing", true},   // the row ends at column 35
      {35, "Processing   Utilities and editin", true},
      {20, "Processing   Utili", true},
      {15, "Processing   ", true},
      {14, "Processing  ", true},  // column 13 is the last
      {13, "Processing ", false},
      {3, "P", false},
      {2, "", false},
      {1, "", false},
  };
  for (const Case& c : cases) {
    ConsoleEncoder encoder(ConsoleMode{.Terminal = true, .Width = c.Width});
    std::string out;
    encoder.AppendProgress(name, &out);
    encoder.AppendSpinner('/', &out);
    // At width 13 the row ends at column 12, short of the spinner's column 13, so no spinner is
    // expected.
    EXPECT_EQ(out, "\r\x1b[1C" + c.Row + "\x1b[K" + (c.Spinner ? "\r\x1b[12C/" : "")) << c.Width;
  }

  // Without a terminal the line is never cut.
  std::string line;
  ConsoleEncoder(ConsoleMode{.Width = 10}).AppendProgress(name, &line);
  EXPECT_EQ(line, "Processing   Utilities and editing\n");
}

TEST(RefreshThrottle, AllowsOneRefreshPerInterval) {
  RefreshThrottle throttle(50);
  const std::pair<std::uint64_t, bool> steps[] = {
      {1000, true}, {1010, false}, {1049, false}, {1050, true}, {1060, false}, {1300, true}};
  // A refused call does not restart the interval: 1049 is refused, yet 1050 is due, 50 after the
  // refresh at 1000. The grant at 1050 does restart it, so 1060 is too early.
  for (auto [now, due] : steps) EXPECT_EQ(throttle.Due(now), due) << now;
}

}  // namespace
}  // namespace parvel
