// The sysop's words for what went wrong with a file, for standard error and
// the check, and the one rule for a file that a run may pass over.
#pragma once

#include <string>
#include <string_view>

#include "core/notice.h"
#include "host/host.h"

namespace parvel {

// The failure `failure` of the file `dos_path`, as a notice of that file:
// "<what> (<host path>): <reason>".
Notice FailureNotice(const HostFailure& failure, std::string_view dos_path, std::string_view what);

// What a run does with a file it may do without (a header, description or
// template file) that it could not open. A file that is not there is
// passed over in silence; one that may not be read (a denied permission,
// a directory or device where the file is expected) is passed over with a
// warning, "<dos_path>: cannot be read (<host path>): <reason>;
// <consequence>"; any other failure (a resource running short, a broken
// disk) ends the run with its run-time error at `location`, the earlier
// outputs kept: a run must not publish lists with areas missing.
void PassOverUnopened(Host& host, int error, const HostFailure& failure, std::string_view dos_path,
                      std::string_view consequence, std::string_view location);

}  // namespace parvel
