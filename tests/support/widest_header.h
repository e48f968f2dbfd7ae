// The header record of a file whose fields are as wide as the outputs
// write them: a size of ten digits (with a sign where it is negative), the
// last second of the calendar the stamps can hold as both its dates, and
// the most downloads.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/records.h"

namespace parvel::testing {

inline FileHeaderRecord WidestHeader(std::uint32_t size) {
  FileHeaderRecord header;
  auto put = [&](std::size_t at, std::uint32_t value) {
    std::memcpy(&header.Bytes[at], &value, sizeof value);
  };
  put(offsets::kHeaderSize, size);
  const std::uint32_t stamp =
      ((2107u - 1980u) << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;
  put(offsets::kHeaderFileStamp, stamp);
  put(offsets::kHeaderOtherStamp, stamp);
  header.Bytes[offsets::kHeaderTimesDownloaded] = 0xFF;
  header.Bytes[offsets::kHeaderTimesDownloaded + 1] = 0xFF;
  return header;
}

}  // namespace parvel::testing
