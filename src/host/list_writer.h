// The one place where a list's bytes go to its file. A list that outgrows
// its buffer is written on a thread of its own: while the system takes one
// buffer (copying it into the file's pages, allocating them and starting
// their write-out, which costs it as much as the run spends making the
// lines), the run fills the other. The run never waits for the disk more
// than it did: the thread only writes what the run hands it, in order, and
// the commit's fsync still decides whether the data is on the disk.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <thread>

namespace parvel {

class ListWriter {
 public:
  // Writes to the file open at `fd`, which it does not own. With
  // `start_write_back`, the write-out of every MiB written is started as
  // it goes (a file synced at the end gains from it, a device does not).
  ListWriter(int fd, bool start_write_back) : fd_(fd), start_write_back_(start_write_back) {}
  // Waits for the bytes in flight.
  ~ListWriter();
  ListWriter(const ListWriter&) = delete;
  ListWriter& operator=(const ListWriter&) = delete;

  // Writes `bytes` before returning. Returns 0 or the errno of the write,
  // or of the bytes handed before, whichever failed first.
  int Write(std::string_view bytes);
  // Hands `bytes` to the thread and returns at once, once the bytes
  // handed before are written: they must stay as they are until the next
  // call. Where no thread can be started, writes them as Write does.
  // Returns 0 or the errno of a write before, whose bytes are lost.
  int Hand(std::string_view bytes);
  // Waits for the bytes in flight. Returns 0 or the errno of their write.
  int Wait();
  // Counts `bytes` that went to the file past this writer (a copy in the
  // system), after Wait, for the pace of the write-out.
  void Count(std::uint64_t bytes);

 private:
  void WriteOnThread();
  int Written(std::string_view bytes);  // the write itself, on either side

  int fd_;
  bool start_write_back_;
  std::uint64_t written_ = 0;          // bytes in the file
  std::uint64_t write_back_from_ = 0;  // where the write-out not yet started begins
  // The thread, started at the first Hand, and what it shares.
  std::thread thread_;
  bool no_thread_ = false;  // one could not be started: every write is Write's
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string_view handed_;  // bytes in flight
  // Set under the mutex; read without it too, by a wait that looks before
  // it sleeps.
  std::atomic<bool> in_flight_ = false;
  std::atomic<bool> ending_ = false;
  int error_ = 0;  // the first errno of a write on the thread
};

}  // namespace parvel
