// The totals that the web page and the JSON document show: of the files
// they hold, which are the file lines of the lists (a record without a name
// is no file there, though the lists' @F counts it).
#pragma once

#include <cstdint>

#include "core/number_text.h"

namespace parvel {

struct OutputTotals {
  std::int64_t Files = 0;
  std::int64_t Bytes = 0;
  std::int64_t NewFiles = 0;
  std::int64_t NewBytes = 0;

  void Count(std::int32_t size, bool is_new) {
    ++Files;
    Bytes += size;
    if (is_new) {
      ++NewFiles;
      NewBytes += size;
    }
  }
  void Add(const OutputTotals& other) {
    Files += other.Files;
    Bytes += other.Bytes;
    NewFiles += other.NewFiles;
    NewBytes += other.NewBytes;
  }
};

}  // namespace parvel
