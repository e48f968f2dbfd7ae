// Standard error, where the host's own words for the sysop go: one line
// each, "parvel: " first, every byte of the text visible (visible_bytes.h).
#pragma once

#include <string_view>

namespace parvel {

class DiagnosticStream {
 public:
  // `fd` takes the lines; `console_fd` is the console's descriptor; `utf8`
  // is the locale's codeset, which decides the bytes that are escaped.
  DiagnosticStream(int fd, int console_fd, bool utf8);

  // Writes "parvel: ", `text` and a line end. When the console has left a
  // row unfinished (`console_mid_row`) and both descriptors lead to the
  // same place, the line starts on a row of its own. A failed write is
  // passed over: there is nowhere left to tell of it.
  void WriteLine(std::string_view text, bool console_mid_row);
  // Writes `text` and a line end, after a diagnostic that it adds to
  // ("Try 'parvel --help'.").
  void WriteFollowingLine(std::string_view text);

 private:
  int fd_;
  bool same_place_;
  bool utf8_;
};

}  // namespace parvel
