// The values of AREAS and SKIPAREAS: area numbers and ranges ("1-20 25
// 30-32"), and the note of a number that FILES.RA has no area for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/caller_view.h"
#include "host/host.h"

namespace parvel {

// Adds the areas that `value`, the rest of line `line` behind `keyword`,
// names to `ranges`. Each value stands on its own: one that is no area
// number or range is passed over and the others count. Returns the note of
// each value passed over, in order, and of a line that names no area.
std::vector<std::string> AddAreaRanges(const std::string& keyword, std::string value,
                                       std::uint32_t line, std::vector<AreaRange>& ranges);

// Warns, in the order of the lines, of each range that names areas beyond
// the `area_records` records of FILES.RA: the sysop most likely counted
// wrong, or FILES.RA lost areas.
void WarnOfAreasBeyond(Host& host, const AreaChoice& choice, std::uint32_t area_records);

}  // namespace parvel
