// Running the built program on BBSes in temporary directories.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/temp_dir.h"

namespace parvel::testing {

// The console bytes of a run up to the BBS search in the C locale: two empty
// lines, the banner as ASCII, one empty line.
inline std::string BannerOutputAscii() {
  return "\n\n"
         " +-------------------------------------+\n"
         " | Parvel, v0.1s                       |\n"
         " | Lists every file area a caller sees |\n"
         " | and the files that arrived recently |\n"
         " +-------------------------------------+\n"
         "\n";
}

// Writes the sample BBS of examples/sample-bbs into `directory`: its
// settings and templates, and the BBS files the writer makes of its
// description.
inline void WriteSampleBbs(const std::string& directory) {
  std::filesystem::copy(std::string(PARVEL_SOURCE_DIR) + "/examples/sample-bbs", directory,
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::overwrite_existing);
  ProcessResult made = RunProgram(MKBBS_BINARY, {directory + "/sample.bbs", directory}, {}, directory);
  if (made.ExitCode != 0) throw std::runtime_error("mkbbs: " + made.Error);
}

// Runs parvel in `directory` without a terminal, in the C locale and without
// the fatal stop's pause unless `environment` says otherwise.
inline ProcessResult RunParvelIn(const std::string& directory,
                                 std::map<std::string, std::string> environment = {},
                                 const std::vector<std::string>& arguments = {}) {
  environment.emplace("LC_ALL", "C");
  environment.emplace("PARVEL_TEST_PAUSE_MS", "0");
  return RunProgram(PARVEL_BINARY, arguments, environment, directory);
}

// The names in `directory` that begin with "." and so stand for a file the
// program made beside a list (a temporary, an earlier list's second name):
// none should be left after a run.
inline std::vector<std::string> Temporaries(const std::string& directory) {
  std::vector<std::string> found;
  for (const std::string& name : DirectoryEntries(directory)) {
    if (name.size() > 1 && name[0] == '.') found.push_back(name);
  }
  return found;
}

// Every regular file below `root`, by relative name, with its bytes; a
// link is not followed.
inline std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_regular_file() && !entry.is_symlink()) {
      files[std::filesystem::relative(entry.path(), root).string()] =
          ReadFileBytes(entry.path().string());
    }
  }
  return files;
}

// A program found on PATH; empty when there is none.
inline std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream directories(path == nullptr ? "" : path);
  for (std::string directory; std::getline(directories, directory, ':');) {
    std::string candidate = directory + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

}  // namespace parvel::testing
