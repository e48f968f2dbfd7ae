// Standard error, where the host's own words for the sysop go: one line
// each, "parvel: " first.
#pragma once

#include <string_view>

namespace parvel {

class DiagnosticStream {
 public:
  // `fd` takes the lines; `console_fd` is the console's descriptor.
  DiagnosticStream(int fd, int console_fd);

  // Writes "parvel: ", `text` and a line end. When the console has left a
  // row unfinished (`console_mid_row`) and both descriptors lead to the
  // same place, the line starts on a row of its own. A failed write is
  // passed over: there is nowhere left to tell of it.
  void WriteLine(std::string_view text, bool console_mid_row);

 private:
  int fd_;
  bool same_place_;
};

}  // namespace parvel
