/*
 * Splits and completes host paths by their text, and turns an errno into a DOS error, asking the
 * system only for the current directory or whether a directory exists.
 */
#include "host/posix_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "host/interrupted_calls.h"

namespace parvel {

std::string DirectoryOf(const std::string& host_path) {
  std::size_t slash = host_path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return host_path.substr(0, slash);
}

std::string AbsolutePath(const std::string& host_path) {
  if (!host_path.empty() && host_path.front() == '/') return host_path;
  std::vector<char> directory(4096);
  // Only ERANGE, a buffer too small, is worth retrying with twice the room.
  while (getcwd(directory.data(), directory.size()) == nullptr) {
    if (errno != ERANGE) return host_path;
    directory.resize(directory.size() * 2);
  }
  std::string absolute(directory.data());
  // In the root directory getcwd already gives "/", and another slash would make "//a".
  if (absolute.back() != '/') absolute.push_back('/');
  std::string_view relative = host_path;
  while (relative.substr(0, 2) == "./") relative.remove_prefix(2);
  if (relative == ".") relative = {};
  absolute.append(relative);
  return absolute;
}

bool IsDirectory(const std::string& host_path) {
  struct stat info;
  return RetryInterrupted([&] { return stat(host_path.c_str(), &info); }) == 0 &&
         S_ISDIR(info.st_mode);
}

int DosErrorForPath(int errno_value, IoKind kind, const std::string& host_path) {
  // Only ENOENT needs the extra stat: for "/x/a" it asks whether "/x" is a directory.
  const bool directory_exists = errno_value != ENOENT || IsDirectory(DirectoryOf(host_path));
  return DosErrorFromErrno(errno_value, kind, directory_exists);
}

}  // namespace parvel
