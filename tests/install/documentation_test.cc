// What a sysop reads agrees with the program: --help, the README and the
// manual page give the same exit codes and name every option and variable,
// and the README's move of a DOS board, run as written, lists the board.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "install/readme_board.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace parvel::testing {
namespace {

using CodeTable = std::vector<std::pair<std::string, std::string>>;

const std::string kSource = PARVEL_SOURCE_DIR;

std::string Squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n') {
      if (!out.empty() && out.back() != ' ') out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string Help() { return RunProgram(PARVEL_BINARY, {"--help"}, {}, "/").Output; }

// The lines of `text` after the line `heading`, up to the first empty line.
std::vector<std::string> Block(const std::string& text, const std::string& heading) {
  std::vector<std::string> block;
  bool inside = false;
  for (const std::string& line : Lines(text)) {
    if (inside && line.empty()) break;
    if (inside) block.push_back(line);
    if (line == heading) inside = true;
  }
  return block;
}

// A help entry starts at most six columns in; its text follows two spaces
// on, or on the lines below, further in.
CodeTable HelpEntries(const std::vector<std::string>& block) {
  CodeTable table;
  for (const std::string& line : block) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    if (first <= 6) {
      const std::size_t gap = line.find("  ", first);
      table.emplace_back(line.substr(first, gap - first),
                         gap == std::string::npos ? "" : line.substr(gap));
    } else if (!table.empty()) {
      table.back().second += " " + line;
    }
  }
  for (auto& entry : table) entry.second = Squeezed(entry.second);
  return table;
}

// The rows of the Markdown table below `heading`, without the code marks.
CodeTable ReadmeTable(const std::string& readme, const std::string& heading) {
  CodeTable table;
  bool inside = false;
  for (std::string line : Lines(readme)) {
    if (line.rfind("## ", 0) == 0) inside = line == heading;
    if (!inside || line.rfind("| ", 0) != 0) continue;
    std::erase(line, '`');
    const std::size_t middle = line.find(" | ");
    table.emplace_back(line.substr(2, middle - 2),
                       Squeezed(line.substr(middle + 3, line.size() - middle - 5)));
  }
  if (!table.empty()) table.erase(table.begin());  // the head of the table
  return table;
}

// The words of a roff text line, as the page shows them: font and character
// escapes resolved, the arguments of the font macros joined.
std::string RoffText(const std::string& line) {
  std::string text = line;
  bool macro_line = false;
  bool joined = false;
  if (!text.empty() && text[0] == '.') {
    macro_line = true;
    const std::size_t space = text.find(' ');
    const std::string macro = text.substr(1, space == std::string::npos ? std::string::npos : space - 1);
    if (macro != "B" && macro != "I" && macro.size() != 2) return "";
    if (macro.size() == 2 && macro.find_first_not_of("BIR") != std::string::npos) return "";
    joined = macro.size() == 2;
    text = space == std::string::npos ? "" : text.substr(space + 1);
  }
  std::string words;
  bool quoted = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"' && macro_line) {
      quoted = !quoted;
    } else if (c == ' ' && joined && !quoted) {
      continue;
    } else if (c == '\\' && at + 1 < text.size()) {
      const char next = text[++at];
      if (next == '-') words += '-';
      else if (next == 'e') words += '\\';
      else if (next == 'f') ++at;
      else if (next == '(') { words += '"'; at += 2; }
      else if (next == ' ') words += ' ';
    } else {
      words += c;
    }
  }
  return words;
}

std::string ManSection(const std::string& page, const std::string& name) {
  const std::size_t start = page.find("\n.SH " + name + "\n");
  const std::size_t end = page.find("\n.SH ", start + 1);
  return page.substr(start, end - start);
}

CodeTable ManEntries(const std::string& section) {
  CodeTable table;
  bool label_next = false;
  for (const std::string& line : Lines(section)) {
    if (line == ".TP") {
      label_next = true;
    } else if (label_next) {
      table.emplace_back(RoffText(line), "");
      label_next = false;
    } else if (!table.empty()) {
      table.back().second += " " + RoffText(line);
    }
  }
  for (auto& entry : table) entry.second = Squeezed(entry.second);
  return table;
}

// The names of the options and the variables that --help lists.
std::set<std::string> HelpNames(const std::string& help) {
  std::set<std::string> names;
  const std::regex option("(--?[A-Za-z][A-Za-z-]*)");
  for (const auto& entry : HelpEntries(Block(help, "Options:"))) {
    for (std::sregex_iterator it(entry.first.begin(), entry.first.end(), option), end; it != end; ++it) {
      names.insert(it->str());
    }
  }
  const std::regex variable("([A-Z][A-Z_]+)");
  for (const auto& entry : HelpEntries(Block(help, "Environment:"))) {
    for (std::sregex_iterator it(entry.first.begin(), entry.first.end(), variable), end; it != end; ++it) {
      names.insert(it->str());
    }
  }
  return names;
}

