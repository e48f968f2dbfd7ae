// A large, deterministic pseudo-random BBS for benchmarks, written one area
// at a time so that a million files never sit in memory at once.
#pragma once

#include <cstdint>
#include <string>

namespace parvel::mkbbs {

struct ScaleOptions {
  std::uint32_t Areas = 0;           // at most 65535
  std::uint32_t FilesPerArea = 0;  // at most kMaxScaleFiles
  std::uint64_t Seed = 1;
};

inline constexpr std::uint32_t kMaxScaleFiles = 1000000;

// Writes the base below `directory`; false and `*error` on failure.
bool WriteScaleBbs(const ScaleOptions& options, const std::string& directory, std::string* error);

}  // namespace parvel::mkbbs
