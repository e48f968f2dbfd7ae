// The sysop's words for what went wrong with a file, for standard error and
// the check.
#pragma once

#include <string>
#include <string_view>

#include "core/notice.h"
#include "host/host.h"

namespace parvel {

// The host's last failure on the file `dos_path`, as a notice of that file:
// "<what> (<host path>): <reason>".
Notice FailureNotice(Host& host, std::string_view dos_path, std::string_view what);

// True for the open errors of a file that is not there (2, 3); any other
// failure is of a file that exists but cannot be read.
bool IsMissingFileError(int error);

// Warns of a file that exists but cannot be read (an open that failed with
// another error than a missing file's), with what the run does instead:
// "<dos_path>: cannot be read (<host path>): <reason>; <consequence>".
void WarnUnreadable(Host& host, int error, std::string_view dos_path,
                    std::string_view consequence);

}  // namespace parvel
