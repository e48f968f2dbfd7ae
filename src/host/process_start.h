// What the program does with the process before a host exists: texts on
// standard output and error (help, version, usage errors) and the working
// directory of -C.
#pragma once

#include <string>
#include <string_view>

namespace parvel {

// Writes all of `text` to standard output; false when it could not (a full
// disk, a closed pipe).
bool WriteStandardOutput(std::string_view text);
// Writes one diagnostic line on standard error as the host writes its own
// (diagnostic_stream.h), in the locale's codeset; then `following`, when
// there is one, on a line of its own.
void WriteStartDiagnostic(std::string_view text, std::string_view following = {});
// The diagnostic of memory that ran out: written without taking memory.
void WriteOutOfMemory();

// Sets memory aside for the moment memory runs out: the first allocation
// that fails gives it back before std::bad_alloc is thrown, so that the
// exception itself, and the run's orderly end after it (the temporary lists
// removed, error 203), still find memory.
void KeepMemoryReserve();

// Makes `directory` the working directory; on failure returns false with
// the system's reason in `*reason`.
bool EnterDirectory(const std::string& directory, std::string* reason);

}  // namespace parvel
