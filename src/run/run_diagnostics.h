// The sysop's words for a run-time error, for standard error.
#pragma once

#include <string>
#include <string_view>

#include "host/host.h"

namespace parvel {

// "<what failed>: <host path>: <reason> (runtime error NNN at LOCATION)",
// from the operation's location and the host's last failure.
std::string RunTimeErrorDiagnostic(int number, std::string_view location,
                                   const HostFailure& failure);

}  // namespace parvel
