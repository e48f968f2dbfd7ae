// The check against the run it predicts: on the sample, a generated base and
// boards with the faults a sysop makes, what --check says of every area and
// list is what a normal run then writes; every line that needs attention
// names its file first; -q and --strict keep their promises.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "e2e/e2e_support.h"

namespace parvel::testing {
namespace {

namespace fs = std::filesystem;

// Area templates that mark where each area of a list begins and ends, with
// the count @F gives it.
constexpr char kAreaHeader[] = "#AREA @#\r\n";
constexpr char kAreaFooter[] = "#END @F\r\n";

// A small board with what the access filter and the listing can decide:
// an area of each verdict, a record without a name, a file new only by
// its other stamp, an area whose header file cannot be read.
constexpr char kFaultyBoard[] = R"(bbs Faulty Board
sysop Sam Sysop
filebase FILES\
filegroup Open
filegroup Staff
  security 5000
area Open Files
  group 1
  file OLD.ZIP
    size 2048
    date 2001-01-01
    other 2001-01-01
    desc An old file.
  file
    size 999
    date 2026-12-20
    desc The record has no name.
  file OTHER.ZIP
    size 5000
    date 2020-05-05
    other 2026-12-19
    desc New by its other stamp only.
area High Area
  security 100
  file HIGH.ZIP
area Staff Room
  group 2
  file STAFF.ZIP
area Needs C4
  flags C4
  file C4.ZIP
area No A1
  notflags A1
  file NOTA1.ZIP
area Locked
  file LOCKED.ZIP
    date 2026-12-21
area Gone
  noheader
area Skipped
  file SKIPPED.ZIP
area Not Named
  file UNNAMED.ZIP
)";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// What a list holds of each area: its file lines and the count of its
// footer.
struct ListedArea {
  int FileLines = 0;
  int FooterCount = -1;
};

std::map<int, ListedArea> AreasOfList(const std::string& list) {
  static const std::regex file_line(R"(^[^ ].{11} *-?\d+k +\d+-\d+-\d+ [ *] \[\d+\].*)");
  std::map<int, ListedArea> areas;
  ListedArea* area = nullptr;
  for (const std::string& line : Lines(list)) {
    if (line.rfind("#AREA ", 0) == 0) {
      area = &areas[std::stoi(line.substr(6))];
    } else if (line.rfind("#END ", 0) == 0 && area != nullptr) {
      area->FooterCount = std::stoi(line.substr(5));
      area = nullptr;
    } else if (area != nullptr && std::regex_match(line, file_line)) {
      ++area->FileLines;
    }
  }
  return areas;
}

// The check's words for each area: "selected: 3 files, 1 new; @F counts
// 4 records, 1 without a name" or a reason it was passed over.
struct CheckedArea {
  bool Selected = false;
  int Files = 0;
  int NewFiles = 0;
  int Records = 0;
  std::string Words;
};

std::map<int, CheckedArea> AreasOfCheck(const std::string& output) {
  static const std::regex area_line(
      R"(^Area (\d+) .*?: (selected: (\d+) files?, (\d+) new(; @F counts (\d+) records?, \d+ without a name)?|passed over: .*)$)");
  std::map<int, CheckedArea> areas;
  for (const std::string& line : Lines(output)) {
    std::smatch match;
    if (!std::regex_match(line, match, area_line)) continue;
    CheckedArea& area = areas[std::stoi(match[1])];
    area.Words = match[2];
    area.Selected = match[3].matched;
    if (area.Selected) {
      area.Files = std::stoi(match[3]);
      area.NewFiles = std::stoi(match[4]);
      area.Records = match[6].matched ? std::stoi(match[6]) : area.Files;
    }
  }
  return areas;
}

// "would hold N files" of the check's line for a list.
int HeldFiles(const std::string& output, const std::string& caption) {
  static const std::regex held(R"(^The (all|new)-files list would hold (\d+) files?, .*)");
  for (const std::string& line : Lines(output)) {
    std::smatch match;
    if (std::regex_match(line, match, held) && match[1] == caption) return std::stoi(match[2]);
  }
  return -1;
}

// A run in `board` as of 22 December 2026.
ProcessResult RunAt(const TempDir& board, const std::vector<std::string>& arguments) {
  return RunParvelIn(board.path(), {{"RA", board.path()}, {"PARVEL_TODAY", "2026-12-22"}},
                     arguments);
}

class CheckTest : public ::testing::Test {
 protected:
  ProcessResult Run(const std::vector<std::string>& arguments = {}) {
    return RunAt(dir, arguments);
  }
  void MakeBoard(const std::string& description, const std::string& settings) {
    dir.Write("board.bbs", description);
    ProcessResult made = RunProgram(MKBBS_BINARY, {dir / "board.bbs", dir.path()}, {}, dir.path());
    ASSERT_EQ(made.ExitCode, 0) << made.Error;
    dir.Write("PARVEL.CFG", settings);
  }
  void MarkAreas() {
    dir.Write("AHEADER.TXT", kAreaHeader);
    dir.Write("AFOOTER.TXT", kAreaFooter);
  }
  void LockHeader(int area) {
    const std::string header = dir / ("FILES/HDR/FDB" + std::to_string(area) + ".HDR");
    fs::remove(header);
    fs::create_directory(header);
  }

