// Reading the first bytes of the files that the listing opens next on a
// thread of its own. The listing hints the header and description files of
// the areas ahead (ReadAhead); the first window of the nearest of them is
// read into memory while the area before is listed, so that the run finds
// the bytes there instead of copying them out of the page cache itself.
// Only a few windows live at a time, so that the memory of a run does not
// grow with its file base; a file that got none is read as any other.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace parvel {

class FirstWindows;

// The first bytes of one file, being read or read.
class FirstWindow {
 public:
  // Waits for the read if it has begun, and frees the window's place.
  ~FirstWindow();
  FirstWindow(const FirstWindow&) = delete;
  FirstWindow& operator=(const FirstWindow&) = delete;

  // Waits for the read. Returns 0 and how many bytes from the file's start
  // are in Room() (fewer than Capacity() only at its end), or the errno of
  // the read.
  int Wait(std::size_t* got);
  // Waits for the read, if any: the file may be closed then.
  void Settle();
  // The room of the window: what a read into it may take at once.
  std::size_t Capacity() const { return capacity_; }
  unsigned char* Room() { return bytes_.get(); }

 private:
  friend class FirstWindows;
  FirstWindow(FirstWindows& owner, int fd, std::size_t capacity,
              std::unique_ptr<unsigned char[]> bytes);

  FirstWindows& owner_;
  int fd_;
  std::size_t capacity_;
  std::unique_ptr<unsigned char[]> bytes_;
  // Under the owner's lock.
  bool done_ = false;
  bool reading_ = false;
  std::size_t got_ = 0;
  int errno_ = 0;
};

class FirstWindows {
 public:
  // At most this many windows live at once (those of the area being
  // listed and of the next), each of at most this many bytes.
  static constexpr std::size_t kMostWindows = 4;
  static constexpr std::size_t kWindowBytes = 256 * 1024;
  // Files shorter than this get none: the run reads them at one call.
  static constexpr std::uint64_t kLeastWindowed = 32 * 1024;

  FirstWindows() = default;
  // Every window must be gone by then.
  ~FirstWindows();
  FirstWindows(const FirstWindows&) = delete;
  FirstWindows& operator=(const FirstWindows&) = delete;

  // Whether a window may start now.
  bool HasRoom();
  // Starts reading the first bytes of the file open at `fd`, of `length`
  // bytes, which must stay open while the window lives; none where the
  // file is short, the windows are all in use or no thread can be started.
  std::unique_ptr<FirstWindow> Start(int fd, std::uint64_t length);

 private:
  friend class FirstWindow;
  void ReadOnThread();

  std::optional<std::thread> thread_;
  bool no_thread_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<FirstWindow*> waiting_;                      // to be read, in order
  std::size_t live_ = 0;                                  // windows that exist
  std::vector<std::unique_ptr<unsigned char[]>> unused_;  // rooms of windows gone
  bool ending_ = false;
};

}  // namespace parvel
