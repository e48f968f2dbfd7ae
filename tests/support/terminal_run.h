// Runs a program with its standard output on a pseudo-terminal, for what a
// program writes only to a terminal (colours, the progress row).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace parvel::testing {

struct TerminalRun {
  bool Started = false;  // false: no pseudo-terminal here
  int ExitCode = -1;
  std::string Shown;  // the bytes the terminal received
};

// Runs `program` in `directory` with standard output on a pseudo-terminal
// that passes bytes through unchanged, standard input and error on
// /dev/null, with exactly `environment` (TERM=xterm and PATH added when
// missing).
TerminalRun RunOnTerminal(const std::string& program, const std::vector<std::string>& arguments,
                          std::map<std::string, std::string> environment,
                          const std::string& directory);

// True when `bytes` hold an SGR sequence (ESC [ ... m).
bool HoldsSgr(const std::string& bytes);

}  // namespace parvel::testing
