#include "host/diagnostic_stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace parvel {

namespace {

bool SamePlace(int a, int b) {
  struct stat first;
  struct stat second;
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace

DiagnosticStream::DiagnosticStream(int fd, int console_fd)
    : fd_(fd), same_place_(SamePlace(fd, console_fd)) {}

void DiagnosticStream::WriteLine(std::string_view text, bool console_mid_row) {
  std::string line;
  if (console_mid_row && same_place_) line.push_back('\n');
  line.append("parvel: ");
  line.append(text);
  line.push_back('\n');
  std::size_t done = 0;
  while (done < line.size()) {
    ssize_t wrote = write(fd_, line.data() + done, line.size() - done);
    if (wrote > 0) {
      done += static_cast<std::size_t>(wrote);
    } else if (wrote < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

}  // namespace parvel
