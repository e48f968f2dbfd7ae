// System calls that a signal may interrupt. The break handlers only raise
// a flag, which the run looks at between its steps, so an interrupted call
// is simply made again: it never turns into a skipped file or a false
// error, and a pending break is still noticed at the next record or
// console output.
#pragma once

#include <cerrno>

namespace parvel {

template <class Call>
auto RetryInterrupted(Call call) {
  for (;;) {
    auto result = call();
    if (!(result == -1 && errno == EINTR)) return result;
  }
}

}  // namespace parvel
