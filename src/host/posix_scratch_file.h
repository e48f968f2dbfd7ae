// Scratch files on the host: unnamed where the file system offers it
// (O_TMPFILE), elsewhere made under a random name that is removed at once.
#pragma once

#include <string>

#include "host/host.h"

namespace parvel {

// A scratch file in the host directory `directory`.
Opened<ScratchFile> CreatePosixScratchFile(const std::string& directory);

}  // namespace parvel
