// The web site's pages on the built program: no page file passes 2 MB on a
// board of the longest fields under the largest HTMLPAGE, and the paging
// still holds every file once (tests/e2e/site_check.py, with html5lib); an
// area's page sorts in a real browser.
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

// The sample's HEADER.TXT and FOOTER.TXT on the index as ALLFILES.LST has
// them, and the lists the same as without the site.
TEST_F(SitePagesTest, TheIndexShowsTheSamplesTemplatesAsTheListHasThem) {
  WriteSampleBbs(dir.path());
  ProcessResult plain = Run();
  ASSERT_EQ(plain.ExitCode, 0) << plain.Output;
  const std::string list = dir.Read("ALLFILES.LST");
  dir.Write("PARVEL.CFG", dir.Read("PARVEL.CFG") + "HTMLDIR SITE\r\n");
  ProcessResult run = Run();
  ASSERT_EQ(run.ExitCode, 0) << run.Output << run.Error;
  EXPECT_EQ(run.Error, "");
  EXPECT_EQ(dir.Read("ALLFILES.LST"), list);
  const std::string index = dir.Read("SITE/index.html");
  const std::size_t header = index.find("<header>\n<pre class=\"art\">\n\xE2\x95\x94\xE2\x95\x90");
  EXPECT_NE(header, std::string::npos) << index;
  EXPECT_NE(index.find("\xE2\x95\x91 The Lighthouse BBS  "), std::string::npos);
  const std::size_t footer = index.find("Call The Lighthouse BBS again!");
  EXPECT_LT(index.find("<footer>"), footer);
  EXPECT_LT(footer, index.find("</pre>\n</footer>"));
}

mkbbs::FilePlan SortedFile(std::string name, std::int32_t size, mkbbs::DosDateTime date,
                           std::uint16_t downloads) {
  mkbbs::FilePlan file;
  file.Name = std::move(name);
  file.Size = size;
  file.FileDate = date;
  file.OtherDate = date;
  file.TimesDownloaded = downloads;
  file.Description = "A file";
  return file;
}

// The page as Chromium has it after its scripts ran, from disk.
std::string ScriptedPage(const std::string& url, const std::string& home) {
  return RunProgram("/usr/bin/chromium",
                    {"--headless", "--no-sandbox", "--disable-gpu", "--virtual-time-budget=5000",
                     "--dump-dom", url},
                    {{"HOME", home}}, home)
      .Output;
}

// Clicks the head of the size column of the page in an iframe three times
// and tells, after each, the rows' names and the head's aria-sort.
constexpr const char* kClicks = R"html(<!DOCTYPE html>
<html><body><pre id="report">none</pre><iframe src="SITE/area-1.html"></iframe><script>
var frame = document.querySelector("iframe"), lines = [];
frame.onload = function () {
  var doc = frame.contentDocument;
  function tell() {
    var names = Array.prototype.map.call(doc.querySelectorAll("td.name"), function (cell) {
      return cell.textContent;
    });
    lines.push(names.join(" ") + " " + doc.querySelector("th.size").getAttribute("aria-sort"));
  }
  setTimeout(function () {
    for (var click = 0; click < 3; ++click) {
      doc.querySelector("th.size button").click();
      tell();
    }
    document.getElementById("report").textContent = lines.join("|");
  }, 100);
};
</script></body></html>
)html";

// The names of the file rows of a page, in their order.
std::string NamesOf(const std::string& page) {
  std::string names;
  const std::string cell = "<td class=\"name\">";
  for (std::size_t at = page.find(cell); at != std::string::npos; at = page.find(cell, at + 1)) {
    names += page.substr(at + cell.size(), page.find('<', at + cell.size()) - at - cell.size());
    names += " ";
  }
  return names;
}

