// Where each file of a BBS is written: where the lister will look for it.
// A drive ("C:\RA\...") stands for the directory in PARVEL_DRIVE_<LETTER>, a
// path that starts with "\" or "/" is a path of the host, and any other
// path lies below the BBS home. "\" becomes "/", and a directory or file
// that exists in another letter case is used as it is.
//
// A base of 65,000 areas puts 65,000 files in one directory: looking each
// one up there anew would read the directory once a file, so a placer
// looks at each directory once and keeps what it found.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/path_mapping.h"

namespace parvel::mkbbs {

class FilePlacer {
 public:
  FilePlacer(std::string home, EnvironmentReader environment);

  // The host path of DOS path `key` as written, without looking at the
  // disk; false with `*error` for a drive without a directory.
  bool HostPath(const std::string& key, std::string* host_path, std::string* error) const;

  // The path to write `key`'s file to, its directories made; false with
  // `*error` for a drive without a directory or a directory that cannot be
  // made.
  bool Place(const std::string& key, std::string* target, std::string* error);

 private:
  // A directory of the host as first seen: its path with the letter case
  // found on disk, and the entries it held then, as (upper-cased name,
  // name) in order. The writer's own names never meet in another case, so
  // what it adds later changes no lookup.
  struct Directory {
    std::string Path;
    std::vector<std::pair<std::string, std::string>> Entries;
  };

  Directory* DirectoryOf(const std::string& host_directory, std::string* error);
  static std::string EntryFor(const Directory& directory, const std::string& name);

  std::string home_;
  EnvironmentReader environment_;
  std::unordered_map<std::string, Directory> directories_;  // by the host path as written
};

}  // namespace parvel::mkbbs
