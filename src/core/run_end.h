// The early ends of a run, as plain data. Code at any depth ends the run by
// throwing one of them; only the top of the run (run/run_sequence.cc) shows
// it on the console and turns it into an exit code, after every unfinished
// list is gone. Nothing deep in the program prints an end or calls exit().
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/notice.h"
#include "host/host.h"

namespace parvel {

// A foreseen failure ("Cannot find FILES.RA"): shown in light red, with a
// beep and a pause; the run ends with ExitCode. Attention says the same to
// the sysop in the host's words (the file, host paths, the system's
// reason), on standard error and in the check.
struct FatalStopEnd {
  std::string Message;
  std::uint8_t ExitCode = 1;
  Notice Attention;
};

// Any other failed operation: "Runtime error NNN at LOCATION."; the run
// ends with the number as exit code. Failure says what failed, for the
// sysop (empty where no host call failed).
struct RunTimeErrorEnd {
  int Number = 0;
  std::string Location;
  HostFailure Failure;
};

// The outputs were put in place, but not for sure: the disk did not
// confirm them (a directory's sync failed), or a commit that failed half
// way could not put every earlier file back (the outputs are mixed). The
// one non-zero end that may leave new outputs, with a code of its own.
// Diagnostic says which outputs and why, and to run again; Error is the
// run-time error that stopped a commit half way (Number 0 when the commit
// went through).
struct UnconfirmedCommitEnd {
  std::string Diagnostic;
  RunTimeErrorEnd Error;
};

inline constexpr std::uint8_t kUnconfirmedCommitExitCode = 74;

// Another run held the outputs' directories past the wait: the run ends
// before anything is created, with exit code 75 and no console message;
// Attention names the directory for standard error and the check.
struct OutputsHeldEnd {
  Notice Attention;
};

inline constexpr std::uint8_t kOutputsHeldExitCode = 75;  // EX_TEMPFAIL: run again later

[[noreturn]] void FatalStop(std::string_view message, std::uint8_t exit_code, Notice attention);
[[noreturn]] void RunTimeError(int number, std::string_view location,
                               const HostFailure& failure = {});
[[noreturn]] void UnconfirmedCommit(std::string diagnostic, RunTimeErrorEnd error = {});
[[noreturn]] void OutputsHeld(Notice attention);
// Calls RunTimeError unless `number` is 0, with the failure of the file
// whose call returned it, which is asked for only then. Inline: the
// listing checks every line it writes and every record it reads.
template <class File>
inline void CheckOk(int number, const File& file, std::string_view location) {
  if (number != 0) [[unlikely]]
    RunTimeError(number, location, file.Failure());
}
// The same with a failure already at hand.
inline void CheckOk(int number, const HostFailure& failure, std::string_view location) {
  if (number != 0) [[unlikely]]
    RunTimeError(number, location, failure);
}

// The run-time error line as the console shows it.
std::string RunTimeErrorLine(int number, std::string_view location);

}  // namespace parvel
