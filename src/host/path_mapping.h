// DOS path texts onto host paths. Inside the program every path stays the
// DOS text it was built as; only the host turns it into a path of its own
// file system, at the moment it hands the path to the OS:
//   - a leading drive "C:" (any letter, either case) becomes the value of
//     PARVEL_DRIVE_<LETTER>; a drive without a value cannot be reached (3);
//   - every "\" becomes "/";
//   - a component that does not exist as written is looked up without
//     regard to the case of A-Z/a-z, the first match in byte order winning.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace parvel {

using EnvironmentReader = std::function<std::string(std::string_view name)>;

struct MappedPath {
  std::string Path;  // the host path; empty when `Error` is set
  int Error = 0;     // a DOS error number, 3 for a drive without a value
};

// The drive and separator rules alone, without looking at the disk. A byte
// 0 ends the text, as it ends every path handed to DOS.
MappedPath TranslateDosPath(std::string_view dos_path, const EnvironmentReader& environment);

class PathMapper {
 public:
  explicit PathMapper(EnvironmentReader environment);

  // The host path for a DOS text, with the letter case found on disk. The
  // same mapping serves a file about to be created: a name that exists in
  // another case is reused, otherwise it keeps the case it is written in.
  MappedPath Map(std::string_view dos_path);

  // The case lookup alone, on a host path.
  std::string ResolveCase(const std::string& host_path);

 private:
  struct Listing {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t ModifiedSeconds = 0;
    std::int64_t ModifiedNanoseconds = 0;
    std::int64_t ReadAtSeconds = 0;  // wall clock when the entries were read
    // Folded name -> the first entry in byte order that folds to it.
    std::unordered_map<std::string, std::string> Entries;
  };

  // The entry of `directory` that matches `name` without regard to case;
  // empty when there is none.
  std::string FindIgnoringCase(const std::string& directory, std::string_view name);

  EnvironmentReader environment_;
  // Listings of the directories searched so far, kept while the directory is
  // unchanged: a file base with thousands of areas in the wrong case would
  // otherwise read its directories once per area.
  std::unordered_map<std::string, Listing> listings_;
};

}  // namespace parvel