// Sizes the lists show alike (2048 and 2047 bytes are both "2k"), times of
// one day, downloads that sort apart as numbers and as text and two alike,
// a stamp that is no date: each column sorts by its exact values, ties in
// the listing's order, the first time in its first direction, and the page
// links keep the order asked for.
TEST_F(SitePagesTest, AnAreaPageSortsByEachColumnInABrowser) {
  if (!fs::exists("/usr/bin/chromium")) GTEST_SKIP() << "no Chromium: the sorting is not checked";
  mkbbs::BbsPlan bbs;
  bbs.BbsName = "Sorted";
  bbs.FileBasePath = "FILES\\";
  mkbbs::AreaPlan& area = bbs.Areas.emplace_back();
  area.Name = "Files";
  area.Files = {SortedFile("C.ZIP", 1000000, {2025, 1, 1, 12, 0, 0}, 100),
                SortedFile("A.ZIP", 2048, {2026, 12, 20, 9, 59, 58}, 9),
                SortedFile("D.ZIP", 5, {1980, 0, 0}, 9),
                SortedFile("B.ZIP", 2047, {2026, 12, 20, 10, 0, 0}, 10),
                SortedFile("E.ZIP", 1, {2026, 12, 21}, 1)};
  area.Files[2].OtherDate = {2026, 12, 21, 8, 0, 0};  // its date cell shows that one too
  std::string error;
  ASSERT_TRUE(mkbbs::WriteBbs(bbs, dir.path(), &error)) << error;
  dir.Write("PARVEL.CFG", "HTMLDIR SITE\r\nHTMLPAGE 4\r\n");
  ProcessResult run = Run();
  ASSERT_EQ(run.ExitCode, 0) << run.Output << run.Error;
  const std::string page = "file://" + (dir / "SITE") + "/area-1.html";
  const struct {
    std::string Query;
    std::string Names;
    std::string Sorted;  // the head marked, and how
  } cases[] = {
      {"", "C.ZIP A.ZIP D.ZIP B.ZIP ", ""},
      {"?sort=name", "A.ZIP B.ZIP C.ZIP D.ZIP ", "name\" aria-sort=\"ascending"},
      {"?sort=-name", "D.ZIP C.ZIP B.ZIP A.ZIP ", "name\" aria-sort=\"descending"},
      {"?sort=size", "C.ZIP A.ZIP B.ZIP D.ZIP ", "size\" aria-sort=\"descending"},
      {"?sort=-size", "D.ZIP B.ZIP A.ZIP C.ZIP ", "size\" aria-sort=\"ascending"},
      {"?sort=date", "B.ZIP A.ZIP C.ZIP D.ZIP ", "date\" aria-sort=\"descending"},
      {"?sort=downloads", "C.ZIP B.ZIP A.ZIP D.ZIP ", "downloads\" aria-sort=\"descending"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Query);
    const std::string shown = ScriptedPage(page + c.Query, dir.path());
    EXPECT_EQ(NamesOf(shown), c.Names) << shown;
    int buttons = 0;
    for (std::size_t at = shown.find("<button type=\"button\">"); at != std::string::npos;
         at = shown.find("<button type=\"button\">", at + 1)) {
      ++buttons;
    }
    EXPECT_EQ(buttons, 4);
    EXPECT_NE(shown.find("<th scope=\"col\" class=\"downloads\""), std::string::npos);
    if (c.Sorted.empty()) {
      EXPECT_EQ(shown.find("aria-sort"), std::string::npos);
      EXPECT_NE(shown.find("href=\"area-1-2.html\""), std::string::npos);
    } else {
      EXPECT_NE(shown.find("class=\"" + c.Sorted + "\"><button type=\"button\">"),
                std::string::npos);
      EXPECT_NE(shown.find("href=\"area-1-2.html" + c.Query + "\""), std::string::npos);
    }
  }
  // A click sorts the column its first way, the next the other way, the
  // third puts the listing's order back.
  dir.Write("clicks.html", kClicks);
  const std::string clicked =
      RunProgram("/usr/bin/chromium",
                 {"--headless", "--no-sandbox", "--disable-gpu", "--allow-file-access-from-files",
                  "--virtual-time-budget=5000", "--dump-dom", "file://" + (dir / "clicks.html")},
                 {{"HOME", dir.path()}}, dir.path())
          .Output;
  EXPECT_NE(clicked.find("<pre id=\"report\">C.ZIP A.ZIP B.ZIP D.ZIP descending|"
                         "D.ZIP B.ZIP A.ZIP C.ZIP ascending|C.ZIP A.ZIP D.ZIP B.ZIP null</pre>"),
            std::string::npos)
      << clicked;
}

}  // namespace
}  // namespace parvel::testing
