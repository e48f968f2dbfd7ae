/*
 * Ends a run early by throwing RunEnd: the error text goes to the console first, then the exit
 * code travels in the exception, so neither FatalStop nor RunTimeError returns to its caller.
 */
#include "run/fatal_stop.h"

#include <string>

#include "run/run_end.h"

namespace parvel {

void SetTextColours(RunState& state, std::uint8_t foreground, std::uint8_t background) {
  state.host.console().SetTextColours(foreground, background);
}

void Beep(RunState& state, std::uint16_t hertz, std::uint16_t milliseconds) {
  if (state.SoundOff) return;
  state.host.console().Beep(hertz, milliseconds);
}

void FatalStop(RunState& state, std::string_view message, std::uint8_t exit_code) {
  Console& console = state.host.console();
  SetTextColours(state, 12, 0);
  console.Write(message);
  // The flush puts the message out before the beep and the pause hold the run up.
  console.Flush();
  Beep(state, 1500, 150);
  state.host.Wait(2500);
  throw RunEnd{exit_code};
}

std::string RunTimeErrorLine(int number, std::string_view location) {
  // Keeps the last three digits and pads with zeros: 5 gives "005", 203 stays "203". The min keeps
  // the unsigned subtraction from wrapping on a longer text.
  std::string digits = std::to_string(number % 1000);
  digits.insert(0, 3 - std::min<std::size_t>(3, digits.size()), '0');
  std::string line = "Runtime error " + digits + " at ";
  line.append(location);
  line.push_back('.');
  return line;
}

void RunTimeError(RunState& state, int number, std::string_view location) {
  Console& console = state.host.console();
  console.EnsureLineStart();
  console.Write(RunTimeErrorLine(number, location));
  console.WriteLineEnd();
  console.Flush();
  throw RunEnd{number};
}

void CheckOk(RunState& state, int number, std::string_view location) {
  if (number != 0) RunTimeError(state, number, location);
}

}  // namespace parvel
