// Waiting for another of the run's threads when it is nearly done. A
// thread that sleeps costs its waker a system call and itself a wake-up,
// tens of microseconds on a virtual machine: more than it saves when the
// other thread is about to hand it what it waits for, as a list's writer
// is, buffer after buffer. So a wait first looks for a while before it
// sleeps, and a helper thread dozes before it sleeps.
#pragma once

#include <chrono>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace parvel {

// Whether another thread can go on while this one looks: not on a machine
// of one processor, where neither the look nor the doze pays.
inline bool OthersRunBeside() {
  static const bool others_run_beside = std::thread::hardware_concurrency() > 1;
  return others_run_beside;
}

// How long a wait looks before it sleeps: about the time the system takes
// to write a list's buffer.
inline constexpr std::chrono::microseconds kBriefSpin{50};

// True once `done()` is; false when it is still not after kBriefSpin, and
// the caller then sleeps as it would have. On a machine of one processor
// the other thread cannot go on while this one looks, so it does not.
template <class Done>
bool SpinBriefly(Done done) {
  if (!OthersRunBeside()) return done();
  const auto until = std::chrono::steady_clock::now() + kBriefSpin;
  do {
    for (int look = 0; look < 64; ++look) {
      if (done()) return true;
#if defined(__SSE2__)
      _mm_pause();
#endif
    }
  } while (std::chrono::steady_clock::now() < until);
  return done();
}

// A helper thread that waits for the run's next hand-over dozes after its
// look: it sleeps in steps of kDozeStep (a timer's, some tens of
// microseconds), for kDoze in all, and looks after each. Its own timer
// wakes it, so the run that hands it the next piece of work finds no
// sleeper to wake and makes no system call: a wake-up costs the waker
// several microseconds on a virtual machine, about a tenth of the run's
// time with three large outputs, where each list's buffer is handed over
// every few hundred microseconds. The dozing costs the helper's processor
// what the run saves, and more. Past kDoze the thread sleeps until it is
// woken, so a run that pauses keeps no thread awake.
inline constexpr std::chrono::microseconds kDozeStep{20};
inline constexpr std::chrono::milliseconds kDoze{2};

// True once `done()` is; false when it is still not after kDoze, and the
// caller then sleeps as it would have. On a machine of one processor each
// of the helper's own wake-ups would take the processor from the run, so
// it does not doze.
template <class Done>
bool DozeBriefly(Done done) {
  if (!OthersRunBeside()) return done();
  const auto until = std::chrono::steady_clock::now() + kDoze;
  do {
    std::this_thread::sleep_for(kDozeStep);
    if (done()) return true;
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

}  // namespace parvel
