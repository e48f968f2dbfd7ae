#include "mkbbs/file_placer.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "host/ascii_case.h"

namespace parvel::mkbbs {

namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = AsciiUpper(c);
  return text;
}

}  // namespace

FilePlacer::FilePlacer(std::string home, EnvironmentReader environment)
    : home_(std::move(home)), environment_(std::move(environment)) {}

bool FilePlacer::HostPath(const std::string& key, std::string* host_path,
                          std::string* error) const {
  const bool on_drive =
      key.size() >= 2 && key[1] == ':' && std::isalpha(static_cast<unsigned char>(key[0]));
  const bool absolute = !key.empty() && (key.front() == '\\' || key.front() == '/');
  if (!on_drive && !absolute) {
    std::string relative = key;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    *host_path = home_ + "/" + relative;
    return true;
  }
  MappedPath mapped = TranslateDosPath(key, environment_);
  if (mapped.Error != 0) {
    if (error) {
      const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
      *error = "cannot write " + key + ": its drive " + key.substr(0, 2) +
               " has no directory (set PARVEL_DRIVE_" + letter + ")";
    }
    return false;
  }
  *host_path = mapped.Path;
  return true;
}

bool FilePlacer::Place(const std::string& key, std::string* target, std::string* error) {
  std::string host_path;
  if (!HostPath(key, &host_path, error)) return false;
  // Every host path of a key has a directory part: the home, a drive's
  // directory or a path from the root.
  const std::size_t slash = host_path.rfind('/');
  const std::string name = host_path.substr(slash + 1);
  Directory* directory = DirectoryOf(slash == 0 ? "/" : host_path.substr(0, slash), error);
  if (directory == nullptr) return false;
  *target = directory->Path;
  if (target->back() != '/') target->push_back('/');
  target->append(EntryFor(*directory, name));
  return true;
}

FilePlacer::Directory* FilePlacer::DirectoryOf(const std::string& host_directory,
                                               std::string* error) {
  auto kept = directories_.find(host_directory);
  if (kept != directories_.end()) return &kept->second;
  Directory directory;
  directory.Path = PathMapper(environment_).ResolveCase(host_directory);
  std::error_code ec;
  std::filesystem::create_directories(directory.Path, ec);
  if (ec) {
    if (error) *error = "cannot make directory " + directory.Path + ": " + ec.message();
    return nullptr;
  }
  // A directory that cannot be read holds no name to reuse; the open of
  // the file reports what is wrong with it.
  if (DIR* dir = opendir(directory.Path.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string entry_name = entry->d_name;
      if (entry_name == "." || entry_name == "..") continue;
      directory.Entries.emplace_back(Upper(entry_name), entry_name);
    }
    closedir(dir);
  }
  std::sort(directory.Entries.begin(), directory.Entries.end());
  return &directories_.emplace(host_directory, std::move(directory)).first->second;
}

std::string FilePlacer::EntryFor(const Directory& directory, const std::string& name) {
  const std::string upper = Upper(name);
  auto first = std::lower_bound(directory.Entries.begin(), directory.Entries.end(),
                                std::make_pair(upper, std::string()));
  // The name as written where it exists, else the first in byte order that
  // matches it in another case, else the name as written for a new file.
  for (auto at = first; at != directory.Entries.end() && at->first == upper; ++at) {
    if (at->second == name) return name;
  }
  if (first != directory.Entries.end() && first->first == upper) return first->second;
  return name;
}

}  // namespace parvel::mkbbs
