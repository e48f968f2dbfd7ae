// What a sysop can get wrong, run as a sysop runs it on the sample BBS:
// lists that would destroy what the run reads, a file base that is not
// there, options, the check, and what standard error says.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>

#include "e2e/e2e_support.h"

namespace parvel::testing {
namespace {

namespace fs = std::filesystem;

// Lines of standard error that begin "parvel: ".
int DiagnosticLines(const std::string& error) {
  int lines = 0;
  for (std::size_t at = 0; (at = error.find("parvel: ", at)) != std::string::npos; ++at) {
    if (at == 0 || error[at - 1] == '\n') ++lines;
  }
  return lines;
}

class SafetyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteSampleBbs(dir.path());
    ProcessResult first = Run();
    ASSERT_EQ(first.ExitCode, 0) << first.Output << first.Error;
    before = Snapshot(dir.path());
  }
  ProcessResult Run(const std::vector<std::string>& arguments = {},
                    std::map<std::string, std::string> environment = {}) {
    environment.emplace("PARVEL_TODAY", "2026-12-22");
    return RunParvelIn(dir.path(), environment, arguments);
  }
  void AddSetting(const std::string& line) {
    dir.Write("PARVEL.CFG", dir.Read("PARVEL.CFG") + line + "\r\n");
    before = Snapshot(dir.path());
  }

  TempDir dir;
  std::map<std::string, std::string> before;
};

TEST_F(SafetyTest, ListOverWhatTheRunReadsIsRefusedAndNothingChanges) {
  struct Case {
    const char* Setting;
    const char* Message;
  };
  const Case cases[] = {
      {"ALLFILES FILES.RA", "Cannot write FILES.RA over .\\FILES.RA"},
      {"ALLFILES parvel.cfg", "Cannot write PARVEL.CFG over PARVEL.CFG"},
      {"NEWFILES Header.Txt", "Cannot write HEADER.TXT over HEADER.TXT"},
      {"NEWFILES allfiles.lst", "Cannot write ALLFILES.LST over ALLFILES.LST"},
      {"ALLFILES LINK.LST", "Cannot write LINK.LST over .\\FILES.RA"},
      {"ALLFILES files\\hdr\\fdb1.hdr", "Cannot write FILES\\HDR\\FDB1.HDR over FILES\\HDR\\FDB1.HDR"},
  };
  fs::create_symlink("FILES.RA", dir / "LINK.LST");
  const std::string settings = dir.Read("PARVEL.CFG");
  for (const Case& c : cases) {
    dir.Write("PARVEL.CFG", settings + c.Setting + "\r\n");
    before = Snapshot(dir.path());
    ProcessResult run = Run();
    EXPECT_EQ(run.ExitCode, 1) << c.Setting;
    EXPECT_NE(run.Output.find(c.Message), std::string::npos) << c.Setting << "\n" << run.Output;
    EXPECT_EQ(DiagnosticLines(run.Error), 1) << run.Error;
    EXPECT_EQ(Snapshot(dir.path()), before) << c.Setting;
  }
}

// Lists that do not exist yet are the same list by their final name in the
// same directory.
TEST_F(SafetyTest, TwoNewListsOfOneNameAreRefused) {
  fs::remove(dir / "ALLFILES.LST");
  fs::remove(dir / "NEWFILES.LST");
  AddSetting("NEWFILES .\\allfiles.lst");
  ProcessResult run = Run();
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Output.find("Cannot write .\\ALLFILES.LST over ALLFILES.LST"), std::string::npos)
      << run.Output;
  EXPECT_EQ(Snapshot(dir.path()), before);
}

TEST_F(SafetyTest, ListWrittenInPlaceToADeviceIsNeverRefused) {
  TempDir devices;
  AddSetting("NEWFILES " + DeviceForLists(devices.path(), "null", 3));
  ProcessResult run = Run();
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_EQ(run.Error, "");
}

// A template that is not there now may be made later: a list under its
// name would be read as that template by every later run.
TEST_F(SafetyTest, ListNamedLikeAnAbsentTemplateIsRefused) {
  for (const char* name : {"FOOTER.TXT", "AHEADER.TXT"}) {
    fs::remove(dir / name);
    AddSetting(std::string("ALLFILES ") + name);
    ProcessResult run = Run();
    EXPECT_EQ(run.ExitCode, 1) << name;
    EXPECT_NE(run.Output.find(std::string("Cannot write ") + name + " over " + name),
              std::string::npos)
        << run.Output;
    EXPECT_EQ(Snapshot(dir.path()), before) << name;
  }
}

