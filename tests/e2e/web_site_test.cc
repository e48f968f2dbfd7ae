// HTMLDIR on the built program: the site holds every listed file once, in
// pages that parse as HTML5 (tests/e2e/site_check.py, with html5lib; the
// check is skipped without it), a later run replaces it whole, and a
// directory that is no site of the run's is never replaced.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "e2e/e2e_support.h"

namespace parvel::testing {
namespace {

namespace fs = std::filesystem;

const std::string kChecker = std::string(PARVEL_SOURCE_DIR) + "/tests/e2e/site_check.py";
const std::string kFeedChecker = std::string(PARVEL_SOURCE_DIR) + "/tests/e2e/feed_check.py";

// Debian's Python, which the html5lib package belongs to.
std::string Python() {
  for (const char* candidate : {"/usr/bin/python3", "/usr/local/bin/python3"}) {
    if (fs::exists(candidate)) return candidate;
  }
  return {};
}

class WebSiteTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteSampleBbs(dir.path()); }
  ProcessResult Run(const std::string& today = "2026-12-22") {
    return RunParvelIn(dir.path(), {{"PARVEL_TODAY", today}, {"RA", dir.path()}});
  }
  void AddSettings(const std::string& lines) {
    dir.Write("PARVEL.CFG", dir.Read("PARVEL.CFG") + lines);
  }
  void Check(const std::vector<std::string>& options) {
    const std::string python = Python();
    if (python.empty()) GTEST_SKIP() << "no python3: the site is not checked";
    std::vector<std::string> arguments = {kChecker};
    arguments.insert(arguments.end(), options.begin(), options.end());
    ProcessResult checked = RunProgram(python, arguments, {}, dir.path());
    if (checked.ExitCode == 77) GTEST_SKIP() << checked.Output;
    EXPECT_EQ(checked.ExitCode, 0) << checked.Output << checked.Error;
  }

  TempDir dir;
};

TEST_F(WebSiteTest, TheSiteHoldsEveryFileOfTheDocumentOnceAndTheListsStayByteForByte) {
  ProcessResult plain = Run();
  ASSERT_EQ(plain.ExitCode, 0) << plain.Output;
  const auto lists = Snapshot(dir.path());
  AddSettings("JSONFILES FILES.JSN\r\nHTMLDIR SITE\r\nHTMLPAGE 2\r\n"
              "HTMLLINK https://Files.Example/Get/{number}/{area}/{name}?From=Web\r\n");
  ProcessResult added = Run();
  ASSERT_EQ(added.ExitCode, 0) << added.Output << added.Error;
  EXPECT_EQ(added.Output, plain.Output);
  EXPECT_EQ(added.Error, "");
  for (const auto& [name, bytes] : lists) {
    if (name != "PARVEL.CFG") {
      EXPECT_EQ(dir.Read(name), bytes) << name;
    }
  }
  EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>());
  Check({"--site", "SITE", "--json", "FILES.JSN", "--page-files", "2", "--link",
         "https://Files.Example/Get/{number}/{area}/{name}?From=Web"});
}

TEST_F(WebSiteTest, AGeneratedBaseIsPagedAsHtmlPageSays) {
  fs::remove_all(dir / "FILES");
  ProcessResult made =
      RunProgram(MKBBS_BINARY, {"--scale", "6", "23", dir.path()}, {}, dir.path());
  ASSERT_EQ(made.ExitCode, 0) << made.Error;
  dir.Write("PARVEL.CFG", "JSONFILES FILES.JSN\r\nHTMLDIR SITE\r\nHTMLPAGE 5\r\n");
  ProcessResult run = Run();
  ASSERT_EQ(run.ExitCode, 0) << run.Output << run.Error;
  EXPECT_TRUE(fs::exists(fs::path(dir / "SITE") / "area-1-5.html"));
  EXPECT_FALSE(fs::exists(fs::path(dir / "SITE") / "area-1-6.html"));
  Check({"--site", "SITE", "--json", "FILES.JSN", "--page-files", "5"});
}

