/*
 * Gives a test a directory of its own and reads, writes and lists files by whole contents. The
 * TempDir members turn a relative name into a path below the directory and leave the work to the
 * free functions, which take any path. DeviceForLists stands apart and makes a device node when
 * the tests run as root.
 */
#include "support/temp_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace parvel::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "parvel-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so the pattern holds the real name only after this
  // call.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Directories made unreadable by a test must not keep their contents.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool PathExists(const std::string& path) {
  std::error_code ignored;
  // symlink_status does not follow links, so a link whose target is gone still counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

std::vector<std::string> DirectoryEntries(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  WriteFileBytes(*this / name, bytes);
}

std::string TempDir::Read(const std::string& name) const { return ReadFileBytes(*this / name); }

void TempDir::MakeDirectory(const std::string& name) const { mkdir((*this / name).c_str(), 0777); }

std::string TempDir::Listing() const {
  std::string names;
  for (const std::string& name : DirectoryEntries(path_)) names += name + " ";
  return names;
}

std::string DeviceForLists(const std::string& directory, const char* name, unsigned minor) {
  const std::string machines = std::string("/dev/") + name;
  if (geteuid() != 0) return machines;
  const std::string path = directory + "/" + name;
  if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0) return machines;
  // A node can be made and still refuse to open, as on a mount without devices, so it is tried
  // once before its path is handed out.
  const int fd = open(path.c_str(), O_WRONLY);
  if (fd < 0) return machines;
  close(fd);
  return path;
}

}  // namespace parvel::testing