// A list path that names standard output is written through the run's own
// descriptor: into a pipe, or after the lines of a file opened for
// appending. The console is standard output too, so only a quiet run may.
TEST_F(SafetyTest, ListOnStandardOutputNeedsAQuietRunAndKeepsWhatWasThere) {
  const std::string list = dir.Read("NEWFILES.LST");
  for (const char* path : {"/dev/stdout", "/proc/self/fd/1", "/dev/fd/1"}) {
    const std::string settings = dir.Read("PARVEL.CFG");
    AddSetting(std::string("NEWFILES ") + path);
    ProcessResult piped = Run({"-q"});
    EXPECT_EQ(piped.ExitCode, 0) << path << piped.Error;
    EXPECT_EQ(piped.Output, list) << path;
    EXPECT_EQ(piped.Error, "");

    dir.Write("log.txt", "earlier line\n");
    ProcessResult appended =
        RunProgram("/bin/sh", {"-c", std::string(PARVEL_BINARY) + " -q >> log.txt"},
                   {{"LC_ALL", "C"}, {"PARVEL_TODAY", "2026-12-22"}}, dir.path());
    EXPECT_EQ(appended.ExitCode, 0) << appended.Error;
    EXPECT_EQ(dir.Read("log.txt"), "earlier line\n" + list) << path;
    fs::remove(dir / "log.txt");
    before = Snapshot(dir.path());

    ProcessResult loud = Run();
    EXPECT_EQ(loud.ExitCode, 1) << path;
    std::string upper(path);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_NE(loud.Output.find("Cannot write " + upper + " to standard output"), std::string::npos)
        << loud.Output;
    EXPECT_EQ(Snapshot(dir.path()), before);
    dir.Write("PARVEL.CFG", settings);
  }
  // The page goes there whole too: its working file lies elsewhere.
  const std::string settings = dir.Read("PARVEL.CFG");
  AddSetting("HTMLFILES /dev/stdout");
  ProcessResult page = Run({"-q"});
  EXPECT_EQ(page.ExitCode, 0) << page.Error;
  EXPECT_EQ(page.Output.rfind("<!DOCTYPE html>", 0), 0u) << page.Output.substr(0, 80);
  EXPECT_NE(page.Output.find("</html>"), std::string::npos);
  dir.Write("PARVEL.CFG", settings);
  before = Snapshot(dir.path());

  AddSetting("ALLFILES /dev/stdout");
  AddSetting("NEWFILES /dev/fd/1");
  ProcessResult both = Run({"-q"});
  EXPECT_EQ(both.ExitCode, 1);
  EXPECT_EQ(both.Output, "");
  EXPECT_EQ(both.Error,
            "parvel: /DEV/FD/1: refused: standard output already takes /DEV/STDOUT; nothing was "
            "written\n");
  EXPECT_EQ(Snapshot(dir.path()), before);
}

TEST_F(SafetyTest, MissingHeaderDirectoryStopsBeforeAnyListIsReplaced) {
  fs::rename(dir / "FILES/HDR", dir / "FILES/MOVED");
  before = Snapshot(dir.path());
  ProcessResult run = Run();
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Output.find("Cannot find FILES\\HDR\\"), std::string::npos) << run.Output;
  EXPECT_EQ(run.Output.find("Processing"), std::string::npos);
  EXPECT_NE(run.Error.find(dir / "FILES/HDR/"), std::string::npos) << run.Error;
  EXPECT_EQ(Snapshot(dir.path()), before);
}

TEST_F(SafetyTest, EmptyListPathFailsAtCreationBeforeAnyArea) {
  AddSetting("ALLFILES");
  ProcessResult run = Run();
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_NE(run.Output.find("Runtime error 002 at CreateList."), std::string::npos);
  EXPECT_EQ(run.Output.find("Processing"), std::string::npos);
  EXPECT_EQ(DiagnosticLines(run.Error), 1) << run.Error;
  EXPECT_EQ(Snapshot(dir.path()), before);
}

// A file that is there but cannot be read is passed over as before, with
// one warning that names it.
TEST_F(SafetyTest, UnreadableHeaderFileIsPassedOverWithAWarning) {
  fs::remove(dir / "FILES/HDR/FDB2.HDR");
  fs::create_directory(dir / "FILES/HDR/FDB2.HDR");
  ProcessResult run = Run();
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Error, "parvel: warning: FILES\\HDR\\FDB2.HDR: cannot be read (" +
                           (dir / "FILES/HDR/FDB2.HDR") +
                           "): Is a directory; the area is passed over\n");
}

