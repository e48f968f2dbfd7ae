// Keeping the last failure of the host for the sysop's diagnostics.
#pragma once

#include <string>
#include <string_view>

#include "host/host.h"

namespace parvel {

// Notes that a call on the host path `path` failed with `errno_value` (its reason is the
// system's text for it).
void NoteFailure(HostFailure* failure, std::string_view path, int errno_value);
// Notes a failure that no errno describes ("not a regular file").
void NoteFailure(HostFailure* failure, std::string_view path, std::string_view reason);

// The identity of a file described by stat.
template <class Stat>
FileIdentity IdentityOf(const Stat& info) {
  return {true, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace parvel
