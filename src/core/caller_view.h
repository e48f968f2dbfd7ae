// Whose view of the BBS is listed: a caller's security level and flags,
// and the areas the sysop chose for it. The settings file decides it; the
// area selection applies it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/records.h"

namespace parvel {

// Area numbers First to Last (1 to 65535, First <= Last), as one line of
// the settings file names them.
struct AreaRange {
  std::uint16_t First = 1;
  std::uint16_t Last = 1;
  std::uint32_t Line = 0;  // the settings line that names them
};

// The areas a view is limited to (AREAS) and those it leaves out
// (SKIPAREAS), as the lines name them. Without an AREAS line every area is
// chosen; SKIPAREAS takes its areas from whatever AREAS chose.
struct AreaChoice {
  std::string File;        // the settings file whose lines name them
  bool OnlyNamed = false;  // an AREAS line was given, even one that named nothing
  std::vector<AreaRange> Named;
  std::vector<AreaRange> Skipped;
};

struct CallerView {
  std::uint16_t SecurityLevel = 10;
  FlagSet RequiredFlags{0, 0, 0, 0};
  AreaChoice Areas;
};

}  // namespace parvel
