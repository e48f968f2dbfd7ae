// The host of the program: POSIX files, the terminal or a pipe on standard
// output, the system clock and the locale.
#pragma once

#include <memory>

#include "host/host.h"

namespace parvel {

// Sets the locale from the environment and installs the break handlers.
std::unique_ptr<Host> MakePosixHost();

}  // namespace parvel
