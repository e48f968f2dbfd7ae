// The two early ends of a run.
#pragma once

#include <cstdint>
#include <string_view>

#include "run/run_state.h"

namespace parvel {

void SetTextColours(RunState& state, std::uint8_t foreground, std::uint8_t background);
void Beep(RunState& state, std::uint16_t hertz, std::uint16_t milliseconds);

// A foreseen failure: the message in light red without a line end, a beep,
// a pause of 2.5 s, then the run ends with `exit_code`.
[[noreturn]] void FatalStop(RunState& state, std::string_view message, std::uint8_t exit_code);
// Any other failed operation: "Runtime error NNN at LOCATION." and the run
// ends with the number as exit code.
[[noreturn]] void RunTimeError(RunState& state, int number, std::string_view location);
// Calls RunTimeError unless `number` is 0.
void CheckOk(RunState& state, int number, std::string_view location);

// The run-time error line, as written to the console.
std::string RunTimeErrorLine(int number, std::string_view location);

}  // namespace parvel
