#include "host/posix_paths.h"

#include <sys/stat.h>

#include <cerrno>

namespace parvel {

std::string DirectoryOf(const std::string& host_path) {
  std::size_t slash = host_path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return host_path.substr(0, slash);
}

bool IsDirectory(const std::string& host_path) {
  struct stat info;
  return stat(host_path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int DosErrorForPath(int errno_value, IoKind kind, const std::string& host_path) {
  const bool directory_exists = errno_value != ENOENT || IsDirectory(DirectoryOf(host_path));
  return DosErrorFromErrno(errno_value, kind, directory_exists);
}

}  // namespace parvel
