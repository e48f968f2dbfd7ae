// What PARVEL.CFG decides: where the lists go, their captions, whose view of
// the BBS they show and how they show it. Written only while the settings
// file is read; everything after reads it.
#pragma once

#include <cstdint>
#include <string>

#include "core/caller_view.h"
#include "settings/ignore_list.h"

namespace parvel {

struct ListSettings {
  std::string AllFilesPath = "ALLFILES.LST";
  std::string NewFilesPath = "NEWFILES.LST";
  std::string ListText;
  std::string NewText;
  CallerView Caller;
  std::uint16_t DaysBack = 14;
  bool ShowUploader = true;
  IgnoreNameList IgnoreList;
};

}  // namespace parvel
