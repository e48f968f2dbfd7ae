// A large, deterministic pseudo-random BBS for benchmarks, written a file at
// a time so that its memory stays the same whatever its size.
#pragma once

#include <cstdint>
#include <string>

namespace parvel::mkbbs {

struct ScaleOptions {
  std::uint32_t Areas = 0;           // at most 65535
  std::uint32_t FilesPerArea = 0;  // at most kMaxScaleFiles
  std::uint64_t Seed = 1;
  // 0: descriptions of one to five lines of 20 to 68 characters; else of
  // this many lines of 60 to 248 characters.
  std::uint32_t LongDescriptionLines = 0;  // at most kMaxLongDescriptionLines
};

inline constexpr std::uint32_t kMaxScaleFiles = 1000000;
inline constexpr std::uint32_t kMaxLongDescriptionLines = 100;
// A long line takes at most this many bytes of FDB<n>.TXT with its line end
// (or closing 0): an area's descriptions must fit in the 4 GiB that its
// headers can point into.
inline constexpr std::uint64_t kMaxLongLineBytes = 249;

// Writes the base below `directory`; false and `*error` on failure.
bool WriteScaleBbs(const ScaleOptions& options, const std::string& directory, std::string* error);

}  // namespace parvel::mkbbs