std::string ManText(const std::string& page) {
  std::string text;
  for (const std::string& line : Lines(page)) text += RoffText(line) + "\n";
  return text;
}

TEST(Documentation, ExitCodesAreTheSameInHelpReadmeAndManPage) {
  const CodeTable help = HelpEntries(Block(Help(), "Exit codes:"));
  const CodeTable readme = ReadmeTable(ReadFileBytes(kSource + "/README.md"), "## Exit codes");
  const CodeTable man =
      ManEntries(ManSection(ReadFileBytes(kSource + "/docs/man/parvel.1.in"), "EXIT STATUS"));
  ASSERT_EQ(help.size(), 8u);
  EXPECT_EQ(help[2].first, "2-18, 100-162, 203");
  EXPECT_EQ(help[3].first, "20");
  EXPECT_EQ(help[5].first, "74");
  EXPECT_EQ(readme, help);
  EXPECT_EQ(man, help);
}

TEST(Documentation, ManPageAndReadmeNameEveryOptionAndVariableOfHelp) {
  const std::set<std::string> names = HelpNames(Help());
  ASSERT_TRUE(names.count("--check") && names.count("-C") && names.count("PARVEL_DRIVE_") &&
              names.count("LC_TIME"));
  const std::string man = ManText(ReadFileBytes(kSource + "/docs/man/parvel.1.in"));
  const std::string readme = ReadFileBytes(kSource + "/README.md");
  for (const std::string& name : names) {
    EXPECT_NE(man.find(name), std::string::npos) << name << " is not in parvel(1)";
    EXPECT_NE(readme.find("`" + name), std::string::npos) << name << " is not in the README";
  }
}

// The shell blocks of the README's section on moving a DOS board, run one
// after the other in a fresh home, with the board the writer makes in place
// of the copy from the DOS disk: the lists must hold the board's file.
TEST(Documentation, ReadmeMoveOfADosBoardListsTheBoard) {
  const MoveScript move = ReadmeMoveScript();
  EXPECT_EQ(move.Skipped, 1) << "the copy from the DOS disk";
  ASSERT_GE(move.Run, 2);

  ReadmeHome home;
  const ProcessResult result = home.Shell(move.Script);
  EXPECT_EQ(result.ExitCode, 0) << move.Script << result.Output << result.Error;
  const std::string list = home.Read("bbs/lists/ALLFILES.LST");
  EXPECT_NE(list.find("HELLO.ZIP"), std::string::npos) << list;
  EXPECT_NE(list.find("Hello from the harbour.\r\n"), std::string::npos) << list;
  EXPECT_EQ(result.Error, "");
}

// The README's preview of the sample, run as written in a home that holds
// the sample and the program where the build puts them, prints what the
// README shows; the manual page's example is the same preview.
TEST(Documentation, ReadmePreviewOfTheSamplePrintsWhatItShows) {
  const std::string section = ReadmeSection("Before a run: what would change");
  const std::vector<std::string> blocks = ShellBlocks(section);
  ASSERT_EQ(blocks.size(), 1u) << section;
  const std::size_t shell_end = section.find("\n```\n", section.find("```sh"));
  const std::size_t shown_start = section.find("```\n", shell_end + 5) + 4;
  const std::string shown =
      section.substr(shown_start, section.find("```\n", shown_start) - shown_start);
  ASSERT_NE(shown.find("nothing would change"), std::string::npos) << shown;

  ReadmeHome home;
  const std::string copy = "cp -r '" + kSource + "/examples/sample-bbs' build/release/\n";
  const ProcessResult made =
      home.Shell("set -eu\nmkdir -p build/release\n" + copy +
                 "mkbbs build/release/sample-bbs/sample.bbs build/release/sample-bbs >/dev/null\n"
                 "cp bin/parvel build/release/parvel\n");
  ASSERT_EQ(made.ExitCode, 0) << made.Error;
  const ProcessResult result = home.Shell(blocks[0]);
  EXPECT_EQ(result.Output, shown);
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(result.Error, "");

  const std::string man = ManText(ReadFileBytes(kSource + "/docs/man/parvel.1.in"));
  for (const std::string command :
       {"PARVEL_TODAY=2026-12-22 parvel --diff", "PARVEL_TODAY=2027-01-05 parvel --diff"}) {
    EXPECT_NE(man.find(command), std::string::npos) << command;
    EXPECT_NE(blocks[0].find(std::string(command).replace(command.find("parvel"), 6, "../parvel")),
              std::string::npos)
        << command;
  }
}

}  // namespace
}  // namespace parvel::testing
