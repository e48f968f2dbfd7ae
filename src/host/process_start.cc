#include "host/process_start.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace parvel {

namespace {

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t wrote = write(fd, text.data(), text.size());
    if (wrote > 0) {
      text.remove_prefix(static_cast<std::size_t>(wrote));
    } else if (!(wrote < 0 && errno == EINTR)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool WriteStandardOutput(std::string_view text) { return WriteAll(STDOUT_FILENO, text); }

void WriteStandardError(std::string_view text) { WriteAll(STDERR_FILENO, text); }

bool EnterDirectory(const std::string& directory, std::string* reason) {
  if (chdir(directory.c_str()) == 0) return true;
  *reason = std::strerror(errno);
  return false;
}

}  // namespace parvel
