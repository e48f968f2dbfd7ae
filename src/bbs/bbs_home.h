// The BBS home directory and its configuration, CONFIG.RA.
#pragma once

#include "bbs/bbs_data.h"
#include "host/host.h"

namespace parvel {

// BbsDir from the environment variable RA, with a trailing "\".
void TakeBbsDir(Host& host, BbsData& bbs);
// Finds and reads CONFIG.RA; FileBaseDir from it, with a trailing "\".
void ReadBbsConfig(Host& host, BbsData& bbs);

}  // namespace parvel
