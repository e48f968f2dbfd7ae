// Settings files named by -s: each one caller's view with its templates
// beside it, all views of a run read from one pass over the file base and
// committed together.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "host/dos_error.h"
#include "mkbbs/bbs_writer.h"
#include "run/check_sequence.h"
#include "run/run_sequence.h"
#include "support/fake_host.h"

namespace parvel {
namespace {

using testing::FakeHost;
using testing::FileOperation;

// A board with an area for everyone, one for members (security 20), one
// for callers with flag A1 and one for the sysop, new and old files; three
// views in their own directories, each with its own templates and outputs,
// and the lists of earlier runs.
std::map<std::string, std::string> BoardWithThreeViews() {
  mkbbs::BbsPlan bbs;
  bbs.BbsName = "The Harbour";
  bbs.SysopName = "Sam Sysop";
  bbs.FileBasePath = "C:\\RA\\FILES";
  bbs.Groups = {mkbbs::GroupPlan{"Main", 0, {}, {}}, mkbbs::GroupPlan{"Staff", 100, {}, {}}};
  auto file = [](std::string name, mkbbs::DosDateTime date, std::string description) {
    mkbbs::FilePlan plan;
    plan.Name = std::move(name);
    plan.Size = 3000;
    plan.FileDate = date;
    plan.Uploader = "Modem Rider";
    plan.Description = std::move(description);
    return plan;
  };
  auto area = [&](std::string name, std::uint16_t group, std::uint16_t security) {
    mkbbs::AreaPlan& plan = bbs.Areas.emplace_back();
    plan.Name = std::move(name);
    plan.Group = group;
    plan.Security = security;
    return &plan;
  };
  area("Public", 1, 0)->Files = {file("OLD.ZIP", {1995, 6, 1}, "An old tool\r\nwith two lines"),
                                 file("NEW.ZIP", {1996, 3, 1}, "A new tool")};
  area("Members", 1, 20)->Files = {file("MEMBER.ZIP", {1996, 2, 20}, "For members")};
  mkbbs::AreaPlan* beta = area("Beta", 1, 0);
  beta->Flags = {1, 0, 0, 0};
  beta->Files = {file("BETA.ZIP", {1996, 2, 28}, "Flag A1 only")};
  area("Staff", 2, 0)->Files = {file("STAFF.ZIP", {1996, 3, 2}, "The sysop's")};

  std::map<std::string, std::string> files;
  for (auto& [key, bytes] : mkbbs::BuildBbsFiles(bbs)) {
    files[key.rfind("C:\\", 0) == 0 ? key : "C:\\RA\\" + key] = std::move(bytes);
  }
  files["PARVEL.CFG"] = "SECURITY 255\r\nALLFILES WRONG.LST\r\n";
  files["HEADER.TXT"] = "wrong header\r\n";
  files["GUEST\\GUEST.CFG"] =
      "SECURITY 0\r\nDAYSBACK 5\r\nALLFILES GUEST.LST\r\nNEWFILES GUESTNEW.LST\r\n";
  files["GUEST\\HEADER.TXT"] = "Guests: @L\r\n";
  files["GUEST\\AHEADER.TXT"] = "== @A ==\r\n";
  files["MEMBER\\MEMBER.CFG"] =
      "SECURITY 20\r\nAFLAGS X\r\nDAYSBACK 30\r\nSHOWUPLOADER NO\r\nALLFILES MEMBER.LST\r\n"
      "NEWFILES MEMBERNEW.LST\r\nJSONFILES MEMBER.JSON\r\n";
  files["MEMBER\\FOOTER.TXT"] = "@N areas of new files\r\n";
  files["SYSOP\\SYSOP.CFG"] =
      "SECURITY 255\r\nAFLAGS X\r\nDAYSBACK 10\r\nALLFILES SYSOP.LST\r\nNEWFILES SYSOPNEW.LST\r\n"
      "HTMLFILES SYSOP.HTML\r\n";
  files["SYSOP\\AFOOTER.TXT"] = "-- @F files, @Kk\r\n";
  for (const char* list : {"GUEST.LST", "GUESTNEW.LST", "MEMBER.LST", "MEMBERNEW.LST",
                           "MEMBER.JSON", "SYSOP.LST", "SYSOPNEW.LST", "SYSOP.HTML"}) {
    files[list] = std::string("earlier ") + list + "\r\n";
  }
  return files;
}

const std::vector<std::string> kViews = {"GUEST\\GUEST.CFG", "MEMBER\\MEMBER.CFG",
                                         "SYSOP\\SYSOP.CFG"};

struct ViewsRun {
  int ExitCode = -1;
  std::map<std::string, std::string> Files;
  std::string Screen;
  // The areas the progress row showed, one "<progress NAME>" each.
  std::string Progress;
  std::vector<std::string> Diagnostics;
};

// A run of `views` on a host holding `files`; `arrange` arranges failures.
ViewsRun RunViews(const std::map<std::string, std::string>& files,
                  const std::vector<std::string>& views,
                  const std::function<void(FakeHost&)>& arrange = {}) {
  FakeHost host;
  host.TodayDate = {1996, 3, 4};
  for (const auto& [key, bytes] : files) host.AddFile(key, bytes);
  host.Environment["RA"] = "C:\\RA";
  if (arrange) arrange(host);
  ViewsRun run;
  run.ExitCode = RunParvel(host, {.SettingsFiles = views});
  run.Files = host.Files();
  run.Screen = host.Screen.Text;
  const std::string& transcript = host.Screen.Transcript;
  for (std::size_t at = transcript.find("<progress "); at != std::string::npos;
       at = transcript.find("<progress ", at + 1)) {
    run.Progress += transcript.substr(at, transcript.find('>', at) + 1 - at);
  }
  run.Diagnostics = host.Diagnostics;
  return run;
}

// Runs `views` together and each alone, one after the other, and expects
// the same files of both; returns the run of all together.
ViewsRun ExpectWhatSeparateRunsWrite(const std::map<std::string, std::string>& files,
                                     const std::vector<std::string>& views) {
  std::map<std::string, std::string> separate = files;
  for (const std::string& view : views) {
    const ViewsRun one = RunViews(separate, {view});
    EXPECT_EQ(one.ExitCode, 0) << view;
    separate = one.Files;
  }
  ViewsRun together = RunViews(files, views);
  EXPECT_EQ(together.ExitCode, 0);
  EXPECT_EQ(together.Files, separate) << views.size() << " views";
  return together;
}

TEST(Views, ThreeViewsWriteWhatThreeSeparateRunsWrite) {
  const std::map<std::string, std::string> files = BoardWithThreeViews();
  ExpectWhatSeparateRunsWrite(files, {kViews[0], kViews[2]});
  const ViewsRun together = ExpectWhatSeparateRunsWrite(files, kViews);
  // Each view its own: the templates beside its file, its caller's areas,
  // its cutoff and notes; PARVEL.CFG and the templates beside it unread.
  EXPECT_EQ(together.Files.at("GUEST.LST"),
            "Guests: \r\n== Public ==\r\nOLD.ZIP         3k   1-6-95   [000]  Uploader: Modem "
            "Rider\r\nAn old tool\r\nwith two lines\r\n\r\nNEW.ZIP         3k   1-3-96 * [000]  "
            "Uploader: Modem Rider\r\nA new tool\r\n\r\n");
  EXPECT_EQ(together.Files.at("MEMBERNEW.LST"),
            "NEW.ZIP         3k   1-3-96 * [000]\r\nA new tool\r\n\r\nMEMBER.ZIP      3k  20-2-96 "
            "* [000]\r\nFor members\r\n\r\nBETA.ZIP        3k  28-2-96 * [000]\r\nFlag A1 "
            "only\r\n\r\n3 areas of new files\r\n");
  EXPECT_EQ(together.Files.count("WRONG.LST"), 0u);
  // The console shows each area that any view lists once, in FILES.RA order.
  EXPECT_EQ(together.Progress,
            "<progress Public><progress Members><progress Beta><progress Staff>");
}

// The run header's codes show the area and group where the loading left
// each view: a caller who may see no area keeps the last group read.
TEST(Views, EachRunHeaderShowsWhereItsOwnLoadingLeftIt) {
  mkbbs::BbsPlan bbs;
  bbs.FileBasePath = "C:\\RA\\FILES";
  bbs.Groups = {mkbbs::GroupPlan{"First", 0, {}, {}}, mkbbs::GroupPlan{"Last", 0, {}, {}}};
  for (std::uint16_t group : {2, 1}) {
    mkbbs::AreaPlan& area = bbs.Areas.emplace_back();
    area.Name = "Area of group " + std::to_string(group);
    area.Group = group;
    area.Security = 50;
  }
  std::map<std::string, std::string> files;
  for (auto& [key, bytes] : mkbbs::BuildBbsFiles(bbs)) {
    files[key.rfind("C:\\", 0) == 0 ? key : "C:\\RA\\" + key] = std::move(bytes);
  }
  files["HIGH\\HIGH.CFG"] = "SECURITY 100\r\nALLFILES HIGH.LST\r\nNEWFILES HIGHNEW.LST\r\n";
  files["LOW\\LOW.CFG"] = "SECURITY 0\r\nALLFILES LOW.LST\r\nNEWFILES LOWNEW.LST\r\n";
  files["HIGH\\HEADER.TXT"] = files["LOW\\HEADER.TXT"] = "@A / @G\r\n";
  const ViewsRun together = ExpectWhatSeparateRunsWrite(files, {"HIGH\\HIGH.CFG", "LOW\\LOW.CFG"});
  EXPECT_EQ(together.Files.at("LOW.LST"), " / Last\r\n");
  EXPECT_EQ(together.Files.at("HIGH.LST").substr(0, 25), "Area of group 1 / First\r\n");
}

TEST(Views, TheFileBaseIsReadOnceForEveryView) {
  FakeHost host;
  host.TodayDate = {1996, 3, 4};
  for (const auto& [key, bytes] : BoardWithThreeViews()) host.AddFile(key, bytes);
  host.Environment["RA"] = "C:\\RA";
  ASSERT_EQ(RunParvel(host, {.SettingsFiles = kViews}), 0);
  for (const char* file : {"C:\\RA\\CONFIG.RA", "C:\\RA\\FGROUPS.RA", "C:\\RA\\FILES.RA",
                           "C:\\RA\\FILES\\HDR\\FDB1.HDR", "C:\\RA\\FILES\\TXT\\FDB1.TXT",
                           "C:\\RA\\FILES\\HDR\\FDB3.HDR", "C:\\RA\\FILES\\TXT\\FDB3.TXT"}) {
    EXPECT_EQ(host.OpenCount(file), 1) << file;
  }
  // Each area that any view lists is read ahead, once.
  std::vector<std::string> hinted = host.ReadAheads;
  std::sort(hinted.begin(), hinted.end());
  std::vector<std::string> expected;
  for (int area = 1; area <= 4; ++area) {
    for (const char* kind : {"HDR", "TXT"}) {
      expected.push_back(std::string("C:\\RA\\FILES\\") + kind + "\\FDB" + std::to_string(area) +
                         (kind[0] == 'H' ? ".HDR" : ".TXT"));
    }
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(hinted, expected);
}

// One view, named or not, is the run it always was.
TEST(Views, OneNamedViewIsTheRunOfItsFile) {
  std::map<std::string, std::string> files = BoardWithThreeViews();
  const ViewsRun plain = RunViews(files, {});
  const ViewsRun named = RunViews(files, {"PARVEL.CFG"});
  EXPECT_EQ(plain.ExitCode, 0);
  EXPECT_EQ(named.ExitCode, 0);
  EXPECT_EQ(named.Files, plain.Files);
  EXPECT_EQ(named.Screen, plain.Screen);
  EXPECT_EQ(plain.Files.at("WRONG.LST").substr(0, 14), "wrong header\r\n");
}

TEST(Views, ANamedFileThatIsNotThereStopsTheRun) {
  const std::map<std::string, std::string> files = BoardWithThreeViews();
  for (const std::vector<std::string>& views :
       {std::vector<std::string>{"GUEST\\GEUST.CFG"}, {kViews[0], kViews[1], "SYSOP\\SYSOP.CGF"}}) {
    const ViewsRun run = RunViews(files, views);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Files, files);
    const std::string message = "Cannot find " + views.back();
    EXPECT_EQ(run.Screen.substr(run.Screen.size() - message.size()), message);
    ASSERT_EQ(run.Diagnostics.size(), 1u);
    EXPECT_EQ(run.Diagnostics[0].rfind(views.back() + ": cannot be found", 0), 0u)
        << run.Diagnostics[0];
  }
  // PARVEL.CFG stays optional where -s does not name it.
  std::map<std::string, std::string> without = files;
  without.erase("PARVEL.CFG");
  EXPECT_EQ(RunViews(without, {}).ExitCode, 0);
}

// Outputs of two views that would be one file, or an output over another
// view's settings file or template, are refused before anything is written.
TEST(Views, AnOutputOverAnotherViewsFileIsRefused) {
  struct Case {
    std::string SysopLine;
    std::string Message;
  };
  const Case cases[] = {
      {"ALLFILES GUEST.LST", "Cannot write GUEST.LST over GUEST.LST"},
      {"HTMLFILES MEMBER.JSON", "Cannot write MEMBER.JSON over MEMBER.JSON"},
      {"ALLFILES MEMBER\\MEMBER.CFG", "Cannot write MEMBER\\MEMBER.CFG over MEMBER\\MEMBER.CFG"},
      {"NEWFILES GUEST\\AFOOTER.TXT", "Cannot write GUEST\\AFOOTER.TXT over GUEST\\AFOOTER.TXT"},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> files = BoardWithThreeViews();
    files["SYSOP\\SYSOP.CFG"] += c.SysopLine + "\r\n";
    const ViewsRun run = RunViews(files, kViews);
    EXPECT_EQ(run.ExitCode, 1) << c.SysopLine;
    EXPECT_EQ(run.Files, files) << c.SysopLine;
    EXPECT_EQ(run.Screen.substr(run.Screen.size() - c.Message.size()), c.Message) << run.Screen;
  }
}

// Whatever of the third view's outputs fails, and wherever, the first two
// views' outputs stay as they were: all views are new or none.
TEST(Views, AFailureInTheThirdViewsOutputsLeavesEveryView) {
  const std::map<std::string, std::string> files = BoardWithThreeViews();
  for (const char* output : {"SYSOP.LST", "SYSOPNEW.LST", "SYSOP.HTML"}) {
    for (const auto& [what, arrange] :
         std::vector<std::pair<std::string, std::function<void(FakeHost&)>>>{
             {"write", [&](FakeHost& host) { host.FailListWrite(output, 1, dos::kDiskFull); }},
             {"flush", [&](FakeHost& host) { host.FailListFlush(output, dos::kDiskFull); }},
             {"commit", [&](FakeHost& host) { host.FailCommit(output, dos::kDiskFull); }},
             {"half-way commit",
              [&](FakeHost& host) { host.FailCommitHalfWay(output, dos::kDiskFull); }},
         }) {
      const ViewsRun run = RunViews(files, kViews, arrange);
      EXPECT_EQ(run.ExitCode, dos::kDiskFull) << output << " " << what;
      EXPECT_EQ(run.Files, files) << output << " " << what;
    }
  }
}

// Every file operation of a three-view run, failed in turn: the run ends
// with an error and every file as it was, or complete with every view new.
TEST(Views, EveryOperationFailedInTurnLeavesAllViewsOrNone) {
  const std::map<std::string, std::string> files = BoardWithThreeViews();
  FakeHost counting;
  counting.TodayDate = {1996, 3, 4};
  for (const auto& [key, bytes] : files) counting.AddFile(key, bytes);
  counting.Environment["RA"] = "C:\\RA";
  counting.KeepOperationLog = true;
  ASSERT_EQ(RunParvel(counting, {.SettingsFiles = kViews}), 0);
  const std::map<std::string, std::string> complete = counting.Files();
  const int operations = counting.OperationCount();
  for (int nth = 1; nth <= operations; ++nth) {
    const ViewsRun run = RunViews(
        files, kViews, [&](FakeHost& host) { host.FailOperation(nth, dos::kGeneralFailure); });
    const testing::OperationNote& failed = counting.OperationLog[static_cast<std::size_t>(nth - 1)];
    const std::string where =
        std::string(testing::OperationName(failed.Operation)) + " " + failed.Key;
    if (run.ExitCode == 0) {
      EXPECT_EQ(run.Files, complete) << where;
    } else {
      EXPECT_TRUE(run.ExitCode == 1 || run.ExitCode == dos::kGeneralFailure) << where;
      EXPECT_EQ(run.Files, files) << where;
    }
  }
}

// Two views are several: each is reported under its file.
TEST(Views, TheCheckOfTwoViewsReportsEach) {
  FakeHost host;
  host.TodayDate = {1996, 3, 4};
  for (const auto& [key, bytes] : BoardWithThreeViews()) host.AddFile(key, bytes);
  host.Environment["RA"] = "C:\\RA";
  EXPECT_EQ(RunCheck(host, {.SettingsFiles = {kViews[0], kViews[1]}}), 0);
  const std::string& text = host.Screen.Text;
  EXPECT_NE(text.find("View 1: GUEST\\GUEST.CFG\n"), std::string::npos) << text;
  EXPECT_NE(text.find("View 2: MEMBER\\MEMBER.CFG\n"), std::string::npos) << text;
}

TEST(Views, TheCheckReportsEachView) {
  std::map<std::string, std::string> files = BoardWithThreeViews();
  files["MEMBER\\MEMBER.CFG"] += "SECURTY 5\r\n";
  FakeHost host;
  host.TodayDate = {1996, 3, 4};
  for (const auto& [key, bytes] : files) host.AddFile(key, bytes);
  host.Environment["RA"] = "C:\\RA";
  EXPECT_EQ(RunCheck(host, {.SettingsFiles = kViews}), 1);
  const std::string& text = host.Screen.Text;
  EXPECT_EQ(text.rfind("MEMBER\\MEMBER.CFG:8: unknown keyword SECURTY\n", 0), 0u) << text;
  const std::size_t guest = text.find("View 1: GUEST\\GUEST.CFG\nAll-files list: GUEST.LST");
  const std::size_t member = text.find("View 2: MEMBER\\MEMBER.CFG\nAll-files list: MEMBER.LST");
  const std::size_t sysop = text.find("View 3: SYSOP\\SYSOP.CFG\nAll-files list: SYSOP.LST");
  ASSERT_NE(guest, std::string::npos) << text;
  ASSERT_NE(member, std::string::npos) << text;
  ASSERT_NE(sysop, std::string::npos) << text;
  EXPECT_LT(guest, member);
  EXPECT_LT(member, sysop);
  const std::string guest_part = text.substr(guest, member - guest);
  EXPECT_NE(guest_part.find("Area 2 Members: passed over: its security 20 is above SECURITY 0"),
            std::string::npos)
      << guest_part;
  EXPECT_NE(guest_part.find("The all-files list would hold 2 files"), std::string::npos);
  EXPECT_NE(text.substr(sysop).find("The all-files list would hold 5 files"), std::string::npos)
      << text.substr(sysop);
  EXPECT_EQ(host.Files(), files);
}

}  // namespace
}  // namespace parvel
