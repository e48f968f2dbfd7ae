// What the run takes from the BBS's own files: the home directory, CONFIG.RA,
// the file groups and the file areas the caller may see. Written only while
// the BBS is loaded (bbs_home.h, area_selection.h); read by all that follows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/records.h"

namespace parvel {

struct BbsData {
  std::string BbsDir;       // from RA, with a trailing "\"
  BbsConfigRecord BbsConfig;
  std::string FileBaseDir;  // from CONFIG.RA, with a trailing "\"
  std::vector<FileGroupRecord> GroupList;  // FGROUPS.RA in file order
  std::vector<AreaEntry> AreaList;         // the selected areas in FILES.RA order
  std::uint32_t AreaRecords = 0;           // the records of FILES.RA, selected or not
  // The path texts the BBS files were found at (".\FILES.RA").
  std::string ConfigPath;
  std::string GroupsPath;
  std::string AreasPath;
};

}  // namespace parvel
