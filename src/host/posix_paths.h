// Small questions about host paths that several host files ask.
#pragma once

#include <string>

#include "host/errno_map.h"

namespace parvel {

// The directory part of a host path: "." for a bare name, "/" for "/x".
std::string DirectoryOf(const std::string& host_path);

// The path made absolute against the current directory, for the sysop's
// eyes ("./a" and "a" both become "/cwd/a"); as it is when that fails.
std::string AbsolutePath(const std::string& host_path);

// True when `host_path` names a directory (links followed).
bool IsDirectory(const std::string& host_path);

// The DOS error of a failed call on `host_path`, telling a missing file
// from a missing directory.
int DosErrorForPath(int errno_value, IoKind kind, const std::string& host_path);

}  // namespace parvel
