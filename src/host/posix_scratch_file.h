// Scratch files on the host: unnamed where the file system offers it
// (O_TMPFILE), elsewhere made under a random name that is removed at once.
#pragma once

#include <string>

#include "host/host.h"

namespace parvel {

// A scratch file in the host directory `directory`.
Opened<ScratchFile> CreatePosixScratchFile(const std::string& directory);
// A scratch file beside the final target of the output at `output_path`
// (links followed), made as the user whom that path belongs to; in
// `elsewhere` where the output is written in place or its directory
// cannot be reached.
Opened<ScratchFile> CreatePosixScratchFileBeside(const std::string& output_path,
                                                 const std::string& elsewhere);

}  // namespace parvel
