// The keyboard break: SIGINT, SIGQUIT, SIGTERM and SIGHUP only raise a
// flag, which the run notices at its next console output or record. SIGWINCH
// raises a flag of its own, which the console reads before it draws the
// progress row.
#pragma once

namespace parvel {

// Installs the handlers and ignores the signals of failed writes.
void InstallBreakHandlers();

// Ignores SIGPIPE and SIGXFSZ: a closed pipe on standard output and a
// file-size limit (ulimit -f) then show as failed writes (EPIPE, EFBIG),
// which the run reports, instead of ending the process unheard.
void IgnoreWriteSignals();

// True while a break is pending.
bool BreakPending();
// True when a break is pending; the break counts as noticed from then on.
bool TakeBreak();

// Raises the flag as a signal would (for tests).
void RaiseBreakForTesting();

// True when the terminal has been resized since the last call.
bool TakeResize();
void RaiseResizeForTesting();

}  // namespace parvel
