// The web site's pages on the built program: no page file passes 2 MB on a
// board of the longest fields under the largest HTMLPAGE, and the paging
// still holds every file once (tests/e2e/site_check.py, with html5lib).
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/e2e_support.h"
#include "mkbbs/bbs_writer.h"

namespace parvel::testing {
namespace {

namespace fs = std::filesystem;

const std::string kChecker = std::string(PARVEL_SOURCE_DIR) + "/tests/e2e/site_check.py";

class SitePagesTest : public ::testing::Test {
 protected:
  ProcessResult Run() { return RunParvelIn(dir.path(), {{"PARVEL_TODAY", "2026-12-22"}}); }
  void Check(const std::vector<std::string>& options) {
    const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "";
    if (python.empty()) GTEST_SKIP() << "no python3: the site is not checked";
    std::vector<std::string> arguments = {kChecker};
    arguments.insert(arguments.end(), options.begin(), options.end());
    ProcessResult checked = RunProgram(python, arguments, {}, dir.path());
    if (checked.ExitCode == 77) GTEST_SKIP() << checked.Output;
    EXPECT_EQ(checked.ExitCode, 0) << checked.Output << checked.Error;
  }

  TempDir dir;
};

// Rows of about 50 kB (forty description lines of 255 characters that the
// page writes five bytes each): HTMLPAGE would put them all on one page of
// 4.6 MB; each area page and each new page is cut before 2 MB instead.
TEST_F(SitePagesTest, NoPageFilePassesTwoMegabytesWhateverHtmlPageSays) {
  mkbbs::BbsPlan bbs;
  bbs.BbsName = std::string(40, 'W');
  bbs.SysopName = std::string(35, 'W');
  bbs.FileBasePath = "FILES\\";
  bbs.Groups = {{std::string(40, 'W'), 0, {}, {}}};
  mkbbs::AreaPlan& area = bbs.Areas.emplace_back();
  area.Name = std::string(40, 'W');
  area.Group = 1;
  std::string description;
  for (int line = 0; line < 40; ++line) description += std::string(255, '&') + "\n";
  for (int n = 0; n < 90; ++n) {
    mkbbs::FilePlan& file = area.Files.emplace_back();
    file.Name = "WWWWW" + std::to_string(100 + n) + ".WWW";
    file.Size = 2147483647;
    file.FileDate = {2026, 12, 20, 23, 59, 58};
    file.OtherDate = file.FileDate;
    file.TimesDownloaded = 65535;
    file.Uploader = std::string(35, 'W');
    file.Description = description;
  }
  std::string error;
  ASSERT_TRUE(mkbbs::WriteBbs(bbs, dir.path(), &error)) << error;
  dir.Write("PARVEL.CFG", "JSONFILES FILES.JSN\r\nHTMLDIR SITE\r\nHTMLPAGE 65535\r\n");
  ProcessResult run = Run();
  ASSERT_EQ(run.ExitCode, 0) << run.Output << run.Error;
  for (const auto& entry : fs::directory_iterator(dir / "SITE")) {
    if (entry.path().extension() != ".html") continue;
    EXPECT_LE(fs::file_size(entry.path()), 2000000u) << entry.path();
  }
  for (const char* name : {"area-1-3.html", "new-3.html"}) {
    EXPECT_TRUE(fs::exists(fs::path(dir / "SITE") / name)) << name;
  }
  EXPECT_FALSE(fs::exists(fs::path(dir / "SITE") / "area-1-4.html"));
  Check({"--site", "SITE", "--json", "FILES.JSN", "--page-files", "65535"});
}

}  // namespace
}  // namespace parvel::testing
