// cmake --install puts every file where a sysop and the package look for it,
// and the bash completion offers what the programs take.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/temp_dir.h"

namespace parvel::testing {
namespace {

// True only for a regular file with all three execute bits set: mode 0755 passes, 0744 fails, and
// so does a directory. When stat fails, the && stops before info is read, as it then holds
// nothing.
bool IsExecutable(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0111) == 0111;
}

// Splits at newlines and not at spaces, so the offer "my dir" stays one entry. The result is
// sorted and keeps duplicates, so an expected list must be written in sorted order too.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; std::getline(in, word);) {
    // With an empty COMPREPLY, bash's printf still prints one bare newline. Dropping empty lines
    // turns that into an empty list, which is what Offer{} is compared with.
    if (!word.empty()) words.push_back(word);
  }
  std::sort(words.begin(), words.end());
  return words;
}

TEST(Install, PutsEveryFileInPlace) {
  TempDir prefix;
  const ProcessResult install =
      RunProgram(PARVEL_CMAKE, {"--install", PARVEL_BUILD_DIR, "--prefix", prefix.path()}, {}, "/");
  ASSERT_EQ(install.ExitCode, 0) << install.Output << install.Error;

  for (const char* program : {"parvel", "mkbbs"}) {
    const std::string path = prefix / "bin/" + program;
    ASSERT_TRUE(IsExecutable(path)) << path;
    const ProcessResult version = RunProgram(path, {"--version"}, {}, "/");
    // Only the first line of the output is compared; whatever follows it may change freely.
    EXPECT_EQ(version.Output.substr(0, version.Output.find('\n')),
              std::string(program) + " " PARVEL_VERSION);
  }
  // The manual pages are gzip'd without a name or a time stamp (gzip -9n),
  // their version and directories filled in.
  for (const char* page : {"parvel.1", "mkbbs.1"}) {
    const std::string path = prefix / "share/man/man1/" + page + ".gz";
    const std::string bytes = ReadFileBytes(path);
    // An assertion and not an expectation, since the header bytes are indexed below. Ten bytes is
    // the length of gzip's fixed header.
    ASSERT_GE(bytes.size(), 10u) << path;
    EXPECT_EQ(bytes.substr(0, 2), "\x1f\x8b") << path;
    EXPECT_EQ(bytes[3], 0) << path << ": a name or other flags in the gzip header";
    // The count is needed: a literal of zero bytes would convert to an empty string.
    EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0')) << path << ": a time stamp";
    // The first argument after the command text becomes $0 in sh -c, so the path needs no quoting
    // of its own inside the script.
    const ProcessResult text = RunProgram("/bin/sh", {"-c", "gzip -dc \"$0\"", path}, {}, "/");
    EXPECT_NE(text.Output.find("\"parvel " PARVEL_VERSION "\""), std::string::npos) << path;
    // A placeholder that the build left unfilled would still begin with this text.
    EXPECT_EQ(text.Output.find("@PARVEL_"), std::string::npos) << path;
  }
  for (const char* file :
       {"share/bash-completion/completions/parvel", "share/bash-completion/completions/mkbbs",
        "share/doc/parvel/README.md", "share/doc/parvel/LICENSE", "share/doc/parvel/CHANGELOG.md",
        "share/doc/parvel/copyright", "share/doc/parvel/changelog.gz", "share/doc/parvel/mkbbs.md",
        "share/doc/parvel/examples/sample-bbs/sample.bbs",
        "share/doc/parvel/examples/sample-bbs/PARVEL.CFG",
        "share/doc/parvel/examples/sample-bbs/HEADER.TXT",
        "share/doc/parvel/examples/systemd/parvel.service",
        "share/doc/parvel/examples/systemd/parvel.timer", "share/doc/parvel/examples/cron/crontab"}) {
    EXPECT_FALSE(ReadFileBytes(prefix / file).empty()) << file;
  }
  const ProcessResult changelog =
      RunProgram("/bin/sh", {"-c", "gzip -dc \"$0\"", prefix / "share/doc/parvel/changelog.gz"}, {}, "/");
  // rfind with position 0 tries the start of the text alone, so this is a prefix test.
  EXPECT_EQ(changelog.Output.rfind("parvel (" PARVEL_VERSION ") unstable; urgency=medium\n", 0), 0u)
      << changelog.Output;
}

// What bash offers for the words typed so far (the last one being
// completed), in a directory with a description, a text file and two
// directories.
std::vector<std::string> Completion(const std::string& program, const std::vector<std::string>& words) {
  TempDir dir;
  dir.Write("board.bbs", "");
  dir.Write("notes.txt", "");
  dir.MakeDirectory("lists");
  dir.MakeDirectory("my dir");
  // The completion script's path becomes $0 and the words become $@. For {"parvel", "-C", ""} the
  // count is 3, so COMP_CWORD is 2, the empty last word: the cursor stands after a space.
  std::vector<std::string> arguments = {
      "-c",
      "source \"$0\"; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); _" + program +
          " 2>/dev/null; printf '%s\\n' \"${COMPREPLY[@]}\"",
      std::string(PARVEL_SOURCE_DIR) + "/packaging/bash-completion/" + program};
  // The words must come after the script's path, or the first of them would be sourced as $0.
  arguments.insert(arguments.end(), words.begin(), words.end());
  return Words(RunProgram("/bin/bash", arguments, {}, dir.path()).Output);
}

