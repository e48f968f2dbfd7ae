// The example systemd service is locked down (systemd-analyze security) and
// still lets parvel do its work: it may write only the directory it lists
// into, and every system call of a run with every output on passes its
// filter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace parvel::testing {
namespace {

const std::string kService = std::string(PARVEL_SOURCE_DIR) + "/examples/systemd/parvel.service";

// The exposure that systemd-analyze security may give the service at most.
constexpr double kMostExposure = 2.0;

// The values of each key of a unit file, in the order given.
std::map<std::string, std::vector<std::string>> UnitSettings(const std::string& text) {
  std::map<std::string, std::vector<std::string>> settings;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[') continue;
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos)
      settings[line.substr(0, equals)].push_back(line.substr(equals + 1));
  }
  return settings;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

TEST(Service, MayWriteOnlyTheDirectoryItListsInto) {
  auto settings = UnitSettings(ReadFileBytes(kService));
  ASSERT_EQ(settings["ExecStart"].size(), 1u);
  const std::vector<std::string> command = Words(settings["ExecStart"][0]);
  std::string directory;
  for (std::size_t at = 0; at + 1 < command.size(); ++at) {
    if (command[at] == "-C" || command[at] == "-qC") directory = command[at + 1];
  }
  ASSERT_FALSE(directory.empty()) << settings["ExecStart"][0];
  EXPECT_EQ(settings["ReadWritePaths"], std::vector<std::string>{directory});
  EXPECT_EQ(settings["ProtectSystem"], std::vector<std::string>{"strict"});
  EXPECT_EQ(settings["ProtectHome"].size(), 1u);
  EXPECT_NE(settings["ProtectHome"], std::vector<std::string>{"no"});
  EXPECT_EQ(settings["PrivateTmp"], std::vector<std::string>{"yes"});
}

TEST(Service, ExposureIsAtMostTwo) {
  const std::string analyze = FindOnPath("systemd-analyze");
  if (analyze.empty()) GTEST_SKIP() << "systemd-analyze is not installed (Debian: systemd)";
  const ProcessResult result =
      RunProgram(analyze, {"security", "--offline=true", "--no-pager", kService}, {}, "/");
  std::smatch found;
  const std::regex overall("Overall exposure level for parvel\\.service: ([0-9]+\\.[0-9])");
  if (!std::regex_search(result.Output, found, overall)) {
    GTEST_SKIP() << "systemd-analyze security --offline=true cannot judge the unit here: "
                 << result.ExitCode << " " << result.Error;
  }
  EXPECT_LE(std::strtod(found[1].str().c_str(), nullptr), kMostExposure) << result.Output;
}

// The system calls that systemd-analyze puts in a group ("@system-service"),
// its groups within it resolved; a plain name stands for itself.
std::set<std::string> SystemCalls(const std::string& analyze, const std::string& name) {
  if (name.empty() || name[0] != '@') return {name};
  std::set<std::string> calls;
  std::istringstream lines(
      RunProgram(analyze, {"syscall-filter", "--no-pager", name}, {}, "/").Output);
  std::string line;
  std::getline(lines, line);  // the group's name
  while (std::getline(lines, line)) {
    const std::vector<std::string> words = Words(line);
    if (words.empty() || words[0][0] == '#') continue;
    const std::set<std::string> inner = SystemCalls(analyze, words[0]);
    calls.insert(inner.begin(), inner.end());
  }
  return calls;
}

// What the unit's SystemCallFilter= lines allow, as systemd reads them: the
// first line an allow list, a "~" line takes its calls away, a later plain
// line adds them back.
std::set<std::string> AllowedCalls(const std::string& analyze,
                                   const std::vector<std::string>& lines) {
  std::set<std::string> allowed;
  for (const std::string& line : lines) {
    const bool denied = !line.empty() && line[0] == '~';
    for (const std::string& name : Words(denied ? line.substr(1) : line)) {
      for (const std::string& call : SystemCalls(analyze, name)) {
        if (denied) allowed.erase(call);
        else allowed.insert(call);
      }
    }
  }
  return allowed;
}

// Every output at once, so that every kind of call a run makes is made.
constexpr char kEveryOutput[] =
    "CHARSET UTF-8\n"
    "HTMLFILES FILES.HTML\n"
    "JSONFILES FILES.JSON\n"
    "JSONLINES FILES.JSONL\n"
    "HTMLDIR WWW\n"
    "HTMLSEARCH YES\n"
    "SECURITY 20\n";

TEST(Service, EveryCallOfARunPassesItsFilter) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' runtime makes calls of its own";
#endif
  const std::string analyze = FindOnPath("systemd-analyze");
  const std::string strace = FindOnPath("strace");
  if (analyze.empty() || strace.empty()) GTEST_SKIP() << "needs systemd-analyze and strace";
  const auto settings = UnitSettings(ReadFileBytes(kService));
  ASSERT_TRUE(settings.count("SystemCallFilter"));
  const std::set<std::string> allowed = AllowedCalls(analyze, settings.at("SystemCallFilter"));
  ASSERT_TRUE(allowed.count("openat") && !allowed.count("reboot")) << "no filter read";

  TempDir dir;
  WriteSampleBbs(dir.path());
  dir.Write("PARVEL.CFG", kEveryOutput);
  const std::string log = dir / "calls.log";
  // The first run makes every output, the second replaces them.
  std::set<std::string> made;
  for (int run = 0; run < 2; ++run) {
    const ProcessResult result = RunProgram(
        strace, {"-f", "-qq", "-o", log, PARVEL_BINARY, "-q"},
        {{"LC_ALL", "C"}, {"PARVEL_TODAY", "2026-12-22"}, {"RA", dir.path()}}, dir.path());
    if (result.Error.rfind("strace: ", 0) == 0)
      GTEST_SKIP() << "strace cannot trace here: " << result.Error;
    ASSERT_EQ(result.ExitCode, 0) << result.Error;
    std::istringstream lines(ReadFileBytes(log));
    const std::regex call("^[0-9]+ +([a-z0-9_]+)\\(");
    for (std::string line; std::getline(lines, line);) {
      std::smatch found;
      if (std::regex_search(line, found, call)) made.insert(found[1]);
    }
  }
  ASSERT_TRUE(made.count("renameat2") || made.count("rename")) << "no run traced";
  for (const std::string& name : made)
    EXPECT_TRUE(allowed.count(name)) << name << " is filtered out";
}

}  // namespace
}  // namespace parvel::testing