TEST_F(SafetyTest, CannotFindSaysWhereItLookedAndHowTheVariablesRead) {
  ProcessResult run = RunParvelIn(dir / "FILES", {{"RA", "D:\\BBS"}});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Error, "parvel: CONFIG.RA: not found: looked for " + (dir / "FILES/CONFIG.RA") +
                           ", D:\\BBS\\CONFIG.RA (its drive has no directory); RA is D:\\BBS; "
                           "PARVEL_DRIVE_D is not set\n");
}

TEST_F(SafetyTest, QuietRunWritesNothingButTheLists) {
  ProcessResult run = Run({"-q"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output, "");
  EXPECT_EQ(run.Error, "");
  EXPECT_EQ(Snapshot(dir.path()), before);
}

// Without the test setting that cuts the pause: a quiet fatal stop does not wait.
TEST(QuietRun, FatalStopEndsAtOnceWithOneDiagnostic) {
  TempDir dir;
  const auto start = std::chrono::steady_clock::now();
  ProcessResult run = RunProgram(PARVEL_BINARY, {"--quiet"},
                                 {{"LC_ALL", "C"}, {"RA", dir / "nowhere"}}, dir.path());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Output, "");
  EXPECT_EQ(DiagnosticLines(run.Error), 1) << run.Error;
}

TEST_F(SafetyTest, UsageErrorsEndWith64AndTouchNothing) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--bogus"}, {"--hepl"}, {"--dry-run"}, {"FILES"}, {"-C"},
        {"-q", "-x"}, {"--", "-q"}}) {
    ProcessResult run = Run(arguments);
    EXPECT_EQ(run.ExitCode, 64) << arguments[0];
    EXPECT_EQ(run.Output, "");
    EXPECT_NE(run.Error.find("Try 'parvel --help'."), std::string::npos) << run.Error;
    EXPECT_EQ(Snapshot(dir.path()), before);
  }
}

TEST_F(SafetyTest, DirectoryOptionRunsThereAndAnUnenterableOneStops) {
  fs::remove(dir / "ALLFILES.LST");
  ProcessResult run = RunParvelIn("/", {{"PARVEL_TODAY", "2026-12-22"}, {"RA", dir.path()}},
                                  {"-q", "-C", dir.path()});
  EXPECT_EQ(run.ExitCode, 0) << run.Error;
  EXPECT_EQ(ReadFileBytes(dir / "ALLFILES.LST"), before["ALLFILES.LST"]);
  ProcessResult missing = Run({"--directory=" + (dir / "nowhere")});
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_NE(missing.Error.find("cannot enter the directory"), std::string::npos);
}

TEST_F(SafetyTest, CheckReportsWithoutWritingAndNamesTheLineOfAMistake) {
  fs::remove(dir / "ALLFILES.LST");
  fs::remove(dir / "NEWFILES.LST");
  before = Snapshot(dir.path());
  ProcessResult clean = Run({"--check"});
  EXPECT_EQ(clean.ExitCode, 0) << clean.Output;
  EXPECT_NE(clean.Output.find("Area 4 Sysop Tools: passed over"), std::string::npos)
      << clean.Output;
  EXPECT_NE(clean.Output.find("The all-files list would hold 14 files"), std::string::npos);
  EXPECT_EQ(Snapshot(dir.path()), before);

  std::string settings = dir.Read("PARVEL.CFG");
  std::size_t third = settings.find('\n', settings.find('\n') + 1) + 1;
  settings.insert(third, "SECURTY 50\r\n");
  dir.Write("PARVEL.CFG", settings);
  before = Snapshot(dir.path());
  ProcessResult typo = Run({"--check"});
  EXPECT_EQ(typo.ExitCode, 1);
  EXPECT_EQ(typo.Output.substr(0, typo.Output.find('\n')),
            "PARVEL.CFG:3: unknown keyword SECURTY");
  EXPECT_EQ(Snapshot(dir.path()), before);
}

