#include "host/host_failure.h"

#include <cstring>

#include "host/posix_paths.h"

namespace parvel {

void NoteFailure(HostFailure* failure, std::string_view path, int errno_value) {
  NoteFailure(failure, path, std::string_view(std::strerror(errno_value)));
}

void NoteFailure(HostFailure* failure, std::string_view path, std::string_view reason) {
  if (failure == nullptr) return;
  // Relative host paths are shown from the root, as the sysop looks for them.
  failure->Path = path.empty() ? std::string() : AbsolutePath(std::string(path));
  failure->Reason.assign(reason);
}

}  // namespace parvel
