// Finding a BBS file on a search list "NAME;DIR;DIR;...".
#pragma once

#include <string>

#include "host/host.h"

namespace parvel {

// Tries each directory of `list` in turn; on success `list` becomes the path
// of the file found and the result is true.
bool FindOnSearchList(Host& host, std::string& list);

}  // namespace parvel
