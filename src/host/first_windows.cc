#include "host/first_windows.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "host/brief_spin.h"
#include "host/interrupted_calls.h"
#include "host/quiet_thread.h"

namespace parvel {

FirstWindow::FirstWindow(FirstWindows& owner, int fd, std::size_t capacity,
                         std::unique_ptr<unsigned char[]> bytes)
    : owner_(owner), fd_(fd), capacity_(capacity), bytes_(std::move(bytes)) {}

FirstWindow::~FirstWindow() {
  std::unique_lock lock(owner_.mutex_);
  if (!reading_ && !done_) {
    std::erase(owner_.waiting_, this);
  } else {
    owner_.changed_.wait(lock, [this] { return done_; });
  }
  --owner_.live_;
  owner_.unused_.push_back(std::move(bytes_));
}

int FirstWindow::Wait(std::size_t* got) {
  std::unique_lock lock(owner_.mutex_);
  owner_.changed_.wait(lock, [this] { return done_; });
  *got = got_;
  return errno_;
}

void FirstWindow::Settle() {
  std::unique_lock lock(owner_.mutex_);
  if (!reading_ && !done_) {
    std::erase(owner_.waiting_, this);
    done_ = true;
    return;
  }
  owner_.changed_.wait(lock, [this] { return done_; });
}

FirstWindows::~FirstWindows() {
  if (!thread_) return;
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  thread_->join();
}

bool FirstWindows::HasRoom() {
  std::lock_guard lock(mutex_);
  return !no_thread_ && live_ < kMostWindows;
}

std::unique_ptr<FirstWindow> FirstWindows::Start(int fd, std::uint64_t length) {
  // A file that one read of the run takes whole gains nothing from a read
  // on the thread, which costs two wake-ups of its own.
  if (length < kLeastWindowed || no_thread_) return nullptr;
  if (!thread_) {
    thread_ = StartQuietThread([this] { ReadOnThread(); });
    if (!thread_) {
      no_thread_ = true;
      return nullptr;
    }
  }
  // A byte more than the file holds, where that fits: a read that comes
  // back short then tells the file's end, and nobody reads again to hear it.
  const auto capacity = static_cast<std::size_t>(std::min<std::uint64_t>(length + 1, kWindowBytes));
  std::unique_ptr<FirstWindow> window;
  {
    std::lock_guard lock(mutex_);
    if (live_ >= kMostWindows) return nullptr;
    // The rooms are used again: a new one would cost its pages' faults.
    std::unique_ptr<unsigned char[]> bytes;
    if (unused_.empty()) {
      bytes = std::make_unique_for_overwrite<unsigned char[]>(kWindowBytes);
    } else {
      bytes = std::move(unused_.back());
      unused_.pop_back();
    }
    window.reset(new FirstWindow(*this, fd, capacity, std::move(bytes)));
    ++live_;
    waiting_.push_back(window.get());
  }
  changed_.notify_all();
  return window;
}

void FirstWindows::ReadOnThread() {
  std::unique_lock lock(mutex_);
  const auto asked = [this] { return !waiting_.empty() || ending_; };
  for (;;) {
    if (!asked()) {
      // The next area's files are mostly hinted soon: the run that hints
      // them finds no sleeper to wake.
      lock.unlock();
      DozeBriefly([&] {
        std::lock_guard look(mutex_);
        return asked();
      });
      lock.lock();
    }
    changed_.wait(lock, asked);
    if (waiting_.empty()) return;
    FirstWindow& window = *waiting_.front();
    waiting_.pop_front();
    window.reading_ = true;
    lock.unlock();
    std::size_t got = 0;
    int failed = 0;
    while (got < window.capacity_) {
      const ssize_t read = RetryInterrupted([&] {
        return pread(window.fd_, window.bytes_.get() + got, window.capacity_ - got,
                     static_cast<off_t>(got));
      });
      if (read < 0) {
        failed = errno;
        break;
      }
      const auto wanted = window.capacity_ - got;
      got += static_cast<std::size_t>(read);
      if (static_cast<std::size_t>(read) < wanted) break;  // the file's end
    }
    lock.lock();
    window.got_ = got;
    window.errno_ = failed;
    window.done_ = true;
    changed_.notify_all();
  }
}

}  // namespace parvel
