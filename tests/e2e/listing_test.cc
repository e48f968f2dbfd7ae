// Whole runs of the program on BBSes made by the BBS writer, comparing the
// lists byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "e2e/e2e_support.h"
#include "mkbbs/bbs_writer.h"
#include "support/crlf_lines.h"

namespace parvel::testing {
namespace {

using mkbbs::AreaPlan;
using mkbbs::BbsPlan;
using mkbbs::DosDateTime;
using mkbbs::FilePlan;
using mkbbs::GroupPlan;

// Fills only what the tests vary most; a test sets further fields, such as TimesDownloaded or
// OffsetOverride, on the plan it gets back.
FilePlan File(std::string name, std::int32_t size, DosDateTime date, std::string description) {
  FilePlan file;
  file.Name = std::move(name);
  file.Size = size;
  file.FileDate = date;
  file.Description = std::move(description);
  return file;
}

// Each test describes a BBS as a plan, writes it into its own directory, adds templates or
// PARVEL.CFG there, runs the program in that directory and compares the lists it leaves.
class ListingTest : public ::testing::Test {
 protected:
  // ASSERT_TRUE returns from the function it stands in, so this one has to be void. The writer's
  // own message goes into the failure.
  void WriteBbsHere(const BbsPlan& bbs) {
    std::string error;
    ASSERT_TRUE(mkbbs::WriteBbs(bbs, dir.path(), &error)) << error;
  }
  // PARVEL_TODAY pins the date, so that the cutoff, the new-file stars and the date in the
  // templates do not change with the clock.
  ProcessResult Run(const std::string& today = "1996-12-01") {
    return RunParvelIn(dir.path(), {{"PARVEL_TODAY", today}});
  }
  // These read the lists under their default names; a test whose PARVEL.CFG moves a list has to
  // read it from the new path.
  std::string AllFiles() { return ReadFileBytes(dir / "ALLFILES.LST"); }
  std::string NewFiles() { return ReadFileBytes(dir / "NEWFILES.LST"); }

