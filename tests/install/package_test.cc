// What the package tells a sysop holds for what it installs: its README
// names only installed files, by the paths they got, and its samples run
// as written there; --help and the manual page end with where to report
// problems.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "install/readme_board.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace parvel::testing {
namespace {

// Places of the sysop's own that the README may name: where the units are
// copied to, and the board of its examples.
const char* const kSysopPlaces[] = {"/etc/", "/srv/"};

// An install of the release build below a fresh prefix, and its README.
class InstalledPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    const ProcessResult install = RunProgram(
        PARVEL_CMAKE, {"--install", PARVEL_BUILD_DIR, "--prefix", prefix.path()}, {}, "/");
    ASSERT_EQ(install.ExitCode, 0) << install.Output << install.Error;
    readme = ReadFileBytes(prefix / "share/doc/parvel/README.md");
    ASSERT_FALSE(readme.empty());
  }

  TempDir prefix;
  std::string readme;
};

// The words of the README that a reader takes as paths: those with a "/" in
// its code spans and shell blocks, the value after a "=" taken alone, and
// without the marks that close a sentence or a bracket.
std::vector<std::string> NamedPaths(const std::string& text) {
  std::string code;
  bool in_block = false;
  for (const std::string& line : Lines(text)) {
    if (line.rfind("```", 0) == 0) {
      in_block = !in_block;
    } else if (in_block) {
      code += line + "\n";
    } else {
      for (std::size_t open = line.find('`'); open != std::string::npos;) {
        const std::size_t close = line.find('`', open + 1);
        if (close == std::string::npos) break;
        code += line.substr(open + 1, close - open - 1) + "\n";
        open = line.find('`', close + 1);
      }
    }
  }
  // A span split over two lines of the README is read by its two halves,
  // neither of which is a whole path: the README keeps each path on a line.
  std::vector<std::string> paths;
  const std::regex word("[^ \n'\"()]+");
  for (std::sregex_iterator it(code.begin(), code.end(), word), end; it != end; ++it) {
    std::string path = it->str();
    path = path.substr(path.rfind('=') == std::string::npos ? 0 : path.rfind('=') + 1);
    while (!path.empty() && std::string(",.;:").find(path.back()) != std::string::npos)
      path.pop_back();
    if (path.find('/') != std::string::npos) paths.push_back(path);
  }
  return paths;
}

TEST_F(InstalledPackage, ReadmeNamesOnlyInstalledFilesByTheirPaths) {
  EXPECT_EQ(readme.find("@PARVEL_"), std::string::npos) << "a value not filled in";
  int installed = 0;
  for (const std::string& path : NamedPaths(readme)) {
    if (path.rfind(prefix.path() + "/", 0) == 0) {
      EXPECT_TRUE(PathExists(path)) << path << " is not installed";
      ++installed;
      continue;
    }
    bool sysops = path.rfind("~/", 0) == 0;
    for (const char* place : kSysopPlaces) sysops = sysops || path.rfind(place, 0) == 0;
    EXPECT_TRUE(sysops) << path << " is neither an installed path nor a place of the sysop's";
  }
  EXPECT_GE(installed, 20);
  // Every installed path of the text, in code or not.
  const std::regex below_prefix(
      std::regex_replace(prefix.path(), std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&") +
      "[^ \n`'\"(),;:]*[^ \n`'\"(),;:.]");
  for (std::sregex_iterator it(readme.begin(), readme.end(), below_prefix), end; it != end; ++it) {
    EXPECT_TRUE(PathExists(it->str())) << it->str() << " is not installed";
  }
}

// The README's shell blocks, in a fresh home with the installed programs
// first on PATH; the block that installs the units, which takes root and
// systemd, is left out.
TEST_F(InstalledPackage, ReadmeSamplesRunAsWritten) {
  TempDir home;
  std::string script = "set -eu\n";
  int left_out = 0;
  for (const std::string& block : ShellBlocks(readme)) {
    if (block.find("sudo ") != std::string::npos) {
      ++left_out;
    } else {
      script += block;
    }
  }
  EXPECT_EQ(left_out, 1) << "the units' install";
  const ProcessResult result = RunProgram(
      "/bin/bash", {"-c", script},
      {{"HOME", home.path()}, {"PATH", prefix / "bin" + ":/usr/bin:/bin"}, {"LC_ALL", "C"}},
      home.path());
  ASSERT_EQ(result.ExitCode, 0) << script << result.Output << result.Error;
  EXPECT_EQ(result.Error, "");
  // The CP437 lists, which iconv showed, and the outputs for today's callers.
  EXPECT_NE(result.Output.find("\xe2\x94\x82 Area   2  Utilities"), std::string::npos)
      << result.Output;
  EXPECT_NE(home.Read("sample/ALLFILES.LST").find("PKUNPK.EXE"), std::string::npos);
  EXPECT_NE(home.Read("sample/ALLFILES.LST").find("\xda\xc4"), std::string::npos) << "not CP437";
  EXPECT_NE(home.Read("sample-web/ALLFILES.LST").find("\xe2\x95\x94"), std::string::npos)
      << "not UTF-8";
  EXPECT_NE(home.Read("sample-web/FILES.HTML").find("PKUNPK.EXE"), std::string::npos);
  EXPECT_NE(home.Read("sample-web/FILES.JSON").find("\"The Lighthouse BBS\""), std::string::npos);
}

// The address that --help's last line gives, which parvel(1) and the
// package's README give too.
TEST_F(InstalledPackage, HelpManPageAndReadmeSayWhereToReportProblems) {
  const std::vector<std::string> help =
      Lines(RunProgram(PARVEL_BINARY, {"--help"}, {}, "/").Output);
  ASSERT_FALSE(help.empty());
  std::smatch found;
  ASSERT_TRUE(
      std::regex_match(help.back(), found, std::regex("Report problems to <([^ <>]+@[^ <>]+)>\\.")))
      << help.back();
  const std::string address = found[1];
  const std::string page = ReadFileBytes(std::string(PARVEL_BUILD_DIR) + "/man/parvel.1");
  const std::size_t section = page.find("\n.SH REPORTING BUGS\n");
  ASSERT_NE(section, std::string::npos);
  EXPECT_NE(
      page.substr(section, page.find("\n.SH ", section + 1) - section).find("< " + address + " >"),
      std::string::npos);
  EXPECT_NE(readme.find("Report problems to <" + address + ">"), std::string::npos);
}

}  // namespace
}  // namespace parvel::testing
