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
void WriteStandardError(std::string_view text);

// Makes `directory` the working directory; on failure returns false with
// the system's reason in `*reason`.
bool EnterDirectory(const std::string& directory, std::string* reason);

}  // namespace parvel
