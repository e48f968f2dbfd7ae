// The BBS home directory and its configuration, CONFIG.RA.
#pragma once

#include <string>

#include "bbs/bbs_data.h"
#include "host/host.h"

namespace parvel {

// BbsDir from the environment variable RA, with a trailing "\".
void TakeBbsDir(Host& host, BbsData& bbs);
// Finds and reads CONFIG.RA; FileBaseDir from it, with a trailing "\".
void ReadBbsConfig(Host& host, BbsData& bbs);

// The directory of the file base's header files: FileBaseDir and "HDR\".
std::string HeaderDirectory(const BbsData& bbs);

// Ends the run with the fatal stop "Cannot find <directory>" when areas are
// selected but the header directory does not exist: a file base that is not
// where CONFIG.RA says must not turn into empty lists.
void RequireFileBase(Host& host, const BbsData& bbs);

}  // namespace parvel
