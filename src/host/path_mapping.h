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

  // The drive and separator rules alone (TranslateDosPath).
  MappedPath Translate(std::string_view dos_path) const {
    return TranslateDosPath(dos_path, environment_);
  }

  // The case lookup alone, on a host path.
  std::string ResolveCase(const std::string& host_path);

  // How many times a directory has been read, for the tests of the lookup's cost.
  std::size_t DirectoryReads() const { return directory_reads_; }

 private:
  struct Listing {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t ModifiedSeconds = 0;
    std::int64_t ModifiedNanoseconds = 0;
    std::int64_t ReadAtNanoseconds = 0;  // wall clock when the entries were read
    // Every entry, ordered by its name without regard to case, the entries
    // that are equal so in byte order.
    std::vector<std::string> Names;
  };

  // What a listing says of a name: it is there as written, or another
  // entry matches it without regard to case, or neither.
  struct Lookup {
    bool Exact = false;
    std::string Found;  // the first match in byte order, when not Exact
  };

  std::string Resolve(const std::string& host_path, bool trust_listings, bool* from_listing);
  // The listing of `directory`, read now unless the one kept is known to
  // be current; null when the directory cannot be read.
  // `read_again` reads it in any case.
  Listing* CurrentListing(const std::string& directory, bool read_again);
  static Lookup Find(const Listing& listing, std::string_view name);

  EnvironmentReader environment_;
  // Listings of the directories searched so far. A name found in one is
  // taken without looking at the disk again (the path that results is
  // checked once, whole); a name not found in one is looked for again
  // unless the directory is known not to have changed. A file base with
  // thousands of areas in the wrong case, or one directory of 50,000
  // entries, then costs one reading of each directory.
  std::unordered_map<std::string, Listing> listings_;
  std::size_t directory_reads_ = 0;
};

}  // namespace parvel
