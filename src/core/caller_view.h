// Whose view of the BBS is listed: a caller's security level and flags.
// The settings file decides it; the area selection applies it.
#pragma once

#include <cstdint>

#include "core/records.h"

namespace parvel {

struct CallerView {
  std::uint16_t SecurityLevel = 10;
  FlagSet RequiredFlags{0, 0, 0, 0};
};

}  // namespace parvel
