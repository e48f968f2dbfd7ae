#include "host/posix_console.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "host/break_signals.h"
#include "host/clock.h"
#include "host/locale_codeset.h"
#include "host/terminal_query.h"

namespace parvel {

namespace {
constexpr std::size_t kWriteOutAt = 64 * 1024;
}  // namespace

ConsoleMode DetectConsoleMode(int fd, const EnvironmentReader& environment, ColourChoice colours) {
  ConsoleMode mode;
  std::string term = environment("TERM");
  mode.Terminal = isatty(fd) == 1 && !term.empty() && term != "dumb";
  mode.Colours =
      mode.Terminal && (colours == ColourChoice::Always ||
                        (colours == ColourChoice::Auto && environment("NO_COLOR").empty()));
  mode.Utf8 = LocaleIsUtf8();
  if (mode.Terminal) mode.Width = TerminalWidth(fd);
  return mode;
}

PosixConsole::PosixConsole(int fd, ConsoleMode mode, Clock clock, unsigned pause_limit_ms)
    : fd_(fd), encoder_(mode), clock_(clock), pause_limit_ms_(pause_limit_ms) {}

PosixConsole::~PosixConsole() { Close(); }

void PosixConsole::CheckBreak() {
  if (TakeBreak()) throw KeyboardBreak{};
}

bool PosixConsole::BeginOutput() {
  if (closed_) return false;
  CheckBreak();
  if (encoder_.mode().Quiet) return false;
  EndProgressRow();
  return true;
}

void PosixConsole::RefreshWhenDue() {
  if (!throttle_.Due(clock_())) return;
  DrawPendingProgress();
  WriteOut();
}

void PosixConsole::DrawPendingProgress(bool ending) {
  if (!ProgressPending()) return;
  progress_pending_ = false;
  TakeSpinnerTurn();
  if (TakeResize()) encoder_.SetWidth(TerminalWidth(fd_));
  if (has_area_) encoder_.AppendProgress(area_name_, &buffer_);
  if (Spinner() != 0) encoder_.AppendSpinner(ending ? ' ' : Spinner(), &buffer_);
  spinner_shown_ = Spinner() != 0 && !ending;
  at_line_start_ = false;
}

void PosixConsole::EndProgressRow() {
  if (ProgressPending()) {
    DrawPendingProgress(true);
  } else if (spinner_shown_) {
    encoder_.AppendSpinner(' ', &buffer_);
    spinner_shown_ = false;
  }
}

void PosixConsole::WriteOut() {
  std::size_t done = 0;
  while (!broken_ && done < buffer_.size()) {
    ssize_t wrote = write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (wrote > 0) {
      done += static_cast<std::size_t>(wrote);
    } else if (wrote < 0 && errno == EINTR) {
      continue;
    } else if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A non-blocking descriptor inherited from the caller: wait for room,
      // but never forever.
      pollfd room{fd_, POLLOUT, 0};
      if (poll(&room, 1, 1000) <= 0) broken_ = true;
    } else {
      broken_ = true;
    }
  }
  buffer_.clear();
}

void PosixConsole::SetTextColours(std::uint8_t foreground, std::uint8_t background) {
  if (!BeginOutput()) return;
  encoder_.AppendColours(foreground, background, &buffer_);
}

void PosixConsole::WriteText(std::string_view cp437) {
  if (!BeginOutput()) return;
  encoder_.AppendText(cp437, &buffer_);
  if (!cp437.empty()) at_line_start_ = false;
  if (buffer_.size() >= kWriteOutAt) WriteOut();
}

// BBS text needs no care of its own: no control byte ever goes out raw.
void PosixConsole::Write(std::string_view cp437) { WriteText(cp437); }

void PosixConsole::WriteBbsText(std::string_view cp437) { WriteText(cp437); }

void PosixConsole::WriteLineEnd() {
  if (!BeginOutput()) return;
  buffer_.push_back('\n');
  at_line_start_ = true;
  WriteOut();
}

void PosixConsole::Flush() {
  if (closed_ || encoder_.mode().Quiet) return;
  DrawPendingProgress();
  WriteOut();
}

void PosixConsole::FlushForDiagnostic() {
  if (closed_ || encoder_.mode().Quiet) return;
  EndProgressRow();
  WriteOut();
}

void PosixConsole::ShowProgress(std::string_view area_name) {
  if (closed_) return;
  CheckBreak();
  if (encoder_.mode().Quiet) return;
  if (!encoder_.mode().Terminal) {
    if (!at_line_start_) buffer_.push_back('\n');
    encoder_.AppendProgress(area_name, &buffer_);
    at_line_start_ = true;
    // A log or a pipe takes the lines in bursts, at most a refresh apart:
    // on a file base of short areas a write for each line would cost more
    // than listing the area.
    if (buffer_.size() >= kWriteOutAt || throttle_.Due(clock_())) WriteOut();
    return;
  }
  // The spinner keeps its character from area to area: on a run of short
  // areas, whose time goes on opening their files, a refresh falls mostly
  // on a new row, and the spinner must still be seen to turn.
  area_name_.assign(area_name);
  has_area_ = true;
  progress_pending_ = true;
  RefreshWhenDue();
}

void PosixConsole::RefreshProgress() {
  if (closed_) return;
  CheckBreak();
  // Nothing new (and nothing at all without a terminal, or when quiet)
  // takes no turn of the refresh limit.
  if (ProgressPending()) RefreshWhenDue();
}

void PosixConsole::Beep(std::uint16_t hertz, std::uint16_t milliseconds) {
  (void)hertz;  // a terminal bell has no pitch
  if (!BeginOutput()) return;  // a quiet console does not wait either
  encoder_.AppendBell(&buffer_);
  WriteOut();
  SleepMilliseconds(std::min<unsigned>(milliseconds, pause_limit_ms_), BreakPending);
}

void PosixConsole::EnsureLineStart() {
  if (!BeginOutput()) return;
  if (!at_line_start_) WriteLineEnd();
}

void PosixConsole::ShowBreak() {
  if (closed_ || encoder_.mode().Quiet) return;
  if (EchoesControlCharacters(fd_)) {
    // The terminal has put "^C" where the cursor stood; a held-back row drawn
    // now would wipe it.
    progress_pending_ = false;
    TakeSpinnerTurn();
    WriteLineEnd();
    return;
  }
  EnsureLineStart();
  Write("^C");
  WriteLineEnd();
}

void PosixConsole::Close() {
  if (closed_) return;
  closed_ = true;
  if (encoder_.mode().Quiet) return;
  EndProgressRow();
  // The shell's prompt starts on a row of its own.
  if (encoder_.mode().Terminal && !at_line_start_) {
    buffer_.push_back('\n');
    at_line_start_ = true;
  }
  encoder_.AppendReset(&buffer_);
  WriteOut();
}

}  // namespace parvel