// new.atom holds the first HTMLFEED new files in the order of new.html, dated
// in the host's zone, with links under HTMLURL as written; it parses as XML
// and as Atom (feedparser, where installed), and a later run gives each
// file the same id.
TEST_F(WebSiteTest, TheFeedHoldsTheNewestFilesWithIdsThatStay) {
  const std::string python = Python();
  if (python.empty()) GTEST_SKIP() << "no python3: the feed is not checked";
  fs::remove_all(dir / "FILES");
  ASSERT_EQ(RunProgram(MKBBS_BINARY, {"--scale", "6", "23", dir.path()}, {}, dir.path()).ExitCode,
            0);
  dir.Write("PARVEL.CFG",
            "JSONFILES FILES.JSN\r\nHTMLDIR SITE\r\nHTMLPAGE 5\r\nDAYSBACK 200\r\n"
            "HTMLFEED 4\r\nHTMLURL https://Files.Example/Site\r\n");
  std::string ids[2];
  for (int run = 0; run < 2; ++run) {
    ProcessResult listed =
        RunParvelIn(dir.path(), {{"PARVEL_TODAY", run == 0 ? "2026-12-22" : "2026-12-24"},
                                 {"RA", dir.path()},
                                 {"TZ", "<+0530>-5:30"}});
    ASSERT_EQ(listed.ExitCode, 0) << listed.Output << listed.Error;
    ProcessResult checked =
        RunProgram(python,
                   {kFeedChecker, "--site", "SITE", "--json", "FILES.JSN", "--most", "4",
                    "--offset", "+05:30", "--url", "https://Files.Example/Site/"},
                   {}, dir.path());
    EXPECT_EQ(checked.ExitCode, 0) << checked.Output << checked.Error;
    ids[run] = checked.Output;
  }
  EXPECT_EQ(std::count(ids[0].begin(), ids[0].end(), '\n'), 4) << ids[0];
  EXPECT_EQ(ids[1], ids[0]);
}

// The search in a real browser, from disk: index.html?q=... runs it as the
// box would. A word of a description and part of a name find the file; all
// the words of a query must match; what it shows is text.
TEST_F(WebSiteTest, TheSearchFindsAFileByADescriptionWordAndPartOfItsName) {
  if (!fs::exists("/usr/bin/chromium")) GTEST_SKIP() << "no Chromium: the search is not checked";
  AddSettings("HTMLDIR SITE\r\nHTMLPAGE 2\r\nHTMLSEARCH YES\r\n");
  ASSERT_EQ(Run().ExitCode, 0);
  const auto results = [&](const std::string& query) {
    ProcessResult shown =
        RunProgram("/usr/bin/chromium",
                   {"--headless", "--no-sandbox", "--disable-gpu", "--allow-file-access-from-files",
                    "--virtual-time-budget=5000", "--dump-dom",
                    "file://" + (dir / "SITE") + "/index.html?q=" + query},
                   {{"HOME", dir.path()}}, dir.path());
    const std::size_t start = shown.Output.find("<div class=\"search-results\"");
    if (start == std::string::npos) return "no results: " + shown.Error;
    return shown.Output.substr(start, shown.Output.find("</div>", start) - start);
  };
  const std::string waves =
      "<li><a href=\"area-1.html\">WAVES12.ZIP</a> \xC2\xB7 New Uploads: Waves 1.2: a tide "
      "table for the whole coast.</li>";
  for (const char* query : {"tide", "TIDE", "ves1", "ves12.z", "coast%20tide"}) {
    const std::string found = results(query);
    EXPECT_NE(found.find("<p>1 file</p>"), std::string::npos) << query << ": " << found;
    EXPECT_NE(found.find(waves), std::string::npos) << query << ": " << found;
  }
  // "ide" is inside a word of the description, not at its start.
  for (const char* query : {"ide", "tide%20nothing"}) {
    EXPECT_NE(results(query).find("<p>0 files</p>"), std::string::npos) << query;
  }
  // A description is shown as text, whatever it holds.
  std::string records = dir.Read("SITE/s-r-0.js");
  const std::size_t at = records.find("a tide table");
  ASSERT_NE(at, std::string::npos);
  records.replace(at, 12, "a <b>tide</b> table");
  dir.Write("SITE/s-r-0.js", records);
  EXPECT_NE(results("tide").find("Waves 1.2: a &lt;b&gt;tide&lt;/b&gt; table"), std::string::npos)
      << results("tide");
}

