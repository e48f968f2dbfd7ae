// The README's move of a DOS board as the install tests run it: the
// sections and shell blocks of the README, and a fresh home to run them in.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace parvel::testing {

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The README's section under the heading "## `name`", up to the next one;
// empty when there is none.
inline std::string ReadmeSection(const std::string& name) {
  const std::string readme = ReadFileBytes(std::string(PARVEL_SOURCE_DIR) + "/README.md");
  const std::size_t start = readme.find("\n## " + name + "\n");
  if (start == std::string::npos) return {};
  return readme.substr(start, readme.find("\n## ", start + 1) - start);
}

// The shell blocks of a section in order, each as its lines without the
// indent of its fence (a block may stand in a list item).
inline std::vector<std::string> ShellBlocks(const std::string& section) {
  std::vector<std::string> blocks;
  std::string block;
  std::size_t indent = std::string::npos;
  for (const std::string& line : Lines(section)) {
    const std::size_t first = line.find_first_not_of(' ');
    const std::string bare = first == std::string::npos ? "" : line.substr(first);
    if (indent == std::string::npos) {
      if (bare == "```sh") indent = first;
      continue;
    }
    if (bare == "```" && first == indent) {
      blocks.push_back(block);
      block.clear();
      indent = std::string::npos;
      continue;
    }
    block += (line.size() > indent ? line.substr(indent) : "") + "\n";
  }
  return blocks;
}

// The README's move of a DOS board as one script: its shell blocks one after
// the other, but the copy from the DOS disk, which the board the writer
// makes stands in for.
struct MoveScript {
  std::string Script;
  int Run = 0;
  int Skipped = 0;
};

inline MoveScript ReadmeMoveScript() {
  MoveScript move;
  move.Script = "set -eu\n";
  for (const std::string& block : ShellBlocks(ReadmeSection("Moving a DOS BBS to Linux"))) {
    if (block.find("/mnt/dos") != std::string::npos) {
      ++move.Skipped;
    } else {
      move.Script += block;
      ++move.Run;
    }
  }
  return move;
}

// A fresh home for the README's shell blocks, with the built programs in
// ~/bin. When the tests run as root, the home belongs to nobody and its
// scripts run as nobody: a sysop's runs, which the modes of files bind.
class ReadmeHome {
 public:
  ReadmeHome() {
    namespace fs = std::filesystem;
    fs::create_directory(dir_ / "bin");
    fs::copy_file(PARVEL_BINARY, dir_ / "bin/parvel");
    fs::copy_file(MKBBS_BINARY, dir_ / "bin/mkbbs");
    if (geteuid() == 0 && chown(dir_.path().c_str(), kNobody, kNobody) != 0) {
      throw std::runtime_error("cannot give the home to nobody");
    }
  }
  ReadmeHome(const ReadmeHome&) = delete;
  ReadmeHome& operator=(const ReadmeHome&) = delete;
  // A directory that a script made unwritable must not keep its contents.
  ~ReadmeHome() {
    namespace fs = std::filesystem;
    std::error_code ignored;
    for (fs::recursive_directory_iterator
             it(dir_.path(), fs::directory_options::skip_permission_denied, ignored),
         end;
         it != end; it.increment(ignored)) {
      if (it->is_directory(ignored))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }

  const std::string& path() const { return dir_.path(); }
  std::string Read(const std::string& name) const { return dir_.Read(name); }

  // Runs `script` with bash in the home, in the C locale and without the
  // fatal stop's pause.
  ProcessResult Shell(const std::string& script) const {
    return RunProgramWithoutRoot("/bin/bash", {"-c", script},
                                 {{"HOME", path()},
                                  {"PATH", dir_ / "bin" + ":/usr/bin:/bin"},
                                  {"LC_ALL", "C"},
                                  {"PARVEL_TEST_PAUSE_MS", "0"}},
                                 path());
  }

 private:
  TempDir dir_;
};

}  // namespace parvel::testing
