// The built program with settings files named by -s on the sample BBS: a
// run of three views writes, byte for byte, what three runs of one view
// each write.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace parvel::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kToday = "2026-12-24";

// The sample BBS with two more views beside its own PARVEL.CFG: the
// members' view for today's callers (the sample's web settings and
// templates, in members/, with lists of their own) and a guest's, who
// sees only the open areas, in guests/ without templates.
void WriteSampleWithViews(const std::string& directory) {
  WriteSampleBbs(directory);
  fs::create_directory(directory + "/members");
  for (const char* name : {"HEADER.TXT", "AHEADER.TXT", "AFOOTER.TXT", "FOOTER.TXT"}) {
    fs::copy_file(directory + "/web/" + name, directory + "/members/" + name);
  }
  WriteFileBytes(directory + "/members/MEMBERS.CFG",
                 ReadFileBytes(directory + "/web/PARVEL.CFG") +
                     "ALLFILES MEMBERS.LST\nNEWFILES MEMBERS-NEW.LST\n");
  fs::create_directory(directory + "/guests");
  WriteFileBytes(directory + "/guests/GUESTS.CFG",
                 "SECURITY 0\nDAYSBACK 7\nSHOWUPLOADER NO\nALLFILES GUESTS.LST\n"
                 "NEWFILES GUESTS-NEW.LST\nJSONLINES GUESTS.JSONL\n");
}

const std::vector<std::string> kViews = {"PARVEL.CFG", "members/MEMBERS.CFG", "guests/GUESTS.CFG"};

ProcessResult RunWith(const std::string& directory, std::vector<std::string> arguments) {
  return RunParvelIn(directory, {{"PARVEL_TODAY", kToday}}, arguments);
}

std::vector<std::string> SettingsArguments(const std::vector<std::string>& views) {
  std::vector<std::string> arguments;
  for (const std::string& view : views) arguments.push_back("--settings=" + view);
  return arguments;
}

TEST(ViewsRun, ThreeViewsWriteWhatThreeSeparateRunsWrite) {
  TempDir separate;
  WriteSampleWithViews(separate.path());
  for (const std::string& view : kViews) {
    const ProcessResult run = RunWith(separate.path(), {"-s", view});
    ASSERT_EQ(run.ExitCode, 0) << view << ": " << run.Error;
  }
  TempDir together;
  WriteSampleWithViews(together.path());
  const ProcessResult run = RunWith(together.path(), SettingsArguments(kViews));
  ASSERT_EQ(run.ExitCode, 0) << run.Error;
  EXPECT_EQ(run.Error, "");
  const auto expected = Snapshot(separate.path());
  EXPECT_EQ(Snapshot(together.path()), expected);
  // Every output of every view is there: the lists, the page, the JSON.
  for (const char* output :
       {"ALLFILES.LST", "NEWFILES.LST", "MEMBERS.LST", "MEMBERS-NEW.LST", "FILES.HTML",
        "FILES.JSON", "GUESTS.LST", "GUESTS-NEW.LST", "GUESTS.JSONL"}) {
    EXPECT_EQ(expected.count(output), 1u) << output;
  }
  EXPECT_NE(expected.at("GUESTS.LST"), expected.at("ALLFILES.LST"));
  EXPECT_TRUE(Temporaries(together.path()).empty());
}

// One view named by -s is the run without it, to the byte, on the console too.
TEST(ViewsRun, OneNamedViewIsTheRunWithoutTheOption) {
  TempDir plain;
  WriteSampleBbs(plain.path());
  const ProcessResult without = RunWith(plain.path(), {});
  TempDir named;
  WriteSampleBbs(named.path());
  const ProcessResult with = RunWith(named.path(), {"-s", "PARVEL.CFG"});
  EXPECT_EQ(with.ExitCode, without.ExitCode);
  EXPECT_EQ(with.Output, without.Output);
  EXPECT_EQ(with.Error, without.Error);
  EXPECT_EQ(Snapshot(named.path()), Snapshot(plain.path()));
}

TEST(ViewsRun, ASettingsFileThatIsNotThereStopsBeforeAnythingIsWritten) {
  TempDir dir;
  WriteSampleWithViews(dir.path());
  const auto before = Snapshot(dir.path());
  const ProcessResult run = RunWith(dir.path(), {"-s", "PARVEL.CFG", "-s", "guests/GEUSTS.CFG"});
  EXPECT_EQ(run.ExitCode, 1);
  const std::string message = "Cannot find guests/GEUSTS.CFG";
  ASSERT_GE(run.Output.size(), message.size());
  EXPECT_EQ(run.Output.substr(run.Output.size() - message.size()), message);
  EXPECT_EQ(run.Error.rfind("parvel: guests/GEUSTS.CFG: cannot be found", 0), 0u) << run.Error;
  EXPECT_EQ(Snapshot(dir.path()), before);
}

}  // namespace
}  // namespace parvel::testing
