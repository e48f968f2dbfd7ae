#include "host/posix_console.h"

#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "host/break_signals.h"
#include "host/clock.h"
#include "host/ascii_case.h"
#include "host/terminal_query.h"

namespace parvel {

namespace {
constexpr std::size_t kWriteOutAt = 64 * 1024;
}  // namespace

ConsoleMode DetectConsoleMode(int fd, const EnvironmentReader& environment) {
  ConsoleMode mode;
  std::string term = environment("TERM");
  mode.Terminal = isatty(fd) == 1 && !term.empty() && term != "dumb";
  mode.Colours = mode.Terminal && environment("NO_COLOR").empty();
  const char* codeset = nl_langinfo(CODESET);
  mode.Utf8 = codeset != nullptr && (EqualIgnoringAsciiCase(codeset, "UTF-8") ||
                                     EqualIgnoringAsciiCase(codeset, "UTF8"));
  if (mode.Terminal) mode.Width = TerminalWidth(fd);
  return mode;
}

PosixConsole::PosixConsole(int fd, ConsoleMode mode, Clock clock, unsigned pause_limit_ms)
    : fd_(fd), encoder_(mode), clock_(clock), pause_limit_ms_(pause_limit_ms) {}

PosixConsole::~PosixConsole() { Close(); }

void PosixConsole::BeginOutput() {
  if (TakeBreak()) throw KeyboardBreak{};
  DrawPendingSpinner();
}

void PosixConsole::TakeNewWidth() {
  if (TakeResize()) encoder_.SetWidth(TerminalWidth(fd_));
}

void PosixConsole::DrawPendingSpinner() {
  if (pending_spinner_ == 0) return;
  TakeNewWidth();
  encoder_.AppendSpinner(pending_spinner_, &buffer_);
  pending_spinner_ = 0;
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
  if (closed_) return;
  BeginOutput();
  encoder_.AppendColours(foreground, background, &buffer_);
}

void PosixConsole::WriteText(std::string_view cp437) {
  if (closed_) return;
  BeginOutput();
  encoder_.AppendText(cp437, &buffer_);
  if (!cp437.empty()) at_line_start_ = false;
  if (buffer_.size() >= kWriteOutAt) WriteOut();
}

// BBS text needs no care of its own: no control byte ever goes out raw.
void PosixConsole::Write(std::string_view cp437) { WriteText(cp437); }

void PosixConsole::WriteBbsText(std::string_view cp437) { WriteText(cp437); }

void PosixConsole::WriteLineEnd() {
  if (closed_) return;
  BeginOutput();
  buffer_.push_back('\n');
  at_line_start_ = true;
  WriteOut();
}

void PosixConsole::Flush() {
  if (closed_) return;
  DrawPendingSpinner();
  WriteOut();
}

void PosixConsole::ShowProgress(std::string_view area_name) {
  if (closed_) return;
  BeginOutput();
  if (!encoder_.mode().Terminal && !at_line_start_) buffer_.push_back('\n');
  TakeNewWidth();
  encoder_.AppendProgress(area_name, &buffer_);
  at_line_start_ = !encoder_.mode().Terminal;
  WriteOut();
}

void PosixConsole::ShowSpinner(char spinner) {
  if (closed_) return;
  if (TakeBreak()) throw KeyboardBreak{};
  if (!encoder_.mode().Terminal) return;
  at_line_start_ = false;
  if (!throttle_.Due(clock_())) {
    pending_spinner_ = spinner;
    return;
  }
  pending_spinner_ = 0;
  TakeNewWidth();
  encoder_.AppendSpinner(spinner, &buffer_);
  WriteOut();
}

void PosixConsole::Beep(std::uint16_t hertz, std::uint16_t milliseconds) {
  (void)hertz;  // a terminal bell has no pitch
  if (closed_) return;
  BeginOutput();
  encoder_.AppendBell(&buffer_);
  WriteOut();
  SleepMilliseconds(std::min<unsigned>(milliseconds, pause_limit_ms_), BreakPending);
}

void PosixConsole::EnsureLineStart() {
  if (closed_) return;
  if (!at_line_start_) WriteLineEnd();
}

void PosixConsole::ShowBreak() {
  if (closed_) return;
  if (EchoesControlCharacters(fd_)) {
    // The terminal has put "^C" where the cursor stood; nothing held back is
    // drawn over it.
    pending_spinner_ = 0;
    WriteLineEnd();
    return;
  }
  EnsureLineStart();
  Write("^C");
  WriteLineEnd();
}

void PosixConsole::Close() {
  if (closed_) return;
  DrawPendingSpinner();
  encoder_.AppendReset(&buffer_);
  WriteOut();
  closed_ = true;
}

}  // namespace parvel
