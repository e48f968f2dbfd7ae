// The new files of the web site, newest first, in memory that does not grow
// with them: each new file's record goes to a buffer of bounded size, which
// is sorted and written to a scratch file (a sorted run) whenever it fills;
// at the end the runs are merged, each read through a small buffer. Where
// the runs would grow many, runs of one level are merged into one of the
// next as the listing goes, so that the files open and the buffers read
// stay few and each record is written again once a level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace parvel {

// What the site keeps of a new file for its new pages and its feed. The
// texts are views: of the caller's strings when added, of the run's
// buffers when merged (good only during the call that hands them over).
struct NewFileEntry {
  std::uint32_t Stamp = 0;      // the later of the stamps that made it new
  std::uint64_t Order = 0;      // its place in the listing, for ties
  std::uint32_t AreaEntry = 0;  // its area's index in the area list
  std::uint16_t AreaNumber = 0;
  std::uint32_t AreaPage = 1;    // the page of its area that lists it
  std::string_view Cells;        // its row's cells, HTML
  std::string_view Name;         // CP437, as the lists show it
  std::string_view Description;  // CP437, its lines joined by LF
  std::string_view Link;         // its HTMLLINK address, or empty
};

// True when `a` comes before `b`: the newer stamp first, then the listing's order.
inline bool ComesBefore(std::uint32_t a_stamp, std::uint64_t a_order, std::uint32_t b_stamp,
                        std::uint64_t b_order) {
  return a_stamp != b_stamp ? a_stamp > b_stamp : a_order < b_order;
}

inline constexpr std::size_t kNewRunBytes = 2 * 1024 * 1024;
inline constexpr std::size_t kNewRunsOpen = 32;

class NewFileRuns {
 public:
  // Scratch files are made beside the output at `beside_dos_path`.
  // `run_bytes` and `most_runs` are for the tests.
  NewFileRuns(Host& host, std::string beside_dos_path, std::size_t run_bytes = kNewRunBytes,
              std::size_t most_runs = kNewRunsOpen);
  ~NewFileRuns();

  void Add(const NewFileEntry& entry);
  // Hands every entry to `take` in order until it returns false. May be
  // called again, and begins again each time.
  void Merge(const std::function<bool(const NewFileEntry&)>& take);

  std::uint64_t Count() const { return count_; }
  // The sorted runs on scratch files until now.
  std::size_t Runs() const { return runs_.size(); }

 private:
  struct Slot {
    std::uint32_t Stamp;
    std::uint64_t Order;
    std::size_t Offset;  // of the record in buffer_
  };
  using Take = std::function<bool(const NewFileEntry&, std::string_view record)>;

  void SortBuffer();
  void Spill();
  // Merges the runs from `first` on.
  void MergeRuns(std::size_t first, const Take& take);
  std::unique_ptr<ScratchFile> CreateRun();

  Host& host_;
  std::string beside_;
  std::size_t run_bytes_;
  std::size_t most_runs_;
  std::string buffer_;  // records, each as the scratch files hold it
  std::vector<Slot> slots_;
  std::vector<std::unique_ptr<ScratchFile>> runs_;
  std::vector<std::size_t> levels_;  // of each run: how often its records were merged
  std::uint64_t count_ = 0;
};

}  // namespace parvel
