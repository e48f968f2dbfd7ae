// What a sysop reads agrees with the program: --help, the README and the
// manual page give the same exit codes and name every option and variable,
// and the README's move of a DOS board, run as written, lists the board.
#include <gtest/gtest.h>

#include <cstdint>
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

// The archives of the lists: the example of each document, run as written
// on the sample made as the README makes it (--help gives only the lines of
// PARVEL.CFG, which the run then tests as a caller would).
std::string MarkdownArchiveExample(const std::string& file) {
  const std::string text = ReadFileBytes(kSource + "/" + file);
  const std::size_t start = text.find("\n## The lists as archives\n");
  if (start == std::string::npos) return {};
  for (const std::string& block :
       ShellBlocks(text.substr(start, text.find("\n## ", start + 1) - start))) {
    if (block.find("ALLFILESZIP") != std::string::npos) return block;
  }
  return {};
}

std::string ManArchiveExample() {
  const std::string page = ReadFileBytes(kSource + "/docs/man/parvel.1.in");
  const std::size_t at = page.find("ALLFILESZIP", page.find("\n.SH EXAMPLES\n"));
  const std::size_t start = page.rfind("\n.EX\n", at);
  if (at == std::string::npos || start == std::string::npos) return {};
  std::string example = page.substr(start + 5, page.find("\n.EE\n", at) - start - 4);
  for (const auto& [escape, text] : std::vector<std::pair<std::string, std::string>>{
           {"\\(aq", "'"}, {"\\-", "-"}, {"\\e", "\\"}}) {
    for (std::size_t found = example.find(escape); found != std::string::npos;
         found = example.find(escape, found + text.size())) {
      example.replace(found, escape.size(), text);
    }
  }
  return example;
}

std::string HelpArchiveExample() {
  std::string lines;
  for (const std::string& line :
       Block(Help(), "The lists as archives for callers to download (lines of PARVEL.CFG):")) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first > 6 && first != std::string::npos &&
        line.compare(first, 11, "ALLFILESZIP") * line.compare(first, 11, "NEWFILESZIP") == 0) {
      lines += line.substr(first) + "\\r\\n";
    }
  }
  return "cd ~/sample\nprintf '" + lines +
         "' >> PARVEL.CFG\nPARVEL_TODAY=2026-12-22 parvel -q\nunzip -t ALLFILES.ZIP\n"
         "zcat NEWFILES.GZ | cmp - NEWFILES.LST\n";
}

TEST(Documentation, EveryArchiveExampleRunsOnTheSample) {
  if (!PathExists("/usr/bin/unzip")) GTEST_SKIP() << "no unzip: the examples run it";
  const std::pair<std::string, std::string> examples[] = {
      {"README.md", MarkdownArchiveExample("README.md")},
      {"docs/outputs.md", MarkdownArchiveExample("docs/outputs.md")},
      {"parvel(1)", ManArchiveExample()},
      {"--help", HelpArchiveExample()}};
  for (const auto& [where, example] : examples) {
    SCOPED_TRACE(where);
    ASSERT_NE(example.find("NEWFILESZIP NEWFILES.GZ"), std::string::npos) << example;
    ReadmeHome home;
    const ProcessResult result = home.Shell("set -eu\ncp -r '" + kSource +
                                            "/examples/sample-bbs' ~/sample\n"
                                            "mkbbs ~/sample/sample.bbs ~/sample >/dev/null\n" +
                                            example);
    EXPECT_EQ(result.ExitCode, 0) << example << result.Output << result.Error;
    EXPECT_NE(result.Output.find("testing: ALLFILES.LST             OK"), std::string::npos)
        << result.Output;
    EXPECT_EQ(result.Error, "");
  }
}

// The README's members' view, run as written after the move of a DOS board:
// the members' list is that view's, the public one is what a run of
// PARVEL.CFG alone writes, and a misspelt file stops the run.
TEST(Documentation, ReadmeViewsListEachViewInOneRun) {
  const MoveScript move = ReadmeMoveScript();
  const std::vector<std::string> blocks =
      ShellBlocks(ReadmeSection("Several caller views in one run"));
  ASSERT_EQ(blocks.size(), 1u);
  ReadmeHome home;
  ProcessResult result = home.Shell(move.Script);
  ASSERT_EQ(result.ExitCode, 0) << result.Error;
  const std::string public_list = home.Read("bbs/lists/ALLFILES.LST");
  result = home.Shell("set -eu\nexport RA='C:\\RA' PARVEL_DRIVE_C=\"$HOME/bbs/c\"\n" + blocks[0]);
  EXPECT_EQ(result.ExitCode, 0) << blocks[0] << result.Output << result.Error;
  EXPECT_NE(result.Output.find("View 2: ../members/PARVEL.CFG"), std::string::npos)
      << result.Output;
  EXPECT_EQ(home.Read("bbs/lists/ALLFILES.LST"), public_list);
  const std::string members = home.Read("bbs/lists/MEMBERS.LST");
  // Settings values are taken in upper case.
  EXPECT_EQ(members.rfind("The Harbour BBS: ALL FILES OF THE HARBOUR, FOR MEMBERS\r\n\r\n", 0), 0u)
      << members;
  EXPECT_NE(members.find("HELLO.ZIP"), std::string::npos) << members;
  EXPECT_EQ(result.Error, "");
  result = home.Shell(
      "cd ~/bbs/lists && RA='C:\\RA' PARVEL_DRIVE_C=\"$HOME/bbs/c\" parvel -s "
      "PARVEL.CFG -s ../members/PARVEL.CGF");
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_NE(result.Output.find("Cannot find ../members/PARVEL.CGF"), std::string::npos);
}

