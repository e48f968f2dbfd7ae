// A host path walked one component at a time, each directory opened
// relative to the one before and links followed by their text, so that
// what the path leads to is held by a descriptor and cannot be swapped
// behind the run's back.
//
// A run as root judges every component as it goes, the directory it starts
// in too ("/" for an absolute path, the current directory for a relative
// one). Where a user other than root could change what follows (a
// directory that user owns, a directory of root's that its group or anyone
// may write without the sticky bit, a link that root does not own, an
// entry of that user's in a sticky directory that others may write), the
// rest of the path is handed to that user: from there on every step is
// made with that user's identity (file_system_user.h), and so is
// everything done with what the walk found. Once handed, the path stays
// handed. A run that is not root is only itself and judges nothing.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/file_system_user.h"
#include "host/owned_fd.h"

namespace parvel {

struct WalkedPath {
  int Error = 0;              // the errno of the step that failed; 0 when walked
  std::string FailedPath;     // the path of that step, for the sysop
  OwnedFd Directory;          // the directory that holds the final name, opened by the walk
  // Or, where the final name lies in a directory WalkedDirectories keeps,
  // that directory: open as long as it is kept, and not the walk's to close.
  int KeptDirectory = -1;
  std::string DirectoryPath;  // its host path, for the sysop ("." for the current one)
  std::string Name;           // the final name, no link ("." where the path ends in "/")
  bool Exists = false;        // the final name is there
  struct stat Info {};        // what it is, when it exists
  FileSystemUser User;        // whom the rest of the path belongs to

  // The host path of the final name, links followed.
  std::string Path() const;
  // The descriptor of the directory that holds the final name.
  int DirectoryFd() const { return Directory ? Directory.get() : KeptDirectory; }
};

// Walks `host_path` to its final name, following every link on the way
// and at the end. A final name that is not there is no failure (Exists is
// false); a directory on the way that is not there, or a step the acting
// user may not take, is (Error).
WalkedPath WalkPath(const std::string& host_path);

// The directories a run has walked, kept open and judged as they were
// when first walked: the files of one directory (the header files of a
// file base, thousands of them, and the templates beside the settings)
// then cost one walk of that directory, as if it had been opened once for
// the whole run. A directory swapped for another since is not followed.
class WalkedDirectories {
 public:
  WalkedDirectories();

  // WalkPath through the directories kept: a path whose directory part was
  // walked before is walked on from there; any other is walked whole, and
  // its directory kept. What is walked holds the kept directory only until
  // the next call.
  WalkedPath Walk(const std::string& host_path);

  // Opens the final name of `host_path` straight from its kept directory,
  // with `flags`, O_NOFOLLOW and O_CLOEXEC, as the user whom the directory
  // was handed to, where the walk would judge nothing: the name is plain,
  // it is no link, and the directory is none where root judges each entry
  // (a sticky one that others may write). Returns 0, or the errno of the
  // open (ENOENT: the name is not there), or -1 where the path is to be
  // walked instead. `*user` is whom the path belongs to.
  int OpenPlainName(const std::string& host_path, int flags, OwnedFd* fd, FileSystemUser* user);

 private:
  struct Kept {
    std::string Text;  // the directory part of the path, as written
    WalkedPath Directory;
    std::uint64_t LastUse = 0;
  };
  // The kept directory of `host_path`, walked now if it was not; null where the path does not end
  // in a plain name, or its directory cannot be walked. `*name` is the final name.
  Kept* KeptDirectoryOf(const std::string& host_path, std::string_view* name);
  std::vector<Kept> kept_;
  std::uint64_t uses_ = 0;
  // Whether the run is root, asked once: the run never changes its user.
  const bool judging_;
};

// Opens `name` in the directory `walked` ended in, as the user whom the
// path belongs to, with `flags` and O_CLOEXEC. Returns 0 or the errno.
int OpenInWalkedDirectory(const WalkedPath& walked, const std::string& name, int flags,
                          OwnedFd* fd);

}  // namespace parvel
