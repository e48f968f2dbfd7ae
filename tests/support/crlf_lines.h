// Lines as a list holds them: CR LF after every line.
#pragma once

#include <string>
#include <vector>

namespace parvel::testing {

inline std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace parvel::testing
