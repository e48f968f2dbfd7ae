// The area templates of a run. Each is looked up once, when an area first
// needs it, and then read again from its start for every area: a file base
// of 65,000 areas would otherwise look for each of them twice an area.
#pragma once

#include <memory>
#include <string_view>

#include "core/text_file.h"

namespace parvel {

struct HeldTemplate {
  std::string_view Name;
  bool LookedUp = false;
  std::unique_ptr<TextFile> File;  // null when it was passed over
};

struct AreaTemplates {
  HeldTemplate Header{"AHEADER.TXT", false, nullptr};
  HeldTemplate Footer{"AFOOTER.TXT", false, nullptr};
};

}  // namespace parvel
