// A fresh directory under the system's temporary directory, removed with
// everything in it when the test ends.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <string>
#include <vector>

namespace parvel::testing {

// Makes its directory on construction and keeps the path in path_, on which the other members
// build: operator/ joins a name to it, and Write, Read and MakeDirectory go through that join.
// These three report no failure, so a test learns of one from what it reads back or lists.
class TempDir {
 public:
  TempDir() {
    // mkdtemp fills in the X's in place, so it needs a writable string; path_ stays empty if it
    // fails.
    std::string pattern = (std::filesystem::temp_directory_path() / "parvel-host-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    // With an error code, remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the same directory a second time, perhaps while the other is still in use.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(*this / name, std::ios::binary);
    out << bytes;
  }
  // A file that cannot be opened reads as "", just like an empty one.
  std::string Read(const std::string& name) const {
    std::ifstream in(*this / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void MakeDirectory(const std::string& name) const { mkdir((*this / name).c_str(), 0777); }
  // The names in the directory, in byte order.
  std::string Listing() const {
    // Each name is followed by a space, the last too: one file gives "PAGE.HTM ", an empty
    // directory "".
    std::string names;
    std::vector<std::string> sorted;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      sorted.push_back(entry.path().filename().string());
    }
    std::sort(sorted.begin(), sorted.end());
    for (const auto& name : sorted) names += name + " ";
    return names;
  }

 private:
  std::string path_;
};

}  // namespace parvel::testing
