// Reading ahead of the listing: while an area is listed, the host is told
// which header and description files come next, so that on a cold cache
// the disk is already reading them and the run waits on the disk's speed,
// not on one file at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "bbs/bbs_data.h"
#include "host/host.h"

namespace parvel {

// The hints keep at most this many bytes, and this many areas, ahead of
// the area being listed.
inline constexpr std::uint64_t kReadAheadBytes = 8 * 1024 * 1024;
inline constexpr std::size_t kReadAheadAreas = 16;

// The AreaList entries from Start to Next have been hinted and not yet
// listed through.
struct ReadAheadWindow {
  std::size_t Start = 0;
  std::size_t Next = 0;
  std::uint64_t Bytes = 0;  // hinted for the entries of the window
  // The bytes hinted for each entry of the window, by entry % kReadAheadAreas.
  std::array<std::uint64_t, kReadAheadAreas> Hinted{};
};

// Called as AreaList entry `current` is about to be listed: its bytes leave
// the window, and the header and description files of the entries after it
// are hinted to the host while the window has room.
void ReadAheadFrom(Host& host, const BbsData& bbs, std::size_t current, ReadAheadWindow& window);

}  // namespace parvel
