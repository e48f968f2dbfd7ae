/*
 * Turns signals into two flags that the program polls. The handlers do nothing but store 1 in a
 * volatile sig_atomic_t, which a handler may do at whatever point it interrupts. A flag holds no
 * count, so several signals before the next TakeBreak or TakeResize are reported once.
 */
#include "host/break_signals.h"

#include <csignal>
#include <initializer_list>

namespace parvel {

namespace {

volatile std::sig_atomic_t break_flag = 0;
volatile std::sig_atomic_t resize_flag = 0;

extern "C" void OnBreakSignal(int) { break_flag = 1; }
extern "C" void OnResizeSignal(int) { resize_flag = 1; }

}  // namespace

void InstallBreakHandlers() {
  struct sigaction action {};
  action.sa_handler = OnBreakSignal;
  sigemptyset(&action.sa_mask);
  // Reads and writes go on after the signal; the flag is looked at between them.
  action.sa_flags = SA_RESTART;
  for (int signal_number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
    sigaction(signal_number, &action, nullptr);
  }
  // The action is reused with its empty mask and SA_RESTART, so a resize does not make an
  // interrupted read fail either.
  action.sa_handler = OnResizeSignal;
  sigaction(SIGWINCH, &action, nullptr);
  IgnoreWriteSignals();
}

void IgnoreWriteSignals() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (int signal_number : {SIGPIPE, SIGXFSZ}) sigaction(signal_number, &ignore, nullptr);
}

bool BreakPending() { return break_flag != 0; }

bool TakeBreak() {
  if (break_flag == 0) return false;
  break_flag = 0;
  return true;
}

void RaiseBreakForTesting() { break_flag = 1; }

bool TakeResize() {
  if (resize_flag == 0) return false;
  resize_flag = 0;
  return true;
}

void RaiseResizeForTesting() { resize_flag = 1; }

}  // namespace parvel
