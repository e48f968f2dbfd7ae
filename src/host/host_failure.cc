/*
 * Turns an errno or a ready-made reason into a HostFailure. The errno forms all end in the one
 * that takes a reason and a kind, which alone copies the texts and makes the path absolute.
 */
#include "host/host_failure.h"

#include <cerrno>
#include <cstring>

#include "host/posix_paths.h"

namespace parvel {

FailureKind FailureKindOf(int errno_value) {
  switch (errno_value) {
    case ENOENT:
    case ENOTDIR: return FailureKind::NotThere;
    case EACCES:
    case EPERM:
    case EISDIR: return FailureKind::Denied;
    default: return FailureKind::Other;
  }
}

HostFailure FailureOf(std::string_view path, int errno_value) {
  return FailureOf(path, std::strerror(errno_value), FailureKindOf(errno_value));
}

HostFailure FailureOf(std::string_view path, int errno_value, const FileSystemUser& user) {
  HostFailure failure = FailureOf(path, errno_value);
  // EISDIR counts as Denied too, but it comes from what the path is, not from who asks, so no user
  // is added.
  if (user.Handed && failure.Kind == FailureKind::Denied && errno_value != EISDIR) {
    failure.Reason += " (" + WordsOf(user) + ")";
  }
  return failure;
}

// An empty path stays empty.
HostFailure FailureOf(std::string_view path, std::string_view reason, FailureKind kind) {
  // Relative host paths are shown from the root, as the sysop looks for them.
  return {path.empty() ? std::string() : AbsolutePath(std::string(path)), std::string(reason),
          kind};
}

}  // namespace parvel
