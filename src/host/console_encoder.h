// What the console writes for each of its operations, as bytes for the
// host's terminal or pipe. Kept apart from the writing so that every byte the
// console can produce is decided here, without a terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace parvel {

// When the terminal gets colours (--color): auto as NO_COLOR says, always
// or never whatever it says. Without a terminal there are none.
enum class ColourChoice : std::uint8_t { Auto, Always, Never };

struct ConsoleMode {
  bool Terminal = false;  // standard output is a terminal that takes escapes
  bool Colours = false;   // colours are written (a terminal, as ColourChoice says)
  bool Utf8 = false;      // the locale's codeset is UTF-8
  unsigned Width = 0;     // the terminal's columns; 0 when unknown
  bool Quiet = false;     // nothing at all is written, and a beep does not wait
};

class ConsoleEncoder {
 public:
  explicit ConsoleEncoder(ConsoleMode mode) : mode_(mode) {}

  const ConsoleMode& mode() const { return mode_; }
  // The terminal has been resized.
  void SetWidth(unsigned width) { mode_.Width = width; }

  // Appends CP437 text, one column for each byte: as UTF-8 glyphs in a UTF-8
  // locale, as ASCII in any other. No control byte goes out raw.
  void AppendText(std::string_view cp437, std::string* out) const;
  // The SGR sequence of a PC colour pair; nothing when colours are off.
  void AppendColours(std::uint8_t foreground, std::uint8_t background, std::string* out) const;
  // The whole progress row of an area (a plain line without a terminal). On a
  // terminal the row ends a column short of the width, so it never wraps.
  void AppendProgress(std::string_view area_name, std::string* out) const;
  // The spinner at column 13 of the progress row; nothing without a
  // terminal, nor when column 13 lies beyond the row's cut.
  void AppendSpinner(char spinner, std::string* out) const;
  // BEL on a terminal, nothing elsewhere.
  void AppendBell(std::string* out) const;
  // The attribute reset at the end of the run, where colours are written.
  void AppendReset(std::string* out) const;

 private:
  // True when a character at `column` (from 1) stays inside the row's cut.
  bool ColumnFits(unsigned column) const;

  ConsoleMode mode_;
};

// The ANSI colour number of a PC foreground colour (30-37, 90-97).
int AnsiForeground(std::uint8_t pc_colour);

// Decides when the progress row may be drawn: at most once per interval, so
// a run over a large file base does not spend its time on the terminal.
class RefreshThrottle {
 public:
  explicit RefreshThrottle(std::uint64_t interval_ms) : interval_ms_(interval_ms) {}
  // True when a refresh is due at `now_ms`; a refresh then counts as done.
  bool Due(std::uint64_t now_ms);

 private:
  std::uint64_t interval_ms_;
  std::uint64_t last_ms_ = 0;
  bool ever_ = false;
};

}  // namespace parvel
