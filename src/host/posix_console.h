// The console on a file descriptor (standard output): output is kept in
// memory and written out at line ends, flushes, waits and when the progress
// row is refreshed, so that a long run makes few system calls.
#pragma once

#include <cstdint>
#include <string>

#include "host/clock.h"
#include "host/console_encoder.h"
#include "host/host.h"
#include "host/path_mapping.h"

namespace parvel {

// The console mode of a descriptor: a terminal when it is a tty and TERM
// names a terminal other than "dumb", with the terminal's width; on a
// terminal colours as `colours` says (auto: unless NO_COLOR has a value);
// UTF-8 when the locale's codeset is UTF-8.
ConsoleMode DetectConsoleMode(int fd, const EnvironmentReader& environment,
                              ColourChoice colours = ColourChoice::Auto);

class PosixConsole : public Console {
 public:
  using Clock = std::uint64_t (*)();
  // `clock` gives milliseconds for the progress row's refresh limit; a beep
  // waits at most `pause_limit_ms`.
  PosixConsole(int fd, ConsoleMode mode, Clock clock, unsigned pause_limit_ms = kNoPauseLimit);
  ~PosixConsole() override;

  void SetTextColours(std::uint8_t foreground, std::uint8_t background) override;
  void Write(std::string_view cp437) override;
  void WriteBbsText(std::string_view cp437) override;
  void WriteLineEnd() override;
  void Flush() override;
  // Flushes before a line on standard error, which may land beside the
  // progress row and push the listing onto the next row: the row it leaves
  // keeps no spinner character.
  void FlushForDiagnostic();
  // On a terminal these two, and TurnSpinner, only note the state of the
  // progress row; the row is drawn, whole, when a refresh is due, and
  // before any other output, a flush or the close.
  void ShowProgress(std::string_view area_name) override;
  void RefreshProgress() override;
  void Beep(std::uint16_t hertz, std::uint16_t milliseconds) override;
  void EnsureLineStart() override;
  void ShowBreak() override;
  void Close() override;

  // True when nothing has been written since the last line end; a progress
  // row that is still held back counts as written.
  bool AtLineStart() const { return at_line_start_ && !ProgressPending(); }
  // What it writes in; standard error takes its codeset from here.
  const ConsoleMode& mode() const { return encoder_.mode(); }

  static constexpr std::uint64_t kRefreshIntervalMs = 50;

 private:
  // Throws KeyboardBreak once for a pending break, then draws a progress row
  // that the refresh limit held back, so that what follows comes after the
  // latest state. False when nothing is to be written (closed, quiet).
  bool BeginOutput();
  void CheckBreak();
  void WriteText(std::string_view cp437);
  // Draws the progress row when a refresh is due.
  void RefreshWhenDue();
  // True when the screen does not show the progress row's latest state:
  // a new area, or a spinner turned since the row was drawn.
  bool ProgressPending() const {
    return progress_pending_ ||
           (encoder_.mode().Terminal && !encoder_.mode().Quiet && SpinnerTurned());
  }
  // `ending`: a space stands in the spinner's column, the cursor behind
  // it where the spinner leaves it.
  void DrawPendingProgress(bool ending = false);
  // Before any output that is not the progress row (the listing is over,
  // or ended early) and at the close: the row is drawn as it stands, but a
  // spinner on it gives way to a space, so that no spinner character stays
  // on the screen after the run.
  void EndProgressRow();
  void WriteOut();

  int fd_;
  ConsoleEncoder encoder_;
  Clock clock_;
  unsigned pause_limit_ms_;
  RefreshThrottle throttle_{kRefreshIntervalMs};
  std::string buffer_;
  // The progress row on a terminal: the area's name (none before the first
  // area), pending while the screen does not show it yet; the spinner is
  // the one last turned (none before the first record).
  std::string area_name_;
  bool has_area_ = false;
  bool progress_pending_ = false;
  bool spinner_shown_ = false;  // the screen's row shows a spinner character
  bool at_line_start_ = true;
  // A console that cannot be written to (a closed pipe, a full log disk)
  // loses its text; the lists matter more than the screen.
  bool broken_ = false;
  bool closed_ = false;
};

}  // namespace parvel
