// Finding a BBS file on a search list "NAME;DIR;DIR;..." and opening it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/notice.h"
#include "host/host.h"

namespace parvel {

// Tries each directory of `list` in turn; on success `list` becomes the path
// of the file found and the result is true. Each path tried is added to
// `tried` when it is given.
bool FindOnSearchList(Host& host, std::string& list, std::vector<std::string>* tried = nullptr);

// The sysop's words for a file that was not found: every host path tried,
// and how RA and the drive variables of those paths were read.
Notice NotFoundNotice(Host& host, std::string_view name, const std::vector<std::string>& tried);

// Looks for the BBS file `name` in the current directory, then in `bbs_dir`,
// and opens it with `record_size`. A file that is not found ends the run
// with the fatal stop "Cannot find NAME", one that cannot be opened with
// "Cannot access PATH".
// `found_path` receives the path text of the file found.
std::unique_ptr<RecordFile> OpenBbsFile(Host& host, const std::string& bbs_dir,
                                        const std::string& name, std::size_t record_size,
                                        std::string& found_path);

}  // namespace parvel