// The shell of the manual page's example blocks (.EX to .EE) that follow
// `from` in its EXAMPLES (at most `blocks` of them), with the roff escapes they use resolved and the
// documentation's directory that of the sources.
std::string ManExamplesFrom(const std::string& from, std::size_t blocks = SIZE_MAX) {
  const std::string page = ReadFileBytes(kSource + "/docs/man/parvel.1.in");
  const std::string examples = ManSection(page, "EXAMPLES");
  std::string script = "set -eu\n";
  bool inside = false;
  for (const std::string& line : Lines(examples.substr(examples.find(from)))) {
    if (line == ".EX" || line == ".EE") {
      inside = line == ".EX";
      if (!inside && --blocks == 0) break;
      continue;
    }
    if (!inside) continue;
    std::string shell;
    for (std::size_t at = 0; at < line.size(); ++at) {
      if (line.compare(at, 4, "\\(aq") == 0) {
        shell += '\'';
        at += 3;
      } else if (line.compare(at, 2, "\\-") == 0) {
        shell += '-';
        ++at;
      } else if (line.compare(at, 2, "\\e") == 0) {
        shell += '\\';
        ++at;
      } else {
        shell += line[at];
      }
    }
    const std::string doc_dir = "@PARVEL_DOC_DIR@";
    for (std::size_t at; (at = shell.find(doc_dir)) != std::string::npos;) {
      shell.replace(at, doc_dir.size(), kSource);
    }
    script += shell + "\n";
  }
  return script;
}

// The manual page's test board and its guest's view, run as written.
TEST(Documentation, ManPageExampleOfViewsRuns) {
  // The board the page makes first, then the views' example.
  const std::string script = ManExamplesFrom("A test board to try it on", 1) +
                             ManExamplesFrom("The same board listed for a guest", 1);
  ASSERT_NE(script.find("parvel -s PARVEL.CFG -s guests/GUESTS.CFG"), std::string::npos) << script;
  ReadmeHome home;
  const ProcessResult result = home.Shell(script);
  EXPECT_EQ(result.ExitCode, 0) << script << result.Output << result.Error;
  const std::string guests = home.Read("sample/GUESTS.LST");
  EXPECT_NE(guests.find("WAVES12.ZIP"), std::string::npos) << guests;
  EXPECT_NE(guests, home.Read("sample/ALLFILES.LST"));
}

// The example of --help's -s, run on the README's board as its words say.
TEST(Documentation, HelpExampleOfSettingsRuns) {
  const std::string help = Help();
  const std::size_t start = help.find("(parvel -s ");
  ASSERT_NE(start, std::string::npos) << help;
  const std::string command = help.substr(start + 1, help.find(')', start) - start - 1);
  ReadmeHome home;
  ASSERT_EQ(home.Shell(ReadmeMoveScript().Script).ExitCode, 0);
  const ProcessResult result = home.Shell(
      "set -eu\ncd ~/bbs/lists\nexport RA='C:\\RA' PARVEL_DRIVE_C=\"$HOME/bbs/c\"\n"
      "mkdir members\ncp PARVEL.CFG public.cfg\n"
      "printf 'SECURITY 20\\nALLFILES MEMBERS.LST\\nNEWFILES MEMBNEW.LST\\n' > "
      "members/members.cfg\n" +
      command + "\n");
  EXPECT_EQ(result.ExitCode, 0) << command << result.Output << result.Error;
  EXPECT_NE(home.Read("bbs/lists/MEMBERS.LST").find("HELLO.ZIP"), std::string::npos);
}

// The preview of --help's examples, run on the sample right after a run:
// nothing would change.
TEST(Documentation, HelpExampleOfDiffRuns) {
  std::string command;
  for (const std::string& line : Lines(Help())) {
    if (line.rfind("  parvel --diff", 0) == 0) command = line.substr(2, line.find("  ", 2) - 2);
  }
  ASSERT_EQ(command, "parvel --diff");
  ReadmeHome home;
  const ProcessResult result =
      home.Shell("set -eu\ncp -r '" + kSource + "/examples/sample-bbs' ~/sample\n" +
                 "mkbbs ~/sample/sample.bbs ~/sample >/dev/null\n"
                 "cd ~/sample\nexport PARVEL_TODAY=2026-12-22\nparvel -q\n" +
                 command + "\n");
  EXPECT_EQ(result.ExitCode, 0) << result.Error;
  EXPECT_EQ(result.Output,
            "ALLFILES.LST: nothing would change\nNEWFILES.LST: nothing would change\n");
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
