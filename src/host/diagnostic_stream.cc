/*
 * Builds each diagnostic as one complete string, with the text passed through AppendVisibleBytes,
 * and hands it to WriteFully in a single call.
 */
#include "host/diagnostic_stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "host/interrupted_calls.h"
#include "host/visible_bytes.h"

namespace parvel {

namespace {

// Device and inode together identify an open file, so two descriptors on one terminal match; if
// either fstat fails, the answer is false and no extra line end is written.
bool SamePlace(int a, int b) {
  struct stat first;
  struct stat second;
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace

DiagnosticStream::DiagnosticStream(int fd, int console_fd, bool utf8)
    : fd_(fd), same_place_(SamePlace(fd, console_fd)), utf8_(utf8) {}

void DiagnosticStream::WriteLine(std::string_view text, bool console_mid_row) {
  std::string line;
  if (console_mid_row && same_place_) line.push_back('\n');
  line.append("parvel: ");
  AppendVisibleBytes(text, utf8_, &line);
  line.push_back('\n');
  WriteFully(fd_, line);
}

void DiagnosticStream::WriteFollowingLine(std::string_view text) {
  std::string line;
  AppendVisibleBytes(text, utf8_, &line);
  line.push_back('\n');
  WriteFully(fd_, line);
}

}  // namespace parvel
