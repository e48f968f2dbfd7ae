#include "host/path_mapping.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <utility>

#include "host/ascii_case.h"
#include "host/dos_error.h"
#include "host/interrupted_calls.h"

namespace parvel {

namespace {

std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = AsciiUpper(c);
  return folded;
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
      if (mapped.Path.back() != '/') mapped.Path.push_back('/');
      mapped.Path.append(rest);
    }
  } else {
    mapped.Path.assign(dos_path);
  }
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
  std::string result;
  std::size_t start = 0;
  if (!host_path.empty() && host_path.front() == '/') {
    result.push_back('/');
    start = 1;
  }
  bool searching = true;
  while (start <= host_path.size()) {
    std::size_t end = host_path.find('/', start);
    if (end == std::string::npos) end = host_path.size();
    std::string_view component(host_path.data() + start, end - start);
    const bool special = component.empty() || component == "." || component == "..";
    if (searching && !special) {
      std::string candidate = result;
      candidate.append(component);
      struct stat info;
      if (RetryInterrupted([&] { return lstat(candidate.c_str(), &info); }) == 0) {
        result = std::move(candidate);
      } else if (errno == ENOENT) {
        std::string found = FindIgnoringCase(result.empty() ? "." : result, component);
        if (found.empty()) {
          // Nothing below a missing name can exist; the rest stays as written.
          searching = false;
          result.append(component);
        } else {
          result.append(found);
        }
      } else {
        // The open that follows reports the real failure.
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
  return result;
}

std::string PathMapper::FindIgnoringCase(const std::string& directory, std::string_view name) {
  struct stat info;
  if (RetryInterrupted([&] { return stat(directory.c_str(), &info); }) != 0 ||
      !S_ISDIR(info.st_mode)) {
    return {};
  }
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
  ModificationTime(info, &seconds, &nanoseconds);
  Listing& listing = listings_[directory];
  // A directory changed within a moment of its reading may have changed
  // again since without a new time stamp (coarse clocks of some file
  // systems), so only an older listing is trusted.
  const bool current = listing.Device == static_cast<std::uint64_t>(info.st_dev) &&
                       listing.Inode == static_cast<std::uint64_t>(info.st_ino) &&
                       listing.ModifiedSeconds == seconds &&
                       listing.ModifiedNanoseconds == nanoseconds &&
                       seconds + 2 <= listing.ReadAtSeconds;
  if (!current) {
    listing = Listing{};
    listing.Device = static_cast<std::uint64_t>(info.st_dev);
    listing.Inode = static_cast<std::uint64_t>(info.st_ino);
    listing.ModifiedSeconds = seconds;
    listing.ModifiedNanoseconds = nanoseconds;
    listing.ReadAtSeconds = static_cast<std::int64_t>(std::time(nullptr));
    DIR* dir = nullptr;
    do {
      dir = opendir(directory.c_str());
    } while (dir == nullptr && errno == EINTR);
    if (dir == nullptr) {
      listings_.erase(directory);
      return {};
    }
    while (const dirent* entry = readdir(dir)) {
      std::string_view entry_name(entry->d_name);
      if (entry_name == "." || entry_name == "..") continue;
      auto [slot, inserted] = listing.Entries.try_emplace(Folded(entry_name), entry_name);
      if (!inserted && entry_name < std::string_view(slot->second)) slot->second = entry_name;
    }
    closedir(dir);
  }
  auto found = listing.Entries.find(Folded(name));
  return found == listing.Entries.end() ? std::string() : found->second;
}

}  // namespace parvel
