/*
 * Turns a DOS path into a host path in two stages: drive and separators from the text and the
 * environment alone, then the letter case by looking at the disk, one component after another. Map
 * joins the two and leaves out the second when the drive has no value. Directory contents read on
 * the way stay in listings_ for later calls, so ResolveCase checks a path built from them and
 * resolves it afresh when it leads nowhere. Map and ResolveCase change listings_ without a lock,
 * so calls on one PathMapper must not overlap.
 */
#include "host/path_mapping.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <utility>

#include "host/ascii_case.h"
#include "host/dos_error.h"
#include "host/interrupted_calls.h"

namespace parvel {

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1000000000;
constexpr std::int64_t kWholeStampMargin = 2 * kNanosecondsPerSecond;
constexpr std::int64_t kFineStampMargin = kNanosecondsPerSecond / 20;

// Byte order of names with A-Z and a-z taken as the same letters.
int CompareFolded(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    // Compared as unsigned, so bytes above 0x7F sort after ASCII whether or not char is signed.
    const auto x = static_cast<unsigned char>(AsciiUpper(a[i]));
    const auto y = static_cast<unsigned char>(AsciiUpper(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // When one name begins the other, the shorter comes first: "AB" before "abc".
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool IsDriveLetter(char c) { return AsciiUpper(c) >= 'A' && AsciiUpper(c) <= 'Z'; }

void ModificationTime(const struct stat& info, std::int64_t* seconds, std::int64_t* nanoseconds) {
#if defined(__APPLE__)
  *seconds = info.st_mtimespec.tv_sec;
  *nanoseconds = info.st_mtimespec.tv_nsec;
#else
  *seconds = info.st_mtim.tv_sec;
  *nanoseconds = info.st_mtim.tv_nsec;
#endif
}

}  // namespace

MappedPath TranslateDosPath(std::string_view dos_path, const EnvironmentReader& environment) {
  if (std::size_t nul = dos_path.find('\0'); nul != std::string_view::npos) {
    dos_path = dos_path.substr(0, nul);
  }
  MappedPath mapped;
  if (dos_path.size() >= 2 && dos_path[1] == ':' && IsDriveLetter(dos_path[0])) {
    std::string variable = "PARVEL_DRIVE_";
    variable.push_back(AsciiUpper(dos_path[0]));
    std::string root = environment(variable);
    if (root.empty()) {
      mapped.Error = dos::kPathNotFound;
      return mapped;
    }
    std::string_view rest = dos_path.substr(2);
    mapped.Path = std::move(root);
    if (!rest.empty()) {
      // "C:\RA" and "C:RA" both name RA in the drive's root.
      if (rest.front() == '\\' || rest.front() == '/') rest.remove_prefix(1);
      // With the root "/srv/c" or "/srv/c/", "C:\RA" becomes "/srv/c/RA"; "C:" alone gives the
      // root as it stands.
      if (mapped.Path.back() != '/') mapped.Path.push_back('/');
      mapped.Path.append(rest);
    }
  } else {
    mapped.Path.assign(dos_path);
  }
  // Runs over the drive's root as well, so a value written with "\" is converted too.
  for (char& c : mapped.Path) {
    if (c == '\\') c = '/';
  }
  return mapped;
}

PathMapper::PathMapper(EnvironmentReader environment) : environment_(std::move(environment)) {}

MappedPath PathMapper::Map(std::string_view dos_path) {
  MappedPath mapped = TranslateDosPath(dos_path, environment_);
  if (mapped.Error == 0) mapped.Path = ResolveCase(mapped.Path);
  return mapped;
}

std::string PathMapper::ResolveCase(const std::string& host_path) {
  bool from_listing = false;
  std::string result = Resolve(host_path, true, &from_listing);
  if (!from_listing) return result;
  // Names were taken from kept listings: the path they make must still
  // lead to an entry, else the directories have changed since and are
  // read again.
  struct stat info;
  // lstat, not stat, so that a link whose target is gone still counts as an entry. An error other
  // than ENOENT does not show that a name is out of date, so the result stays.
  if (RetryInterrupted([&] { return lstat(result.c_str(), &info); }) == 0 || errno != ENOENT) {
    return result;
  }
  return Resolve(host_path, false, &from_listing);
}

// Builds the result from left to right, so each component is looked up in the directory already
// resolved before it. A name is sought in a kept listing first, then on disk as written, and last
// in a listing known to be current. Without `trust_listings` the kept ones are passed over and
// every listing needed is read again.
std::string PathMapper::Resolve(const std::string& host_path, bool trust_listings,
                                bool* from_listing) {
  *from_listing = false;
  std::string result;
  std::size_t start = 0;
  if (!host_path.empty() && host_path.front() == '/') {
    result.push_back('/');
    start = 1;
  }
  bool searching = true;
  bool took_kept_name = false;
  // The bound includes the size itself, so a path ending in "/" yields one last empty component
  // and keeps its slash.
  while (start <= host_path.size()) {
    std::size_t end = host_path.find('/', start);
    if (end == std::string::npos) end = host_path.size();
    std::string_view component(host_path.data() + start, end - start);
    const bool special = component.empty() || component == "." || component == "..";
    if (searching && !special) {
      // `result` still ends in its "/" here, and that text is the key in listings_: "/data/"
      // rather than "/data".
      const std::string directory = result.empty() ? std::string(".") : result;
      Lookup found;
      bool looked_up = false;
      auto kept = trust_listings ? listings_.find(directory) : listings_.end();
      if (kept != listings_.end()) {
        found = Find(kept->second, component);
        looked_up = found.Exact || !found.Found.empty();
        took_kept_name = took_kept_name || looked_up;
      }
      // Asking for the name as written comes before any reading, so a path already in the right
      // case costs one lstat a component and no listing.
      if (!looked_up && kept == listings_.end()) {
        std::string candidate = result;
        candidate.append(component);
        struct stat info;
        if (RetryInterrupted([&] { return lstat(candidate.c_str(), &info); }) == 0) {
          found.Exact = true;
          looked_up = true;
        } else if (errno != ENOENT) {
          // The open that follows reports the real failure.
          searching = false;
          looked_up = true;
          found.Exact = true;
        }
      }
      if (!looked_up) {
        // Not there as far as is known: the directory is read again unless
        // it is known not to have changed.
        const Listing* listing = CurrentListing(directory, !trust_listings);
        // An unreadable directory leaves `found` empty, and the name is then kept as written.
        if (listing != nullptr) found = Find(*listing, component);
      }
      if (found.Exact) {
        result.append(component);
      } else if (!found.Found.empty()) {
        result.append(found.Found);
      } else {
        // Nothing below a missing name can exist; the rest stays as written.
        searching = false;
        result.append(component);
      }
    } else {
      result.append(component);
    }
    if (end == host_path.size()) break;
    result.push_back('/');
    start = end + 1;
  }
  *from_listing = searching && took_kept_name;
  return result;
}

PathMapper::Listing* PathMapper::CurrentListing(const std::string& directory, bool read_again) {
  struct stat info;
  // stat follows links, so a link to a directory is listed like the directory itself. Anything
  // else loses its kept listing.
  if (RetryInterrupted([&] { return stat(directory.c_str(), &info); }) != 0 ||
      !S_ISDIR(info.st_mode)) {
    listings_.erase(directory);
    return nullptr;
  }
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
  ModificationTime(info, &seconds, &nanoseconds);
  // A directory met for the first time gets an empty entry with a reading time of 0, which no time
  // stamp from 1970 on can pass as current below.
  Listing& listing = listings_[directory];
  // A directory changed within a moment of its reading may have changed
  // again since without a new time stamp, so only an older listing is
  // trusted: older by two seconds where time stamps have whole seconds
  // (FAT has steps of two), by a twentieth of a second where they have
  // fractions of a second (the steps of those clocks are milliseconds).
  const std::int64_t modified = seconds * kNanosecondsPerSecond + nanoseconds;
  // A directory changed at 100 s, with no fraction, is trusted if it was read at 102 s but not at
  // 101.5 s; one changed at 100.5 s is trusted from 100.55 s.
  const std::int64_t margin = nanoseconds != 0 ? kFineStampMargin : kWholeStampMargin;
  const bool current = !read_again &&
                       listing.Device == static_cast<std::uint64_t>(info.st_dev) &&
                       listing.Inode == static_cast<std::uint64_t>(info.st_ino) &&
                       listing.ModifiedSeconds == seconds &&
                       listing.ModifiedNanoseconds == nanoseconds &&
                       modified + margin <= listing.ReadAtNanoseconds;
  if (current) return &listing;
  // Clears the old names, since the loop below only adds to them.
  listing = Listing{};
  listing.Device = static_cast<std::uint64_t>(info.st_dev);
  listing.Inode = static_cast<std::uint64_t>(info.st_ino);
  listing.ModifiedSeconds = seconds;
  listing.ModifiedNanoseconds = nanoseconds;
  timespec now{};
  // Stamp and clock are both taken before the entries are read, so a change during the reading
  // falls after them. The wall clock is used because it is compared with file times.
  clock_gettime(CLOCK_REALTIME, &now);
  listing.ReadAtNanoseconds = static_cast<std::int64_t>(now.tv_sec) * kNanosecondsPerSecond +
                              static_cast<std::int64_t>(now.tv_nsec);
  ++directory_reads_;
  DIR* dir = nullptr;
  do {
    dir = opendir(directory.c_str());
  } while (dir == nullptr && errno == EINTR);
  if (dir == nullptr) {
    listings_.erase(directory);
    return nullptr;
  }
  while (const dirent* entry = readdir(dir)) {
    std::string_view entry_name(entry->d_name);
    if (entry_name == "." || entry_name == "..") continue;
    listing.Names.emplace_back(entry_name);
  }
  closedir(dir);
  std::sort(listing.Names.begin(), listing.Names.end(),
            [](const std::string& a, const std::string& b) {
              // Names equal but for case are put in byte order, "RA" before "Ra" before "ra",
              // which Find needs to return the first match.
              const int order = CompareFolded(a, b);
              return order != 0 ? order < 0 : a < b;
            });
  return &listing;
}

PathMapper::Lookup PathMapper::Find(const Listing& listing, std::string_view name) {
  // Must use the same comparison as the sort. It lands on the first of the names equal but for
  // case, which stand side by side.
  auto first = std::lower_bound(
      listing.Names.begin(), listing.Names.end(), name,
      [](const std::string& entry, std::string_view wanted) { return CompareFolded(entry, wanted) < 0; });
  Lookup lookup;
  // The whole run is searched for the exact spelling before another case is accepted: among "RA"
  // and "Ra", the name "Ra" is Exact, while "ra" gives "RA".
  for (auto at = first; at != listing.Names.end() && CompareFolded(*at, name) == 0; ++at) {
    if (*at == name) {
      lookup.Exact = true;
      return lookup;
    }
  }
  if (first != listing.Names.end() && CompareFolded(*first, name) == 0) lookup.Found = *first;
  return lookup;
}

}  // namespace parvel
