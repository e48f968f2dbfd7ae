// The README's "When something is wrong" speaks the program's own words:
// each mistake it names is made on the board of the README's move of a DOS
// board, and every line the README quotes of it is a line that the program
// printed there, with the home shown as the README's /home/sysop.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "install/readme_board.h"
#include "support/process.h"

namespace parvel::testing {
namespace {

constexpr char kSectionName[] = "When something is wrong";
constexpr char kReadmeHome[] = "/home/sysop";

// A bullet of the section: the bold words that open it, and its text with
// its lines joined as Markdown shows them.
struct Bullet {
  std::string Lead;
  std::string Text;
};

std::vector<Bullet> Bullets(const std::string& section) {
  std::vector<Bullet> bullets;
  bool inside = false;
  for (const std::string& line : Lines(section)) {
    if (line.rfind("- **", 0) == 0) {
      const std::size_t end = line.find("**", 4);
      bullets.push_back({line.substr(4, end - 4), line.substr(2)});
      inside = true;
    } else if (inside && line.rfind("  ", 0) == 0) {
      bullets.back().Text += " " + line.substr(line.find_first_not_of(' '));
    } else {
      inside = false;
    }
  }
  return bullets;
}

// What a bullet quotes of the program: its code spans that begin as a line
// of standard error, of the check or of the console does.
std::vector<std::string> ProgramQuotes(const std::string& text) {
  static const char* const kStarts[] = {
      "parvel: ",     // standard error
      "Try '",        // the usage error's second line
      "PARVEL.CFG:",  // the check: a line that needs attention, a path, an area, its end
      "All-files list: ",
      "Area ",
      "No list would be written",
      "Cannot ",  // the console's fatal stops
      "Runtime error",
  };
  std::vector<std::string> quotes;
  for (std::size_t open = text.find('`'); open != std::string::npos;) {
    const std::size_t close = text.find('`', open + 1);
    if (close == std::string::npos) break;
    const std::string span = text.substr(open + 1, close - open - 1);
    for (const char* start : kStarts) {
      if (span.rfind(start, 0) == 0) {
        quotes.push_back(span);
        break;
      }
    }
    open = text.find('`', close + 1);
  }
  return quotes;
}

// A bullet whose quote is the words of cron's shell, not of the program.
constexpr char kShellsWords[] = "From cron nothing happens";

struct ParvelRun {
  std::string Command;  // in the lists' directory, with the set-up's variables
  int ExitCode;
};

// A mistake of the section, made on the README's board: `Make` runs after
// the set-up in the lists' directory, then each run; the first run is the
// one whose "(exit N)" the bullet gives.
struct Mistake {
  std::string Lead;
  std::string Make;
  std::vector<ParvelRun> Runs;
};

const std::vector<Mistake>& Mistakes() {
  static const std::vector<Mistake> mistakes = {
      {"`RA` not set.", "", {{"unset RA; parvel", 1}}},
      {"The drive variable not set.", "", {{"unset PARVEL_DRIVE_C; parvel", 1}}},
      {"The drive variable names the wrong directory.",
       "",
       {{"PARVEL_DRIVE_C=$HOME/bbs/cc parvel", 1}}},
      {"The file base is not where CONFIG.RA says",
       "mv ~/bbs/c/RA/FILES ~/bbs/c/RA/FILES.OLD",
       {{"parvel", 1}, {"parvel --check", 1}}},
      {"A list path that names a BBS file",
       R"(echo 'ALLFILES C:\RA\FILES.RA' >> PARVEL.CFG)",
       {{"parvel", 1}}},
      {"The lists' directory cannot be written", "chmod a-w .", {{"parvel", 5}}},
      {"An area is missing from the lists.",
       "echo 'AFLAGS X' >> PARVEL.CFG\nchmod 000 ~/bbs/c/RA/FILES/HDR/FDB1.HDR",
       {{"parvel --check", 1}, {"parvel", 0}, {"parvel --strict", 1}}},
      {"A setting seems to do nothing.",
       "sed -i -e 's/^SECURITY 10$/SECURTY 10/' -e 's/^DAYSBACK 14$/DAYSBACK 3O/' PARVEL.CFG\n"
       "printf '%s\\n' 'SECURITY 70000' 'ALLFILES=ALL.LST' >> PARVEL.CFG",
       {{"parvel", 0}, {"parvel --check", 1}}},
      {"`-C` names a directory that is not there.", "", {{"parvel -C ~/bbs/list", 1}}},
      {"A mistyped option.", "", {{"parvel --quite", 64}}},
  };
  return mistakes;
}

// The lines of the move that take the shell to the lists' directory and set
// the board's variables, before each run.
std::string ListsDirectoryAndVariables(const std::string& script) {
  std::string lines;
  for (const std::string& line : Lines(script)) {
    if (line.rfind("cd ", 0) == 0 || line.rfind("export ", 0) == 0) lines += line + "\n";
  }
  return lines;
}

// The text with the temporary home, wherever the tests made it, shown as
// the README's.
std::string ShownAsTheReadmeHome(std::string text, const std::string& home) {
  for (std::size_t at = text.find(home); at != std::string::npos; at = text.find(home, at)) {
    text.replace(at, home.size(), kReadmeHome);
    at += sizeof kReadmeHome - 1;
  }
  return text;
}

TEST(Troubleshooting, EveryMistakeThatQuotesTheProgramIsMade) {
  std::set<std::string> made;
  for (const Mistake& mistake : Mistakes()) made.insert(mistake.Lead);
  std::set<std::string> quoting;
  for (const Bullet& bullet : Bullets(ReadmeSection(kSectionName))) {
    if (ProgramQuotes(bullet.Text).empty() || bullet.Lead == kShellsWords) continue;
    quoting.insert(bullet.Lead);
    EXPECT_EQ(made.count(bullet.Lead), 1u) << "the README's bullet \"" << bullet.Lead
                                           << "\" quotes the program, and no mistake makes it";
  }
  for (const std::string& lead : made) {
    EXPECT_EQ(quoting.count(lead), 1u)
        << "no bullet of the README quoting the program opens with \"" << lead << "\"";
  }
}

TEST(Troubleshooting, TheReadmeQuotesWhatTheProgramSays) {
  const MoveScript move = ReadmeMoveScript();
  const std::string before_each_run = ListsDirectoryAndVariables(move.Script);
  ASSERT_NE(before_each_run.find("export "), std::string::npos) << move.Script;
  const std::vector<Bullet> bullets = Bullets(ReadmeSection(kSectionName));
  for (const Mistake& mistake : Mistakes()) {
    SCOPED_TRACE(mistake.Lead);
    const Bullet* bullet = nullptr;
    for (const Bullet& each : bullets) {
      if (each.Lead == mistake.Lead) bullet = &each;
    }
    if (bullet == nullptr) continue;  // the test above names it
    const std::vector<std::string> quotes = ProgramQuotes(bullet->Text);
    EXPECT_FALSE(quotes.empty()) << bullet->Text;

    ReadmeHome home;
    const ProcessResult set_up = home.Shell(move.Script + mistake.Make + "\n");
    ASSERT_EQ(set_up.ExitCode, 0) << mistake.Make << "\n" << set_up.Output << set_up.Error;
    std::set<std::string> printed;
    std::string shown;
    for (const ParvelRun& run : mistake.Runs) {
      const ProcessResult result = home.Shell(before_each_run + run.Command);
      const std::string output = ShownAsTheReadmeHome(result.Output, home.path());
      const std::string error = ShownAsTheReadmeHome(result.Error, home.path());
      EXPECT_EQ(result.ExitCode, run.ExitCode) << run.Command << "\n" << output << error;
      for (const std::string& line : Lines(output)) printed.insert(line);
      for (const std::string& line : Lines(error)) printed.insert(line);
      shown += "$ " + run.Command + "\n" + output +
               (output.empty() || output.back() == '\n' ? "" : "\n") + "(standard error)\n" + error;
    }
    for (const std::string& quote : quotes) {
      EXPECT_EQ(printed.count(quote), 1u)
          << "the README's bullet \"" << mistake.Lead << "\" quotes\n  " << quote
          << "\nwhich is no line of what the program printed:\n"
          << shown;
    }
    static const std::regex exit_code(R"(\(exit (\d+)\))");
    std::smatch told;
    if (std::regex_search(bullet->Text, told, exit_code)) {
      EXPECT_EQ(std::stoi(told[1]), mistake.Runs.front().ExitCode)
          << "the README's bullet \"" << mistake.Lead << "\" gives the exit code " << told[1]
          << " of `" << mistake.Runs.front().Command << "`";
    }
  }
}

}  // namespace
}  // namespace parvel::testing