// The earlier site goes whole, pages that the new one lacks too, and what
// a link in it leads to stays where it is.
TEST_F(WebSiteTest, ALaterRunReplacesTheSiteWhole) {
  AddSettings("HTMLDIR SITE\r\n");
  ASSERT_EQ(Run().ExitCode, 0);
  dir.Write("SITE/area-99.html", "an area gone since");
  fs::create_directory(fs::path(dir / "SITE") / "old");
  dir.Write("SITE/old/page.html", "kept by the sysop");
  dir.Write("ELSEWHERE.TXT", "outside the site");
  fs::create_directory(dir / "OUTSIDE");
  dir.Write("OUTSIDE/keep.txt", "outside too");
  fs::create_symlink(fs::path(dir / "ELSEWHERE.TXT"), fs::path(dir / "SITE") / "link.txt");
  fs::create_directory_symlink(fs::path(dir / "OUTSIDE"), fs::path(dir / "SITE") / "outside");
  ProcessResult run = Run("2026-12-23");
  ASSERT_EQ(run.ExitCode, 0) << run.Error;
  EXPECT_FALSE(fs::exists(fs::path(dir / "SITE") / "area-99.html"));
  EXPECT_FALSE(fs::exists(fs::path(dir / "SITE") / "old"));
  EXPECT_FALSE(fs::is_symlink(fs::path(dir / "SITE") / "link.txt"));
  EXPECT_NE(dir.Read("SITE/index.html").find("2026-12-23"), std::string::npos);
  EXPECT_EQ(dir.Read("ELSEWHERE.TXT"), "outside the site");
  EXPECT_EQ(dir.Read("OUTSIDE/keep.txt"), "outside too");
  EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>());
}

// A directory that is not a site the run wrote, or that holds what the run
// reads or writes, is refused before anything is written.
TEST_F(WebSiteTest, WhatIsNoSiteOfTheRunsIsRefusedAndNothingIsWritten) {
  fs::create_directory(dir / "WWW");
  dir.Write("WWW/index.html", "a web server's own page");
  dir.Write("NOTES.TXT", "a file");
  fs::create_directory(dir / "OUT");
  fs::create_directory_symlink(dir.path(), dir / "HERE");
  const struct {
    const char* Site;
    const char* Extra;  // more settings
    const char* Over;   // what the refusal names
  } cases[] = {
      {".", "", "the current directory"},
      {"..", "", "the current directory"},
      {"HERE", "", "the current directory"},  // a link to it
      {"FILES", "", "FILES"},
      {"FILES\\HDR", "", "FILES\\HDR"},
      {"WEB", "", "a directory that is no web site"},  // the sample's templates
      {"WWW", "", "a directory that is no web site"},
      {"NOTES.TXT", "", "a file"},
      {"OUT", "ALLFILES OUT\\ALL.LST\r\n", "OUT\\ALL.LST"},
  };
  for (const auto& refused : cases) {
    SCOPED_TRACE(refused.Site);
    dir.Write("PARVEL.CFG", std::string("HTMLDIR ") + refused.Site + "\r\n" + refused.Extra);
    const auto before = Snapshot(dir.path());
    ProcessResult run = Run();
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Output.find(std::string("Cannot write ") + refused.Site + " over " +
                              refused.Over),
              std::string::npos)
        << run.Output;
    EXPECT_NE(run.Error.find("refused: "), std::string::npos) << run.Error;
    EXPECT_EQ(Snapshot(dir.path()), before);
    EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>());
  }
}

TEST_F(WebSiteTest, AnEmptyDirectoryOrNoneBecomesTheSite) {
  for (const bool empty_first : {true, false}) {
    SCOPED_TRACE(empty_first);
    fs::remove_all(dir / "SITE");
    if (empty_first) fs::create_directory(dir / "SITE");
    dir.Write("PARVEL.CFG", "HTMLDIR SITE\\\r\n");
    ProcessResult run = Run();
    EXPECT_EQ(run.ExitCode, 0) << run.Error;
    EXPECT_TRUE(fs::exists(fs::path(dir / "SITE") / ".parvel-site"));
    EXPECT_TRUE(fs::exists(fs::path(dir / "SITE") / "index.html"));
    EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>());
  }
}

// The check names the site among the outputs, and its refusal as what
// keeps the run from writing anything.
TEST_F(WebSiteTest, TheCheckNamesTheSiteAndItsRefusal) {
  AddSettings("HTMLDIR SITE\r\n");
  ProcessResult checked = RunParvelIn(dir.path(), {{"RA", dir.path()}}, {"--check"});
  EXPECT_EQ(checked.ExitCode, 0) << checked.Output;
  EXPECT_NE(checked.Output.find("Web site: SITE (" + dir / "SITE" + ")\n"), std::string::npos)
      << checked.Output;
  EXPECT_FALSE(fs::exists(dir / "SITE"));
  dir.Write("PARVEL.CFG", "HTMLDIR .\r\n");
  checked = RunParvelIn(dir.path(), {{"RA", dir.path()}}, {"--check"});
  EXPECT_NE(checked.Output.find("No list would be written: Cannot write . over the current "
                                "directory"),
            std::string::npos)
      << checked.Output;
}

}  // namespace
}  // namespace parvel::testing
