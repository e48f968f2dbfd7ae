// What the listing reads and never writes: the settings, the BBS, and the
// two dates computed at the start of the run.
#pragma once

#include <cstdint>
#include <string_view>

#include "bbs/bbs_data.h"
#include "settings/list_settings.h"

namespace parvel {

struct ListingInput {
  const ListSettings& Settings;
  const BbsData& Bbs;
  std::string_view TodayText;
  std::uint32_t CutoffStamp = 0;  // compared unsigned
};

}  // namespace parvel