  TempDir dir;
};

// Two groups, four areas; the last area of FILES.RA is not selected.
BbsPlan HarbourBbs() {
  BbsPlan bbs;
  bbs.BbsName = "The Harbour";
  bbs.SysopName = "Sam Sysop";
  bbs.FileBasePath = "FILES\\";
  // An area names its group by position, counted from 1: Utilities and Empty show Main Group,
  // Hidden falls under Secret, and Games, which sets no group, shows 0 and a blank name. The 100
  // on Secret keeps Hidden out until a run sets SECURITY 100.
  bbs.Groups = {GroupPlan{"Main Group", 0, {}, {}}, GroupPlan{"Secret", 100, {}, {}}};

  AreaPlan utilities;
  utilities.Name = "Utilities";
  utilities.Group = 1;
  // Sizes are shown in units of 1024 bytes, rounded up: 1500 bytes give 2k, and the 1234567 bytes
  // of GAMES12.ZIP give 1206k. The March date lies before the cutoff, so this file is in the
  // all-files list only.
  FilePlan readme = File("readme.txt", 1500, {1996, 3, 7}, "First line\r\nsecond line");
  readme.TimesDownloaded = 5;
  utilities.Files = {readme};

  AreaPlan games;
  games.Name = "Games";
  games.DefaultCost = 5;
  FilePlan game = File("GAMES12.ZIP", 1234567, {1996, 11, 25}, "Games");
  game.TimesDownloaded = 12;
  game.Uploader = "Modem Rider";
  games.Files = {game};

  AreaPlan empty;
  empty.Name = "Empty";
  empty.Group = 1;

  AreaPlan hidden;
  hidden.Name = "Hidden";
  hidden.Group = 2;
  // Dated after the cutoff, so that its absence from both lists can only come from the area not
  // being selected.
  hidden.Files = {File("SECRET.ZIP", 10, {1996, 11, 30}, "")};

  bbs.Areas = {utilities, games, empty, hidden};
  return bbs;
}

TEST_F(ListingTest, WorkedFileLinesAndWhatEachTemplateShowsWhen) {
  WriteBbsHere(HarbourBbs());
  // The same codes go into all four templates to show how their values change in a run. In the
  // header the file counts are still 0, while the area name is already that of the last selected
  // area (Empty) and the group that of the last record (Secret). An area footer counts its own
  // area, and the final footer the whole list: 2 files, 1208k.
  const std::string codes = "@L|@F|@K|@N|@#|@A|@$|@G";
  WriteFileBytes(dir / "HEADER.TXT", "H " + codes + "|@B|@S|@D\r\n");
  WriteFileBytes(dir / "AHEADER.TXT", "AH " + codes + "\r\n");
  WriteFileBytes(dir / "AFOOTER.TXT", "AF " + codes + "\r\n");
  WriteFileBytes(dir / "FOOTER.TXT", "F " + codes + "\r\n");
  // The keywords are written in different case on purpose, since either spelling must be
  // recognised. The texts come out upper-cased where @L stands.
  WriteFileBytes(dir / "PARVEL.CFG", "ListText All files\r\nNEWTEXT New files\r\n");

  ProcessResult run = Run();
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  // Today 1996-12-01 and 14 days back: the cutoff is 1996-11-17.
  EXPECT_EQ(AllFiles(),
            CrLfLines({"H ALL FILES|0|0|3|0|Empty|2|Secret|The Harbour|Sam Sysop|12/01/96",
                  "AH ALL FILES|0|0|3|1|Utilities|1|Main Group",
                  "README.TXT      2k   7-3-96   [005]",
                  "First line",
                  "second line",
                  "",
                  "AF ALL FILES|1|2|3|1|Utilities|1|Main Group",
                  "AH ALL FILES|0|0|3|2|Games|0|",
                  "GAMES12.ZIP  1206k 25-11-96 * [012]  Cost: 5  Uploader: Modem Rider",
                  "Games",
                  "",
                  "AF ALL FILES|1|1206|3|2|Games|0|",
                  "AH ALL FILES|0|0|3|3|Empty|1|Main Group",
                  "AF ALL FILES|0|0|3|3|Empty|1|Main Group",
                  "F ALL FILES|2|1208|3|3|Empty|1|Main Group"}));
  // An area without a new file gets neither header nor footer here, so Utilities and Empty are
  // missing, though the all-files list shows Empty with both. @N counts the areas with new files
  // so far: 0 in the header of Games, 1 in its footer.
  EXPECT_EQ(NewFiles(),
            CrLfLines({"H NEW FILES|0|0|0|0|Empty|2|Secret|The Harbour|Sam Sysop|12/01/96",
                  "AH NEW FILES|0|0|0|2|Games|0|",
                  "GAMES12.ZIP  1206k 25-11-96 * [012]  Cost: 5  Uploader: Modem Rider",
                  "Games",
                  "",
                  "AF NEW FILES|1|1206|1|2|Games|0|",
                  "F NEW FILES|1|1206|1|3|Empty|1|Main Group"}));
  // The console ends with the progress of the last area listed and two line ends.
  EXPECT_NE(run.Output.find("Processing   Utilities\nProcessing   Games\nProcessing   Empty\n\n\n"),
            std::string::npos)
      << run.Output;
}

TEST_F(ListingTest, WorkedTemplateExample) {
  BbsPlan bbs;
  bbs.FileBasePath = "FILES\\";
  // Areas that are not selected still use up a number, so the one listed after these six is number
  // 7.
  for (int n = 1; n <= 6; ++n) {
    AreaPlan closed;
    closed.Name = "Closed";
    closed.Security = 200;
    bbs.Areas.push_back(closed);
  }
  AreaPlan utilities;
  utilities.Name = "Utilities";
  for (int n = 0; n < 12; ++n) {
    std::string name = "F";
    name += std::to_string(n);
    name += ".ZIP";
    // The twelve sizes add up to 3456789 bytes, which is 3375.8k and shows as 3376. Rounding each
    // file up before adding would give 3376 + 11 = 3387, so the footer proves that bytes are
    // summed first.
    utilities.Files.push_back(File(name, n == 0 ? 3456789 - 11 : 1, {1990, 1, 1}, ""));
  }
  bbs.Areas.push_back(utilities);
  WriteBbsHere(bbs);
  // A number after a code is its width: @#3 gives "  7", and @a12 fills Utilities up to 12
  // characters on the right. The template has no line end of its own, yet the line in the list
  // ends with one.
  WriteFileBytes(dir / "AFOOTER.TXT", "@#3 @a12|@F5 files @K6k");
  ProcessResult run = Run();
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  std::string all = AllFiles();
  const std::string footer = "\r\n  7 Utilities   |   12 files   3376k\r\n";
  // Without this check a list shorter than the footer would make the unsigned subtraction below
  // wrap and substr throw.
  ASSERT_GT(all.size(), footer.size());
  EXPECT_EQ(all.substr(all.size() - footer.size()), footer);
  EXPECT_EQ(NewFiles(), "");
}

TEST_F(ListingTest, DescriptionsBlankNamesAndMissingFiles) {
  BbsPlan bbs;
  bbs.FileBasePath = "FILES\\";
  AreaPlan area;
  area.Name = "Mixed";
  const DosDateTime old_date{1990, 5, 17}, recent{1996, 11, 30};
  FilePlan orphan = File("", 100, recent, "orphan text");  // blank name, first new record
  FilePlan first_new = File("NEW1.ZIP", 2048, recent, "first\r\nsecond");
  FilePlan trailing = File("TRAIL.ZIP", 0, old_date, "first\r\nsecond\r\n");
  // A line is cut at 255 characters and the other 45 are dropped; the next line is still shown,
  // though a bare line feed ends this one.
  FilePlan long_line = File("LONG.ZIP", 1, old_date, std::string(300, 'x') + "\nend");
  FilePlan empty_desc = File("EMPTY.ZIP", 1024, old_date, "");
  // The offset points past the end of the text, so the file line stands with only the separating
  // blank line. EMPTY.ZIP, whose description exists but is empty, gets two blank lines.
  FilePlan beyond = File("BEYOND.ZIP", 1025, old_date, "never shown");
  beyond.HasOffsetOverride = true;
  beyond.OffsetOverride = 0xFFFFFFFF;
  // The literal is split because a hex escape would otherwise take the following b or d as a
  // further digit. Of the control bytes only 0x1C reaches the list; the high bytes pass unchanged.
  FilePlan controls = File("CTRL.ZIP", 5, old_date, std::string("a\x01" "b\tc\x1B" "d\x1A\x1C\x80\xFF", 11));
  FilePlan other_only = File("OTHER.ZIP", 7, old_date, "other");
  other_only.OtherDate = recent;  // new by its second stamp alone
  // Recent, yet in neither list and in no count, because of its attribute.
  FilePlan skipped = File("GONE.ZIP", 99, recent, "never listed");
  skipped.Attributes = 0x20;
  FilePlan last = File("LAST.ZIP", 3, old_date, "tail\nrest without end");
  // With no zero to end the text, the unfinished second line is not shown, only "tail".
  last.NoFinalZero = true;
  area.Files = {orphan, first_new, trailing, long_line, empty_desc, beyond,
                controls, other_only, skipped, last};

  // Such an area is passed over without header, footer or error, but keeps its number: the next
  // one shows as 3.
  AreaPlan no_header;
  no_header.Name = "No header";
  no_header.WriteHeader = false;
  no_header.Files = {File("X.ZIP", 1, recent, "x")};

  // The file line is still listed, but nothing follows it, not even the separating blank line.
  AreaPlan no_descriptions;
  no_descriptions.Name = "No descriptions";
  no_descriptions.WriteDescriptions = false;
  no_descriptions.Files = {File("Y.ZIP", 1, old_date, "y")};

  bbs.Areas = {area, no_header, no_descriptions};
  WriteBbsHere(bbs);
  WriteFileBytes(dir / "AHEADER.TXT", "[@A @#]\r\n");
  WriteFileBytes(dir / "AFOOTER.TXT", "[end @F @K]\r\n");

  ProcessResult run = Run();
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  // The footer counts 9 files: the eight with a file line and the blank-name record. In the
  // new-files list that record comes before the area header and is not counted, which leaves 2.
  EXPECT_EQ(AllFiles(), CrLfLines({"[Mixed 1]",
                              "orphan text",
                              "",
                              "NEW1.ZIP        2k 30-11-96 * [000]",
                              "first",
                              "second",
                              "",
                              "TRAIL.ZIP       0k  17-5-90   [000]",
                              "first",
                              "second",
                              "",
                              "",
                              "LONG.ZIP        1k  17-5-90   [000]",
                              std::string(255, 'x'),
                              "end",
                              "",
                              "EMPTY.ZIP       1k  17-5-90   [000]",
                              "",
                              "",
                              "BEYOND.ZIP      2k  17-5-90   [000]",
                              "",
                              "CTRL.ZIP        1k  17-5-90   [000]",
                              "abcd\x1C\x80\xFF",
                              "",
                              "OTHER.ZIP       1k  17-5-90 * [000]",
                              "other",
                              "",
                              "LAST.ZIP        1k  17-5-90   [000]",
                              "tail",
                              "",
                              "[end 9 5]",
                              "[No descriptions 3]",
                              "Y.ZIP           1k  17-5-90   [000]",
                              "[end 1 1]"}));
  // The blank-name record's description comes before the area header.
  EXPECT_EQ(NewFiles(), CrLfLines({"orphan text",
                              "",
                              "[Mixed 1]",
                              "NEW1.ZIP        2k 30-11-96 * [000]",
                              "first",
                              "second",
                              "",
                              "OTHER.ZIP       1k  17-5-90 * [000]",
                              "other",
                              "",
                              "[end 2 3]"}));
}

TEST_F(ListingTest, EmptyFilesRaAndNoTemplatesGiveEmptyLists) {
  BbsPlan bbs;
  bbs.FileBasePath = "FILES\\";
  WriteBbsHere(bbs);
  ProcessResult run = Run();
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_EQ(AllFiles(), "");
  EXPECT_EQ(NewFiles(), "");
  EXPECT_EQ(run.Output, BannerOutputAscii() + "\n\n");
}

TEST_F(ListingTest, AFailedRunLeavesTheEarlierListsAsTheyWere) {
  WriteBbsHere(HarbourBbs());
  ASSERT_EQ(Run().ExitCode, 0);
  const std::string earlier_new = NewFiles();
  const std::string earlier_all = AllFiles();
  ASSERT_FALSE(earlier_new.empty());

  // The device gets a directory of its own, so that the check of the directory entries below sees
  // only what the runs left.
  TempDir devices;
  const std::string full_device = DeviceForLists(devices.path(), "full", 7);
  WriteFileBytes(dir / "PARVEL.CFG", "NEWFILES " + full_device + "\r\n");
  ProcessResult full = Run();
  EXPECT_EQ(full.ExitCode, 101) << full.Output;
  EXPECT_NE(full.Output.find("Runtime error 101 at "), std::string::npos) << full.Output;
  EXPECT_EQ(NewFiles(), earlier_new);
  EXPECT_EQ(AllFiles(), earlier_all);

  // Now the all-files list is the one that cannot be written, and the new-files list has to be
  // held back with it.
  WriteFileBytes(dir / "PARVEL.CFG", "ALLFILES " + full_device + "\r\nDAYSBACK 0\r\n");
  full = Run();
  EXPECT_EQ(full.ExitCode, 101) << full.Output;
  EXPECT_EQ(NewFiles(), earlier_new);
  // No temporary file is left behind.
  EXPECT_EQ(DirectoryEntries(dir.path()),
            (std::vector<std::string>{"ALLFILES.LST", "CONFIG.RA", "FGROUPS.RA", "FILES",
                                      "FILES.RA", "NEWFILES.LST", "PARVEL.CFG"}));

  WriteFileBytes(dir / "PARVEL.CFG", "ALLFILES nowhere\\ALL.LST\r\n");
  ProcessResult missing_dir = Run();
  EXPECT_EQ(missing_dir.ExitCode, 3) << missing_dir.Output;
  EXPECT_NE(missing_dir.Output.find("Runtime error 003 at "), std::string::npos);
}

TEST_F(ListingTest, SettingsMoveListsSelectionAndCutoff) {
  WriteBbsHere(HarbourBbs());
  std::filesystem::create_directories(dir / "out");
  // One day back puts the cutoff at 1996-11-30. SECRET.ZIP, dated that very day, still counts as
  // new, while GAMES12.ZIP of 25 November loses its star. The paths use both kinds of slash.
  WriteFileBytes(dir / "PARVEL.CFG",
                 "allfiles out\\all.lst\r\nnewfiles out/new.lst\r\nSECURITY 100\r\n"
                 "DAYSBACK 1\r\nSHOWUPLOADER no\r\n");
  ProcessResult run = Run();
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_FALSE(PathExists(dir / "ALLFILES.LST"));
  // The upper-cased paths find the lower-case directory; the new lists keep
  // the case they were written in.
  EXPECT_EQ(DirectoryEntries(dir / "out"), (std::vector<std::string>{"ALL.LST", "NEW.LST"}));
  std::string all = ReadFileBytes(dir / "out/ALL.LST");
  EXPECT_NE(all.find("SECRET.ZIP      1k 30-11-96 * [000]\r\n"), std::string::npos) << all;
  EXPECT_NE(all.find("GAMES12.ZIP  1206k 25-11-96   [012]  Cost: 5\r\n"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(dir / "out/NEW.LST"),
            CrLfLines({"SECRET.ZIP      1k 30-11-96 * [000]", "", ""}));
}

TEST_F(ListingTest, DamagedFileBaseAndTemplatesNeverCrash) {
  BbsPlan bbs = HarbourBbs();
  WriteBbsHere(bbs);
  std::mt19937 random(7);
  // Each call draws on from the same generator, so every file and round gets other bytes, while
  // the fixed seed repeats them from run to run.
  auto noise = [&](std::size_t size) {
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
  };
  for (int round = 0; round < 5; ++round) {
    // A header record takes 194 bytes. Forty whole ones can all be read, whatever they hold, so
    // the run must end with 0.
    WriteFileBytes(dir / "FILES/HDR/FDB1.HDR", noise(194 * 40));
    WriteFileBytes(dir / "FILES/TXT/FDB1.TXT", noise(5000));
    for (const char* name : {"HEADER.TXT", "AHEADER.TXT", "AFOOTER.TXT", "FOOTER.TXT"}) {
      // Besides the noise, a long row of code signs and a width too large for a 32-bit integer try
      // the template reader.
      WriteFileBytes(dir / name, noise(20000) + std::string(600, '@') + "@9999999999999999999");
    }
    ProcessResult run = Run();
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
  }
  // Three whole records and 5 bytes of a fourth: the incomplete record ends the run with 100.
  WriteFileBytes(dir / "FILES/HDR/FDB1.HDR", noise(194 * 3 + 5));
  ProcessResult short_record = Run();
  EXPECT_EQ(short_record.ExitCode, 100);
  EXPECT_NE(short_record.Output.find("Runtime error 100 at "), std::string::npos);
}

}  // namespace
}  // namespace parvel::testing
