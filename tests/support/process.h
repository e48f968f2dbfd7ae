// Runs a program for end-to-end tests.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace parvel::testing {

struct ProcessResult {
  int ExitCode = -1;
  std::string Output;  // standard output
  std::string Error;   // standard error
};

// Runs `program` with `arguments` in `directory`, with exactly `environment`
// (PATH is added when missing), standard input from /dev/null.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment,
                         const std::string& directory);

// RunProgram as the user nobody when the tests run as root, for what the
// modes of files keep a user from and root's privileges would not.
ProcessResult RunProgramWithoutRoot(const std::string& program,
                                    const std::vector<std::string>& arguments,
                                    const std::map<std::string, std::string>& environment,
                                    const std::string& directory);

// RunProgram with the size of any file the program writes limited to
// `bytes` (ulimit -f): a write beyond it raises SIGXFSZ, or fails with
// EFBIG where the signal is ignored.
ProcessResult RunProgramWithFileSizeLimit(const std::string& program,
                                          const std::vector<std::string>& arguments,
                                          const std::map<std::string, std::string>& environment,
                                          const std::string& directory, std::uint64_t bytes);

}  // namespace parvel::testing