using Offer = std::vector<std::string>;

TEST(Completion, OffersWhatEachPlaceTakes) {
  if (RunProgram("/bin/bash", {"-c", "type mapfile"}, {}, "/").ExitCode != 0) {
    GTEST_SKIP() << "bash before 4 has no mapfile";
  }
  const Offer directories = {"lists", "my dir"};
  EXPECT_EQ(Completion("parvel", {"parvel", "--ch"}), Offer{"--check"});
  EXPECT_EQ(Completion("parvel", {"parvel", "--dir"}), Offer{"--directory="});
  EXPECT_EQ(Completion("parvel", {"parvel", "--wa"}), Offer{"--wait="});
  // Bash breaks words at the equals sign, so "--wait=" reaches the completion as separate words.
  EXPECT_EQ(Completion("parvel", {"parvel", "--wait", "=", ""}), Offer{});  // a number
  EXPECT_EQ(Completion("parvel", {"parvel", "-C", ""}), directories);
  // Bundled short options: the last letter decides what the next word may be.
  EXPECT_EQ(Completion("parvel", {"parvel", "-qC", ""}), directories);
  EXPECT_EQ(Completion("parvel", {"parvel", "--directory", "=", ""}), directories);
  EXPECT_EQ(Completion("parvel", {"parvel", "--directory", "=", "l"}), Offer{"lists"});
  EXPECT_EQ(Completion("parvel", {"parvel", "--se"}), Offer{"--settings="});
  const Offer files = {"board.bbs", "lists", "my dir", "notes.txt"};
  EXPECT_EQ(Completion("parvel", {"parvel", "-s", ""}), files);
  EXPECT_EQ(Completion("parvel", {"parvel", "-qs", ""}), files);
  EXPECT_EQ(Completion("parvel", {"parvel", "--settings", "=", ""}), files);
  EXPECT_EQ(Completion("parvel", {"parvel", "--settings", "=", "n"}), Offer{"notes.txt"});
  EXPECT_EQ(Completion("parvel", {"parvel", ""}), Offer{});  // no operands
  EXPECT_EQ(Completion("mkbbs", {"mkbbs", "--s"}), Offer{"--scale"});
  // The first operand may be a description or a directory, so notes.txt is left out.
  EXPECT_EQ(Completion("mkbbs", {"mkbbs", ""}), (Offer{"board.bbs", "lists", "my dir"}));
  EXPECT_EQ(Completion("mkbbs", {"mkbbs", "board.bbs", ""}), directories);
  EXPECT_EQ(Completion("mkbbs", {"mkbbs", "--scale", "10", ""}), Offer{});
  // Two numbers complete --scale here, and the operand after them is a directory.
  EXPECT_EQ(Completion("mkbbs", {"mkbbs", "--scale", "10", "100", ""}), directories);
  EXPECT_EQ(Completion("mkbbs", {"mkbbs", "--scale", "--l"}), Offer{"--long-descriptions"});
  // With --long-descriptions a third number is due, so 20 and 10 still offer nothing; after 20, 10
  // and 100 the directories come.
  EXPECT_EQ(Completion("mkbbs", {"mkbbs", "--scale", "--long-descriptions", "20", "10", ""}),
            Offer{});
  EXPECT_EQ(Completion("mkbbs", {"mkbbs", "--scale", "--long-descriptions", "20", "10", "100", ""}),
            directories);
}

// Every option that parvel --help lists is offered.
TEST(Completion, OffersEveryOptionOfHelp) {
  if (RunProgram("/bin/bash", {"-c", "type mapfile"}, {}, "/").ExitCode != 0) {
    GTEST_SKIP() << "bash before 4 has no mapfile";
  }
  const std::string help = RunProgram(PARVEL_BINARY, {"--help"}, {}, "/").Output;
  // Cut off before the environment part, so that only the options' text is searched. A missing
  // "Options:" heading makes substr throw.
  const std::string options = help.substr(help.find("Options:"), help.find("Environment:") - help.find("Options:"));
  const Offer offered = Completion("parvel", {"parvel", "-"});
  const std::set<std::string> offers(offered.begin(), offered.end());
  // An option must follow a space, a comma or the start, so a hyphen inside a word does not count.
  // The group keeps a trailing equals sign, so "--wait=" must be offered with it.
  const std::regex option("(?:^|[ ,])(--?[A-Za-z][A-Za-z-]*=?)");
  int found = 0;
  for (std::sregex_iterator it(options.begin(), options.end(), option), end; it != end; ++it) {
    EXPECT_TRUE(offers.count((*it)[1].str())) << (*it)[1].str() << " is not offered";
    ++found;
  }
  // Guards against a pattern or heading that no longer matches, when the loop would check nothing
  // and pass. Repeated mentions count again.
  EXPECT_GE(found, 9);
}

}  // namespace
}  // namespace parvel::testing
