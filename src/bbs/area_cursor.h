// The area and the group in hand. Loading the BBS leaves them on the last
// record it read and the last group it took, which is what the run header's
// codes show; the listing then moves them area by area.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/records.h"

namespace parvel {

struct AreaCursor {
  // A copy of the area record in hand; all zero before any is read.
  FileAreaRecord CurrentArea;
  // The AreaList entry it was taken from; none before any entry exists.
  std::optional<std::size_t> CurrentAreaEntry;
  // The number of the area being listed; 0 before the first.
  std::uint16_t CurrentAreaNumber = 0;
  // An index into GroupList; none until a group is taken.
  std::optional<std::size_t> CurrentGroup;
};

}  // namespace parvel
