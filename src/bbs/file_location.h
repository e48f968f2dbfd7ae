// Finding a BBS file on a search list "NAME;DIR;DIR;..." and opening it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "host/host.h"

namespace parvel {

// Tries each directory of `list` in turn; on success `list` becomes the path
// of the file found and the result is true.
bool FindOnSearchList(Host& host, std::string& list);

// Looks for the BBS file `name` in the current directory, then in `bbs_dir`,
// and opens it with `record_size`. A file that is not found ends the run
// with the fatal stop "Cannot find NAME", one that cannot be opened with
// "Cannot access PATH".
std::unique_ptr<RecordFile> OpenBbsFile(Host& host, const std::string& bbs_dir,
                                        const std::string& name, std::size_t record_size);

}  // namespace parvel
