/*
 * Throws the plain structs that end a run early and words the console line of a run-time error;
 * texts that come as views are copied, so the thrown object does not depend on the caller's
 * buffers.
 */
#include "core/run_end.h"

#include <algorithm>
#include <utility>

namespace parvel {

void FatalStop(std::string_view message, std::uint8_t exit_code, Notice attention) {
  throw FatalStopEnd{std::string(message), exit_code, std::move(attention)};
}

void RunTimeError(int number, std::string_view location, const HostFailure& failure) {
  throw RunTimeErrorEnd{number, std::string(location), failure};
}

void UnconfirmedCommit(std::string diagnostic, RunTimeErrorEnd error) {
  throw UnconfirmedCommitEnd{std::move(diagnostic), std::move(error)};
}

void OutputsHeld(Notice attention) { throw OutputsHeldEnd{std::move(attention)}; }

std::string RunTimeErrorLine(int number, std::string_view location) {
  std::string digits = std::to_string(number % 1000);
  // Pads to three digits, 5 to "005"; the min keeps the subtraction from wrapping when a minus
  // sign makes four characters.
  digits.insert(0, 3 - std::min<std::size_t>(3, digits.size()), '0');
  std::string line = "Runtime error " + digits + " at ";
  line.append(location);
  line.push_back('.');
  return line;
}

}  // namespace parvel
