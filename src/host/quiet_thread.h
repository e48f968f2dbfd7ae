// Threads of the host's own, which take no signal: a break still reaches
// the run's thread, whose handlers only raise a flag, and interrupts none
// of the calls made on these.
#pragma once

#include <pthread.h>
#include <signal.h>

#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace parvel {

// A thread running `work`, or none where the system cannot start one.
template <class Work>
std::optional<std::thread> StartQuietThread(Work&& work) {
  sigset_t every, before;
  sigfillset(&every);
  pthread_sigmask(SIG_SETMASK, &every, &before);
  std::optional<std::thread> thread;
  try {
    thread.emplace(std::forward<Work>(work));
  } catch (const std::system_error&) {
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return thread;
}

}  // namespace parvel
