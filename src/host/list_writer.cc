/*
 * Writes buffers to one descriptor, on the calling thread or on a second thread that holds one
 * buffer at a time. With a single caller, Write and Hand both go through Wait first, so the bytes
 * keep their order and the two sides are never inside Written together; that is why Written
 * changes its counters without the mutex. Hand passes the turn by setting in_flight_, and
 * WriteOnThread gives it back by clearing it.
 */
#include "host/list_writer.h"

#include <optional>
#include <utility>

#include "host/brief_spin.h"
#include "host/interrupted_calls.h"
#include "host/quiet_thread.h"
#include "host/write_back.h"

namespace parvel {

namespace {

// Every so many bytes written, their write-out to the disk is started, so
// that the commit's fsync has little left to wait for.
constexpr std::uint64_t kWriteBackStep = 1024 * 1024;

}  // namespace

ListWriter::~ListWriter() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

int ListWriter::Write(std::string_view bytes) {
  if (int failed = Wait(); failed != 0) return failed;
  return Written(bytes);
}

int ListWriter::Hand(std::string_view bytes) {
  if (int failed = Wait(); failed != 0) return failed;
  if (!thread_.joinable() && !no_thread_) {
    if (std::optional<std::thread> started = StartQuietThread([this] { WriteOnThread(); })) {
      thread_ = std::move(*started);
    } else {
      no_thread_ = true;
    }
  }
  if (no_thread_) return Written(bytes);
  {
    std::lock_guard lock(mutex_);
    handed_ = bytes;
    in_flight_ = true;
  }
  changed_.notify_all();
  return 0;
}

int ListWriter::Wait() {
  if (!thread_.joinable()) return 0;
  SpinBriefly([this] { return !in_flight_.load(std::memory_order_acquire); });
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !in_flight_; });
  return error_;
}

void ListWriter::Count(std::uint64_t bytes) {
  std::lock_guard lock(mutex_);
  written_ += bytes;
}

void ListWriter::WriteOnThread() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!in_flight_ && !ending_) {
      lock.unlock();
      const auto handed = [this] { return in_flight_.load(std::memory_order_acquire) || ending_; };
      if (!SpinBriefly(handed)) DozeBriefly(handed);
      lock.lock();
    }
    changed_.wait(lock, [this] { return in_flight_ || ending_; });
    // Bytes in flight go before ending_, so a buffer handed just ahead of the destructor is still
    // written.
    if (!in_flight_) return;
    const std::string_view bytes = handed_;
    lock.unlock();
    const int failed = Written(bytes);
    lock.lock();
    // The first errno stays, and later calls of Wait, Hand and Write return it.
    if (error_ == 0) error_ = failed;
    in_flight_ = false;
    changed_.notify_all();
  }
}

int ListWriter::Written(std::string_view bytes) {
  if (int failed = WriteAll(fd_, bytes); failed != 0) return failed;
  written_ += bytes.size();
  // Two writes of 600 KiB start one write-out of 1200 KiB at the second, and counting begins again
  // from there.
  if (start_write_back_ && written_ - write_back_from_ >= kWriteBackStep) {
    StartWriteBack(fd_, write_back_from_, written_ - write_back_from_);
    write_back_from_ = written_;
  }
  return 0;
}

}  // namespace parvel
