// Waiting for another of the run's threads when it is nearly done. A
// thread that sleeps costs its waker a system call and itself a wake-up,
// tens of microseconds on a virtual machine: more than it saves when the
// other thread is about to hand it what it waits for, as a list's writer
// is, buffer after buffer. So a wait first looks for a while before it
// sleeps.
#pragma once

#include <chrono>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace parvel {

// How long a wait looks before it sleeps: about the time the system takes
// to write a list's buffer.
inline constexpr std::chrono::microseconds kBriefSpin{50};

// True once `done()` is; false when it is still not after kBriefSpin, and
// the caller then sleeps as it would have. On a machine of one processor
// the other thread cannot go on while this one looks, so it does not.
template <class Done>
bool SpinBriefly(Done done) {
  static const bool others_run_beside = std::thread::hardware_concurrency() > 1;
  if (!others_run_beside) return done();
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

}  // namespace parvel