  // Runs the check, then the run, and compares what the check said of
  // every area and list with what the lists hold.
  void ExpectTheCheckToAgreeWithTheRun() {
    ProcessResult check = Run({"--check"});
    ASSERT_TRUE(check.ExitCode == 0 || check.ExitCode == 1) << check.Output << check.Error;
    ProcessResult run = Run({"-q"});
    ASSERT_EQ(run.ExitCode, 0) << run.Error;
    const std::map<int, CheckedArea> checked = AreasOfCheck(check.Output);
    const std::map<int, ListedArea> all = AreasOfList(dir.Read("ALLFILES.LST"));
    const std::map<int, ListedArea> fresh = AreasOfList(dir.Read("NEWFILES.LST"));
    ASSERT_FALSE(checked.empty()) << check.Output;
    int all_lines = 0;
    int new_lines = 0;
    for (const auto& [number, area] : checked) {
      SCOPED_TRACE("area " + std::to_string(number) + ": " + area.Words);
      EXPECT_EQ(area.Selected, all.count(number) == 1);
      if (!area.Selected) continue;
      EXPECT_EQ(area.Files, all.at(number).FileLines);
      EXPECT_EQ(area.Records, all.at(number).FooterCount);
      EXPECT_EQ(area.NewFiles, fresh.count(number) ? fresh.at(number).FileLines : 0);
      all_lines += area.Files;
      new_lines += area.NewFiles;
    }
    for (const auto& [number, area] : all) EXPECT_EQ(checked.count(number), 1u) << number;
    EXPECT_EQ(HeldFiles(check.Output, "all"), all_lines) << check.Output;
    EXPECT_EQ(HeldFiles(check.Output, "new"), new_lines) << check.Output;
  }

