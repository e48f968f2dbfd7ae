// The program's options, in the usual GNU and POSIX forms: short options
// may be grouped ("-qC DIR"), long ones are matched whole, "--" ends them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/console_encoder.h"

namespace parvel {

// How long a run waits for another run that holds its outputs, unless
// --wait says otherwise.
inline constexpr unsigned kDefaultWaitSeconds = 600;

struct RunOptions {
  bool Help = false;
  bool Version = false;
  bool Quiet = false;
  bool Check = false;
  bool Strict = false;
  // --diff: what the next run would change; nothing is written.
  bool Diff = false;
  // --wait=SECONDS; --no-wait is 0.
  unsigned WaitSeconds = kDefaultWaitSeconds;
  // The directories to enter before the run, in order (as make and git do).
  std::vector<std::string> Directories;
  // --color=auto|always|never; --color alone is always, as in GNU tools.
  ColourChoice Colours = ColourChoice::Auto;
  // -s FILE, --settings=FILE: the settings files in place of PARVEL.CFG,
  // one caller's view each, in the order given.
  std::vector<std::string> SettingsFiles;
};

struct ParsedOptions {
  RunOptions Options;
  // The usage error ("unknown option '--x'"); empty when every argument
  // was understood.
  std::string Error;
};

ParsedOptions ParseOptions(const std::vector<std::string_view>& arguments);

}  // namespace parvel
