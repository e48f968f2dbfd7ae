// The examples of AREAS, SKIPAREAS and --color that --help, the manual page
// and the README give, run as written: the same settings lines everywhere,
// which list the areas the README says; the same colour command, which
// writes no colour on a terminal; and the completion offers --color's
// values.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "install/readme_board.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/terminal_run.h"

namespace parvel::testing {
namespace {

const std::string kSource = PARVEL_SOURCE_DIR;

std::string Help() { return RunProgram(PARVEL_BINARY, {"--help"}, {}, "/").Output; }

// A manual page's text line with its dashes as the page shows them.
std::string ManLine(std::string line) {
  for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) line.erase(at, 1);
  return line;
}

// The lines of `text` that begin (after `indent` spaces) with one of
// `starts`, without the indent.
std::vector<std::string> LinesStarting(const std::string& text, const std::string& indent,
                                       const std::vector<std::string>& starts) {
  std::vector<std::string> found;
  for (const std::string& line : Lines(text)) {
    for (const std::string& start : starts) {
      if (line.rfind(indent + start, 0) == 0) found.push_back(line.substr(indent.size()));
    }
  }
  return found;
}

std::string ManExamples() {
  const std::string page = ReadFileBytes(kSource + "/docs/man/parvel.1.in");
  const std::size_t start = page.find("\n.SH EXAMPLES\n");
  std::string text;
  for (const std::string& line :
       Lines(page.substr(start, page.find("\n.SH ", start + 1) - start))) {
    text += ManLine(line) + "\n";
  }
  return text;
}

// The README's subsection "### name", up to the next heading.
std::string ReadmeSubsection(const std::string& name) {
  const std::string readme = ReadFileBytes(kSource + "/README.md");
  const std::size_t start = readme.find("\n### " + name + "\n");
  if (start == std::string::npos) return {};
  return readme.substr(start, readme.find("\n#", start + 1) - start);
}

// The plain (not shell) code blocks of a section.
std::vector<std::string> PlainBlocks(const std::string& section) {
  std::vector<std::string> blocks;
  std::string block;
  bool inside = false;
  bool plain = false;
  for (const std::string& line : Lines(section)) {
    if (line.rfind("```", 0) == 0) {
      if (inside && plain) blocks.push_back(block);
      plain = !inside && line == "```";
      inside = !inside;
      block.clear();
    } else if (inside) {
      block += line + "\n";
    }
  }
  return blocks;
}

// The area numbers of the headers of a list of the sample ("Area   1").
std::set<int> ListedAreas(const std::string& list) {
  std::set<int> areas;
  for (std::size_t at = list.find(" Area "); at != std::string::npos;
       at = list.find(" Area ", at + 1)) {
    std::istringstream number(list.substr(at + 6, 4));
    int area = 0;
    if (number >> area) areas.insert(area);
  }
  return areas;
}

TEST(AreasDocumentation, TheExampleIsTheSameEverywhereAndListsWhatTheReadmeSays) {
  const std::vector<std::string> keywords = {"AREAS ", "SKIPAREAS "};
  const std::vector<std::string> help = LinesStarting(Help(), "  ", keywords);
  const std::vector<std::string> man = LinesStarting(ManExamples(), "", keywords);
  const std::string section = ReadmeSubsection("Listing some areas");
  const std::vector<std::string> blocks = ShellBlocks(section);
  ASSERT_EQ(blocks.size(), 1u) << section;
  const std::vector<std::string> readme = LinesStarting(blocks[0], "", keywords);
  ASSERT_EQ(help.size(), 2u);
  EXPECT_EQ(man, help);
  EXPECT_EQ(readme, help);

  // The README's block, run where the sample workflow puts the sample, made
  // by the home's user.
  ReadmeHome home;
  const ProcessResult made =
      home.Shell("set -eu; mkdir -p build/release; cp -r '" + kSource +
                 "/examples/sample-bbs' build/release/; cp bin/parvel build/release/; "
                 "mkbbs build/release/sample-bbs/sample.bbs build/release/sample-bbs >/dev/null");
  ASSERT_EQ(made.ExitCode, 0) << made.Error;
  const ProcessResult check = home.Shell("set -eu\n" + blocks[0]);
  EXPECT_EQ(check.ExitCode, 0) << check.Error;
  const std::vector<std::string> quoted = PlainBlocks(section);
  ASSERT_EQ(quoted.size(), 1u);
  EXPECT_EQ(check.Output, quoted[0]);
  EXPECT_EQ(check.Error, "");

  const ProcessResult run =
      home.Shell("cd build/release/sample-bbs && PARVEL_TODAY=2026-12-22 ../parvel");
  EXPECT_EQ(run.ExitCode, 0) << run.Error;
  EXPECT_EQ(run.Error, "");
  EXPECT_EQ(ListedAreas(home.Read("build/release/sample-bbs/ALLFILES.LST")),
            (std::set<int>{1, 3, 5, 6, 9}));
}

// The colour command of --help's examples, the manual's and the README's
// options, run on a terminal in the sample: no SGR sequence, where the
// same run without it has them.
TEST(ColourDocumentation, TheExampleWritesNoColourOnATerminal) {
  const std::vector<std::string> start = {"parvel --color"};
  std::vector<std::string> commands;
  for (const std::string& line : Lines(Help())) {
    if (line.rfind("  parvel --color", 0) == 0)
      commands.push_back(line.substr(2, line.find("  ", 2) - 2));
  }
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(LinesStarting(ManExamples(), "", start), commands);
  std::vector<std::string> readme;
  for (const std::string& block : ShellBlocks(ReadmeSection("Options"))) {
    for (const std::string& line : LinesStarting(block, "", start)) readme.push_back(line);
  }
  EXPECT_EQ(readme, commands);

  TempDir sample;
  namespace fs = std::filesystem;
  fs::copy(kSource + "/examples/sample-bbs", sample.path(), fs::copy_options::recursive);
  ASSERT_EQ(RunProgram(MKBBS_BINARY, {sample / "sample.bbs", sample.path()}, {}, "/").ExitCode, 0);
  std::istringstream words(commands[0]);
  std::vector<std::string> arguments;
  for (std::string word; words >> word;) arguments.push_back(word);
  arguments.erase(arguments.begin());  // "parvel"
  const std::map<std::string, std::string> environment = {{"LC_ALL", "C"},
                                                          {"PARVEL_TODAY", "2026-12-22"}};
  const TerminalRun plain = RunOnTerminal(PARVEL_BINARY, arguments, environment, sample.path());
  if (!plain.Started) GTEST_SKIP() << "no pseudo-terminal";
  EXPECT_EQ(plain.ExitCode, 0);
  EXPECT_FALSE(HoldsSgr(plain.Shown)) << plain.Shown;
  const TerminalRun coloured = RunOnTerminal(PARVEL_BINARY, {}, environment, sample.path());
  EXPECT_TRUE(HoldsSgr(coloured.Shown)) << coloured.Shown;
}

// What bash offers for the words typed so far, the last one being completed.
std::vector<std::string> Completion(const std::vector<std::string>& words) {
  std::vector<std::string> arguments = {
      "-c",
      "source \"$0\"; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); _parvel 2>/dev/null; "
      "printf '%s\\n' \"${COMPREPLY[@]}\"",
      kSource + "/packaging/bash-completion/parvel"};
  arguments.insert(arguments.end(), words.begin(), words.end());
  std::vector<std::string> offered;
  for (const std::string& line : Lines(RunProgram("/bin/bash", arguments, {}, "/").Output)) {
    if (!line.empty()) offered.push_back(line);
  }
  return offered;
}

TEST(ColourCompletion, OffersTheValuesAfterTheEqualsSignOnly) {
  if (RunProgram("/bin/bash", {"-c", "type mapfile"}, {}, "/").ExitCode != 0) {
    GTEST_SKIP() << "bash before 4 has no mapfile";
  }
  using Offer = std::vector<std::string>;
  EXPECT_EQ(Completion({"parvel", "--col"}), (Offer{"--color", "--color="}));
  EXPECT_EQ(Completion({"parvel", "--color", "="}), (Offer{"auto", "always", "never"}));
  EXPECT_EQ(Completion({"parvel", "--color", "=", "n"}), Offer{"never"});
  EXPECT_EQ(Completion({"parvel", "--color", ""}), Offer{});  // no operands
}

}  // namespace
}  // namespace parvel::testing