// What a settings line does unexpectedly is a warning of a normal run, one
// line each on standard error; the console and the lists are those of the
// run without the lines. The check shows each once, as needing attention.
TEST_F(SafetyTest, SettingsNotesAreWarningsOfTheRun) {
  const ProcessResult plain = Run();
  ASSERT_EQ(plain.ExitCode, 0) << plain.Error;
  const std::string settings = dir.Read("PARVEL.CFG");
  const auto lines = std::count(settings.begin(), settings.end(), '\n');
  const auto line = [&](int n) { return "PARVEL.CFG:" + std::to_string(lines + n) + ": "; };
  AddSetting("SECURTY 50");
  AddSetting("SHOWUPLOADER on");
  AddSetting("IGNORE J\xC3\xBCrgen");
  AddSetting("ALLFILES allfiles.lst");  // the list there already has this name
  const std::vector<std::string> notes = {
      line(1) + "unknown keyword SECURTY",
      line(2) + "SHOWUPLOADER ON is neither YES nor NO; it reads as YES: the uploaders are shown",
      line(3) +
          "IGNORE is UTF-8 text, which reads as CP437; write CHARSET UTF-8 to read it as "
          "UTF-8, or CHARSET CP437 if CP437 is meant",
  };
  ProcessResult run = Run();
  EXPECT_EQ(run.ExitCode, 0);
  std::string warnings;
  for (const std::string& note : notes) warnings += "parvel: warning: " + note + "\n";
  EXPECT_EQ(run.Error, warnings);
  EXPECT_EQ(run.Output, plain.Output);
  EXPECT_EQ(Snapshot(dir.path()), before);

  ProcessResult check = Run({"--check"});
  EXPECT_EQ(check.ExitCode, 1);
  EXPECT_EQ(check.Error, "");
  std::string attention;
  for (const std::string& note : notes) attention += note + "\n";
  EXPECT_EQ(check.Output.substr(0, attention.size()), attention) << check.Output;
  EXPECT_EQ(check.Output.find(notes[0], attention.size()), std::string::npos) << check.Output;

  // A check that cannot list still shows them.
  fs::rename(dir / "FILES/HDR", dir / "FILES/MOVED");
  ProcessResult stopped = Run({"--check"});
  EXPECT_EQ(stopped.ExitCode, 1);
  EXPECT_EQ(stopped.Output.substr(0, attention.size()), attention) << stopped.Output;
  EXPECT_NE(stopped.Output.find("header directory"), std::string::npos) << stopped.Output;
}

// A list path in lower case is taken in upper case: where the host has no
// name of that case already, the warning says which name the output gets:
// cut to a path's length, links followed.
TEST_F(SafetyTest, ListPathInLowerCaseIsWarnedOfWithTheNameItGets) {
  fs::create_directory(dir / "lists");
  fs::create_directory(dir / "Pages");
  const std::string settings = dir.Read("PARVEL.CFG");
  const auto lines = std::count(settings.begin(), settings.end(), '\n');
  const auto warning = [&](int n) {
    return "parvel: warning: PARVEL.CFG:" + std::to_string(lines + n) + ": ";
  };
  const std::string long_name(74, 'n');  // the value is 80 characters, the path 79
  AddSetting("NEWFILES lists\\" + long_name);
  AddSetting("HTMLFILES pages\\Files.html");
  const std::string created = "lists/" + std::string(73, 'N');
  ProcessResult run = Run();
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_EQ(run.Error, warning(1) + "NEWFILES lists\\" + long_name +
                           " is taken in upper case: the list is written as " + (dir / created) +
                           "\n" + warning(2) +
                           "HTMLFILES pages\\Files.html is taken in upper case: the web page is "
                           "written as " +
                           (dir / "Pages/FILES.HTML") + "\n");
  EXPECT_TRUE(PathExists(dir / created));
  EXPECT_TRUE(PathExists(dir / "Pages/FILES.HTML"));
  // Now that they are there, the lower-case names find them.
  ProcessResult again = Run();
  EXPECT_EQ(again.ExitCode, 0);
  EXPECT_EQ(again.Error, "");

  // Beside a file of the name as written, the upper-case name is a link:
  // the output is written where it leads.
  dir.Write("doc.json", "");
  fs::create_symlink("Pages/target.json", dir / "DOC.JSON");
  AddSetting("JSONFILES doc.json");
  ProcessResult linked = Run();
  EXPECT_EQ(linked.ExitCode, 0) << linked.Output;
  EXPECT_EQ(linked.Error, warning(3) +
                              "JSONFILES doc.json is taken in upper case: the JSON "
                              "document is written as " +
                              (dir / "Pages/target.json") + "\n");
  EXPECT_TRUE(PathExists(dir / "Pages/target.json"));
}

TEST_F(SafetyTest, CheckCountsARefusedListAsNeedingAttention) {
  AddSetting("ALLFILES FILES.RA");
  ProcessResult run = Run({"--check"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Output.find("FILES.RA: refused: it is the same file as .\\FILES.RA"),
            std::string::npos)
      << run.Output;
  EXPECT_EQ(Snapshot(dir.path()), before);
}

}  // namespace
}  // namespace parvel::testing
