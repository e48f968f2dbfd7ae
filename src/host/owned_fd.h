// A descriptor that is closed when its owner goes, and the one way a file
// object takes over a descriptor: whatever throws on the way (memory that
// runs out while the object is made) closes it, so no open can leak.
#pragma once

#include <unistd.h>

#include <memory>
#include <utility>

#include "host/host.h"

namespace parvel {

class OwnedFd {
 public:
  OwnedFd() = default;
  explicit OwnedFd(int fd) : fd_(fd) {}
  OwnedFd(OwnedFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  OwnedFd& operator=(OwnedFd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  ~OwnedFd() { Reset(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Closes the descriptor; returns 0 or the errno of a failed close. EINTR
  // from close means it is closed, and is no failure.
  int Close() {
    if (fd_ < 0) return 0;
    const int result = close(std::exchange(fd_, -1));
    return result == 0 || errno == EINTR ? 0 : errno;
  }
  void Reset() { Close(); }
  // Gives the descriptor up without closing it, to an owner of another kind.
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

// The file object `File`, made of the descriptor `fd` and `arguments`, as
// the result of an open.
template <class Interface, class File, class... Arguments>
Opened<Interface> AdoptDescriptor(OwnedFd fd, Arguments&&... arguments) {
  Opened<Interface> opened;
  opened.File = std::make_unique<File>(std::move(fd), std::forward<Arguments>(arguments)...);
  return opened;
}

// The result of an open that failed.
template <class Interface>
Opened<Interface> FailedOpen(int error, HostFailure failure) {
  return {nullptr, error, std::move(failure), {}};
}

}  // namespace parvel