  TempDir dir;
};

TEST_F(CheckTest, AgreesWithTheRunOnTheSample) {
  WriteSampleBbs(dir.path());
  MarkAreas();
  ExpectTheCheckToAgreeWithTheRun();
}

TEST_F(CheckTest, AgreesWithTheRunOnAGeneratedBase) {
  ProcessResult made =
      RunProgram(MKBBS_BINARY, {"--scale", "12", "40", dir.path(), "7"}, {}, dir.path());
  ASSERT_EQ(made.ExitCode, 0) << made.Error;
  dir.Write("PARVEL.CFG", "SECURITY 5\r\nAFLAGS X\r\nDAYSBACK 400\r\n");
  MarkAreas();
  ExpectTheCheckToAgreeWithTheRun();
}

TEST_F(CheckTest, AgreesWithTheRunOnABoardWithEveryVerdict) {
  MakeBoard(kFaultyBoard,
            "SECURITY 70000\r\nAFLAGS X\r\nDAYSBACK 10\r\nAREAS 1-8\r\nSKIPAREAS 8\r\n");
  MarkAreas();
  LockHeader(6);
  ExpectTheCheckToAgreeWithTheRun();

  const std::map<int, CheckedArea> areas = AreasOfCheck(Run({"--check"}).Output);
  const std::map<int, std::string> expected = {
      {1, "selected: 2 files, 1 new; @F counts 3 records, 1 without a name"},
      {2, "selected: 1 file, 0 new"},  // SECURITY 70000 reads as 4464
      {3, "passed over: the security 5000 of its group is above SECURITY 4464"},
      {4, "passed over: it requires flag C4, which CFLAGS does not give"},
      {5, "passed over: it forbids flag A1, which AFLAGS gives"},
      {6, "passed over: its header file cannot be read"},
      {7, "passed over: it has no header file"},
      {8, "passed over: not chosen: SKIPAREAS leaves it out (PARVEL.CFG:5)"},
      {9, "passed over: not chosen: no AREAS line names it"},
  };
  for (const auto& [number, words] : expected) EXPECT_EQ(areas.at(number).Words, words);
}

// Each fault the check finds is one line that begins with the file it
// concerns; a run that would stop says that no list would be written and
// why, and nothing of what the lists would hold.
TEST_F(CheckTest, EveryLineThatNeedsAttentionBeginsWithItsFile) {
  struct Case {
    std::string Name;
    std::function<void(const TempDir&)> Arrange;
    std::string Attention;  // the start of the first line
    bool Stops;
  } cases[] = {
      {"a settings typo", [](const TempDir& d) { d.Write("PARVEL.CFG", "SECURTY 50\r\n"); },
       "PARVEL.CFG:1: unknown keyword SECURTY", false},
      {"a refused list", [](const TempDir& d) { d.Write("PARVEL.CFG", "ALLFILES FILES.RA\r\n"); },
       "FILES.RA: refused: it is the same file as ", true},
      {"a moved file base",
       [](const TempDir& d) { fs::rename(d / "FILES/HDR", d / "FILES/HDR.OLD"); },
       "FILES\\HDR\\: not found (", true},
      {"an unreadable header file",
       [](const TempDir& d) {
         fs::remove(d / "FILES/HDR/FDB1.HDR");
         fs::create_directory(d / "FILES/HDR/FDB1.HDR");
       },
       "FILES\\HDR\\FDB1.HDR: cannot be read (", false},
      {"an unreadable template",
       [](const TempDir& d) {
         fs::remove(d / "HEADER.TXT");
         fs::create_directory(d / "HEADER.TXT");
       },
       "HEADER.TXT: cannot be read (", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir board;
    WriteSampleBbs(board.path());
    c.Arrange(board);
    ProcessResult check = RunAt(board, {"--check"});
    EXPECT_EQ(check.ExitCode, 1) << check.Output;
    EXPECT_EQ(check.Output.substr(0, c.Attention.size()), c.Attention) << check.Output;
    const bool told = check.Output.find("\nNo list would be written: ") != std::string::npos;
    EXPECT_EQ(told, c.Stops) << check.Output;
    EXPECT_EQ(check.Output.find("would hold") == std::string::npos, c.Stops) << check.Output;
    EXPECT_EQ(check.Output.find(": selected;"), std::string::npos) << check.Output;
  }
}

// With -q the check writes only what needs attention, on standard error,
// and keeps its exit code: cron mails the faults of a broken board.
TEST_F(CheckTest, QuietCheckWritesTheAttentionLinesOnStandardError) {
  WriteSampleBbs(dir.path());
  ProcessResult sound = Run({"-q", "--check"});
  EXPECT_EQ(sound.ExitCode, 0);
  EXPECT_EQ(sound.Output + sound.Error, "");

  dir.Write("PARVEL.CFG", "SECURTY 50\r\nALLFILES FILES.RA\r\n");
  ProcessResult broken = Run({"-q", "--check"});
  EXPECT_EQ(broken.ExitCode, 1);
  EXPECT_EQ(broken.Output, "");
  EXPECT_EQ(broken.Error,
            "parvel: PARVEL.CFG:1: unknown keyword SECURTY\n"
            "parvel: FILES.RA: refused: it is the same file as .\\FILES.RA (" +
                (dir / "FILES.RA") + "), which the run reads or writes; nothing was written\n");
}

// --strict makes every kind of warning end the run before anything is
// replaced; without a warning it is a run like any other.
TEST_F(CheckTest, StrictEndsOnAnyWarningAndKeepsTheEarlierLists) {
  WriteSampleBbs(dir.path());
  ASSERT_EQ(Run({"-q", "--strict"}).ExitCode, 0);
  const std::string all = dir.Read("ALLFILES.LST");
  const std::string fresh = dir.Read("NEWFILES.LST");
  dir.Write("ALLFILES.LST", "earlier all\r\n");
  dir.Write("NEWFILES.LST", "earlier new\r\n");
  const std::string settings = dir.Read("PARVEL.CFG");
  const struct {
    std::string Name;
    std::function<void(const TempDir&)> Arrange;
    std::function<void(const TempDir&)> Undo;
  } warnings[] = {
      {"a settings note",
       [&](const TempDir& d) { d.Write("PARVEL.CFG", settings + "SECURTY 5\r\n"); },
       [&](const TempDir& d) { d.Write("PARVEL.CFG", settings); }},
      {"an unreadable header file",
       [](const TempDir& d) {
         fs::rename(d / "FILES/HDR/FDB2.HDR", d / "FDB2.HDR");
         fs::create_directory(d / "FILES/HDR/FDB2.HDR");
       },
       [](const TempDir& d) {
         fs::remove(d / "FILES/HDR/FDB2.HDR");
         fs::rename(d / "FDB2.HDR", d / "FILES/HDR/FDB2.HDR");
       }},
  };
  for (const auto& warning : warnings) {
    SCOPED_TRACE(warning.Name);
    warning.Arrange(dir);
    ProcessResult run = Run({"-q", "--strict"});
    EXPECT_EQ(run.ExitCode, 1) << run.Error;
    EXPECT_NE(run.Error.find("parvel: warning: "), std::string::npos) << run.Error;
    EXPECT_NE(run.Error.find("parvel: --strict: the run gave 1 warning; nothing was replaced\n"),
              std::string::npos)
        << run.Error;
    EXPECT_EQ(dir.Read("ALLFILES.LST"), "earlier all\r\n");
    EXPECT_EQ(dir.Read("NEWFILES.LST"), "earlier new\r\n");
    EXPECT_TRUE(Temporaries(dir.path()).empty());
    // Without --strict the same board lists, with its warning.
    ProcessResult plain = Run({"-q"});
    EXPECT_EQ(plain.ExitCode, 0);
    EXPECT_NE(plain.Error.find("parvel: warning: "), std::string::npos);
    dir.Write("ALLFILES.LST", "earlier all\r\n");
    dir.Write("NEWFILES.LST", "earlier new\r\n");
    warning.Undo(dir);
  }
  ASSERT_EQ(Run({"-q", "--strict"}).ExitCode, 0);
  EXPECT_TRUE(dir.Read("ALLFILES.LST") == all);
  EXPECT_TRUE(dir.Read("NEWFILES.LST") == fresh);
}

// A settings note is a warning of a normal run too, on standard error;
// standard output and the lists are those of the same run without it.
TEST_F(CheckTest, SettingsNotesAreWarningsOfANormalRun) {
  WriteSampleBbs(dir.path());
  ProcessResult quiet = Run();
  const std::string all = dir.Read("ALLFILES.LST");
  dir.Write("PARVEL.CFG", dir.Read("PARVEL.CFG") + "SECURTY 50\r\n");
  ProcessResult noted = Run();
  EXPECT_EQ(noted.ExitCode, 0);
  EXPECT_EQ(noted.Output, quiet.Output);
  EXPECT_EQ(noted.Error, "parvel: warning: PARVEL.CFG:9: unknown keyword SECURTY\n");
  EXPECT_TRUE(dir.Read("ALLFILES.LST") == all);
}

}  // namespace
}  // namespace parvel::testing
