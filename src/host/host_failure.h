// The failures of host calls, in the sysop's words, each kept with what it
// spoiled.
#pragma once

#include <string>
#include <string_view>

#include "host/file_system_user.h"
#include "host/host.h"

namespace parvel {

// The kind of failure an errno is: not there (ENOENT, ENOTDIR), denied
// (EACCES, EPERM, EISDIR), or anything else.
FailureKind FailureKindOf(int errno_value);

// The failure of a call on the host path `path` with `errno_value`; its
// reason is the system's text for it.
HostFailure FailureOf(std::string_view path, int errno_value);
// The failure of a call made as `user`: a denial names the user and why the
// call was made as that user ("Permission denied (as user bbs, who owns
// /srv/bbs)").
HostFailure FailureOf(std::string_view path, int errno_value, const FileSystemUser& user);
// A failure that no errno describes ("not a regular file").
HostFailure FailureOf(std::string_view path, std::string_view reason, FailureKind kind);

// The identity of a file described by stat.
template <class Stat>
FileIdentity IdentityOf(const Stat& info) {
  return {true, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace parvel
