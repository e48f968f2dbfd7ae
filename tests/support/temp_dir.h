// Temporary directories for the tests that touch the disk, and whole-file
// helpers.
#pragma once

#include <string>
#include <vector>

namespace parvel::testing {

// A fresh directory below the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Files and directories below it, by relative name.
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  void MakeDirectory(const std::string& name) const;
  // The names in the directory in byte order, each followed by a space.
  std::string Listing() const;

 private:
  std::string path_;
};

std::string ReadFileBytes(const std::string& path);
// Writes the file, making the directories above it as needed.
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool PathExists(const std::string& path);
// The names in a directory, sorted.
std::vector<std::string> DirectoryEntries(const std::string& path);

// A device for a list to be written to, like /dev/full (`minor` 7) or
// /dev/null (3): the machine's own where the tests are not root, else one
// made in `directory`, so that a fault planted in the program, which might
// rename a temporary over a device, cannot replace the machine's. Where
// root cannot make one that opens (a file system mounted without devices),
// the machine's own.
std::string DeviceForLists(const std::string& directory, const char* name, unsigned minor);

}  // namespace parvel::testing
