// HTMLDIR on POSIX: the new site is a directory under a side name beside
// the path (the same parent, so the swap is one rename), its files written
// one after another, synced once at the end (syncfs where there is one,
// else each file), and put in place with renameat2(RENAME_EXCHANGE), or a
// rename where nothing was at the path. The earlier site stays whole under
// the side name until every output is in place, and is then removed
// through descriptors opened without following links.
#pragma once

#include <string>

#include "host/host.h"

namespace parvel {

Opened<SiteDirectory> CreatePosixSiteDirectory(const std::string& host_path);
SitePlace InspectPosixSitePlace(const std::string& host_path);
bool PosixDirectoryHolds(const FileIdentity& directory, const std::string& host_path);

}  // namespace parvel
