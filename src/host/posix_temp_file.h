// The one maker of the run's own files beside its outputs: unnamed where
// the file system offers it (O_TMPFILE), so that not even a killed run
// leaves one behind, and under a side name where it does not.
#pragma once

#include <string>
#include <string_view>

#include "host/owned_fd.h"

namespace parvel {

struct TemporaryFile {
  OwnedFd Fd;
  std::string Name;  // its name in the directory; empty while it has none
};

// What the file is for: a list must get a name at its commit, which an
// unnamed file can only get through /proc/self/fd; a scratch file never
// needs one, and a named one loses its name at once.
enum class TemporaryUse { Output, Scratch };

// Makes a file, 0600, in the directory open at `directory_fd`, open for
// `access` (O_WRONLY or O_RDWR). Returns 0 or the errno that failed.
int MakeTemporaryFile(int directory_fd, std::string_view base, int access, TemporaryUse use,
                      TemporaryFile* made);

// Gives the unnamed file `file` a side name in its directory, now that it
// is whole (linkat never replaces a name, so a clash tries another).
// Returns 0 or the errno that failed.
int NameTemporaryFile(int directory_fd, std::string_view base, TemporaryFile* file);

// Gives the file at `from` (relative to `from_directory`, links followed
// with AT_SYMLINK_FOLLOW in `flags`) a second name ".<base>-<tag>XXXXXX"
// in the directory open at `directory_fd`, in `*name`. Returns 0 or the
// errno that failed.
int LinkUnderSideName(int from_directory, const char* from, int flags, int directory_fd,
                      std::string_view base, std::string_view tag, std::string* name);

// Renames the entry `from` of the directory open at `directory_fd` to a
// side name ".<base>-<tag>XXXXXX" there, which it never replaces, in
// `*name`. Returns 0 or the errno that failed.
int RenameUnderSideName(int directory_fd, const char* from, std::string_view base,
                        std::string_view tag, std::string* name);

// A name beside an output for a file of the run's own: ".<base>-<tag>"
// and six random letters (an output name too long to fit stands as
// "list").
std::string SideName(std::string_view base, std::string_view tag);

// True when `name` is a side name that a run gives beside the output
// `base`: of its temporary file (no tag) or of an earlier file kept
// ("old-"), six letters of SideName's own. A run killed in its commit
// may leave such a name.
bool IsSideNameOf(std::string_view name, std::string_view base);

}  // namespace parvel
