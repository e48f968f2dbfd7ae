// The host of the program: POSIX files, the terminal or a pipe on standard
// output, the system clock and the locale.
#pragma once

#include <memory>

#include "host/console_encoder.h"
#include "host/host.h"

namespace parvel {

struct HostOptions {
  // Nothing on standard output, no beep, no pause; standard error as always.
  bool Quiet = false;
  // Colours on the terminal (--color).
  ColourChoice Colours = ColourChoice::Auto;
};

// Sets the locale from the environment and installs the break handlers.
std::unique_ptr<Host> MakePosixHost(const HostOptions& options);

}  // namespace parvel
