// Runs a program for end-to-end tests and temporary directories to run it in.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace parvel::testing {

struct ProcessResult {
  int exit_code = -1;
  std::string output;  // standard output and standard error
};

// Runs `program` with `arguments` in `directory`, with exactly `environment`
// (PATH is added when missing), standard input from /dev/null.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment,
                         const std::string& directory);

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

 private:
  std::string path_;
};

// Whole-file helpers.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool PathExists(const std::string& path);
// The names in a directory, sorted.
std::vector<std::string> DirectoryEntries(const std::string& path);

}  // namespace parvel::testing
