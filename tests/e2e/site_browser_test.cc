// The web site of HTMLDIR in a real browser (headless Chromium, with npm's
// axe-core and html-validate where installed; each check is skipped
// without its tool): on the sample and on a board whose every text is as
// long as its record allows, the index, an area page and new.html fit every
// width from a phone to a desktop, print without their controls, pass
// axe-core and html-validate; the search finds files from disk, and the
// "next" links lead to the last file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>

#include "e2e/browser_support.h"
#include "e2e/e2e_support.h"
#include "mkbbs/bbs_writer.h"

namespace parvel::testing {
namespace {

namespace fs = std::filesystem;

// Two areas of seven files each, in two groups, every text as long as its
// record lets it be and one word of the widest letter where it can: the
// BBS, sysop, group and area names, the uploaders, 255 characters of a
// description line and a word longer than any line, every note at once,
// the largest size and count; each file new, the last of each area by its
// other date only, so that its row names both stamps.
mkbbs::BbsPlan LongestBbs() {
  mkbbs::BbsPlan bbs;
  bbs.BbsName = std::string(60, 'W');
  bbs.SysopName = std::string(35, 'W');
  bbs.FileBasePath = "FILES\\";
  bbs.Groups = {{std::string(40, 'W'), 0, {}, {}}, {std::string(40, 'M'), 0, {}, {}}};
  for (int at = 0; at < 2; ++at) {
    mkbbs::AreaPlan& area = bbs.Areas.emplace_back();
    area.Name = std::string(40, at == 0 ? 'W' : 'M');
    area.Group = static_cast<std::uint16_t>(at + 1);
    for (int number = 0; number < 7; ++number) {
      mkbbs::FilePlan& file = area.Files.emplace_back();
      file.Name = "WWWWWWW" + std::to_string(number) + ".WWW";
      file.Size = std::numeric_limits<std::int32_t>::max();
      file.FileDate = {2026, 12, static_cast<std::uint8_t>(20 - number), 23, 59, 58};
      file.OtherDate = file.FileDate;
      file.TimesDownloaded = 65535;
      file.Attributes = 0x40 | 0x04 | 0x08;  // no ratio, unavailable, a password
      file.Password = "X";
      file.Cost = 65535;
      file.Uploader = std::string(35, 'W');
      file.Description = std::string(255, 'W') + "\n" + std::string(300, 'M') + "\n" +
                         std::string(120, ' ') + "spaces lighthouse\n" + std::string(80, '\xDB');
    }
    area.Files.back().FileDate = {2025, 12, 31, 22, 22, 22};
  }
  return bbs;
}

// The sample's board below "sample/" and the longest one below "longest/",
// each with its site in SITE, two files a page, searchable.
constexpr const char* kBoards[] = {"sample", "longest"};
constexpr const char* kSiteSettings =
    "HTMLDIR SITE\r\nHTMLPAGE 2\r\nHTMLSEARCH YES\r\n"
    "HTMLLINK https://files.example/{number}/{area}/{name}\r\n";

// Returns what went wrong, or "".
std::string WriteSites(const TempDir& dir) {
  WriteSampleBbs(dir / "sample");
  dir.Write("sample/PARVEL.CFG", dir.Read("sample/PARVEL.CFG") + kSiteSettings);
  std::string error;
  if (!mkbbs::WriteBbs(LongestBbs(), dir / "longest", &error)) return "mkbbs: " + error;
  dir.Write("longest/PARVEL.CFG", std::string(kSiteSettings) + "SHOWUPLOADER YES\r\n");
  for (const char* board : kBoards) {
    ProcessResult run =
        RunParvelIn(dir / board, {{"PARVEL_TODAY", "2026-12-22"}, {"RA", dir / board}});
    if (run.ExitCode != 0) return std::string(board) + ": " + run.Output + run.Error;
  }
  return {};
}

// The pages of each site that the checks open.
constexpr const char* kPages[] = {"index.html", "area-1.html", "new.html"};

// From a phone to a desktop; printed on A4 (720 pixels between the margins).
constexpr int kWidths[] = {320, 375, 414, 600, 768, 1024, 1280, 1920};
constexpr int kPrintWidth = 720;

// Lays each page of `frames` out in an iframe of its width and writes a
// line for each into the report: "<page> <width> <mode>: ok" or the
// faults found. In every mode: the page does not scroll sideways, no
// element stands beyond the window or holds more than its box shows, and
// every element with text is drawn (only the column heads of the file
// tables give way on a phone). Where the column heads are drawn, each cell
// stands under its head, and a file's name, size, date, downloads and
// notes stand side by side on one line. "print" applies the style sheet's
// print rules to the screen, where they stand in the cascade: then no
// control (form, box, button, anything in the role of a button), search
// result or link between pages is drawn. "search" opens the page with ?q=<query> and waits for the
// results, whose line is the report's line too.
constexpr const char* kSiteLayoutProbe = R"js(
function describe(e) {
  return e.tagName.toLowerCase() + (e.className ? '.' + String(e.className).split(' ').join('.') : '');
}
function drawn(e) { return e.getClientRects().length > 0; }
var controls = 'form, input, button, select, textarea, [role=button], .search-results, nav.pages, header .up';
function faultsOf(frame, mode) {
  var doc = frame.contentDocument, win = frame.contentWindow, root = doc.documentElement;
  var faults = [], print = mode == 'print';
  if (print) {
    for (var i = 0; i < doc.styleSheets.length; ++i) {
      for (var rule of doc.styleSheets[i].cssRules) {
        if (rule.media && rule.media.mediaText == 'print') rule.media.mediaText = 'all';
      }
    }
    doc.querySelectorAll(controls).forEach(function (e) {
      // A column head's sort button prints as the head's own words.
      var head = e.closest('th');
      if (head && win.getComputedStyle(e).textDecorationLine == 'none') return;
      if (drawn(e)) faults.push('printed: ' + describe(e));
    });
  }
  if (root.scrollWidth > root.clientWidth) {
    faults.push('scrolls sideways: ' + root.scrollWidth + ' px in ' + root.clientWidth);
  }
  doc.querySelectorAll('body *').forEach(function (e) {
    var box = e.getBoundingClientRect();
    if (box.right > root.clientWidth + 0.5 || box.left < -0.5) {
      faults.push('beyond the window: ' + describe(e));
    }
    if (win.getComputedStyle(e).display != 'inline' && e.clientWidth > 0 &&
        e.scrollWidth > e.clientWidth + 1) {
      faults.push('holds more than it shows: ' + describe(e) + ' ' + e.scrollWidth + ' px in ' +
                  e.clientWidth);
    }
    if (e.textContent.trim() != '' && !drawn(e) && !e.closest('table.files thead') &&
        !(print && e.closest(controls))) {
      faults.push('not drawn: ' + describe(e));
    }
  });
  doc.querySelectorAll('table.files').forEach(function (table) {
    var head = table.querySelector('thead');
    if (!head || !drawn(head)) return;
    // On a phone the heads of a sortable page are a wrapping row of
    // buttons, not the heads of columns.
    if (win.getComputedStyle(head.querySelector('tr')).display == 'flex') return;
    var columns = {};
    head.querySelectorAll('th').forEach(function (th) {
      var box = th.getBoundingClientRect();
      columns[th.className] = Math.round(box.left) + '-' + Math.round(box.right);
    });
    table.querySelectorAll('tbody tr').forEach(function (row) {
      var tops = {};
      Array.from(row.children).forEach(function (cell) {
        var box = cell.getBoundingClientRect();
        var edges = Math.round(box.left) + '-' + Math.round(box.right);
        if (edges != columns[cell.className]) {
          faults.push(cell.className + ' at ' + edges + ' under its head at ' + columns[cell.className]);
        }
        if (/^(name|size|date|downloads|notes)$/.test(cell.className)) tops[Math.round(box.top)] = true;
      });
      if (Object.keys(tops).length != 1) faults.push('a file on ' + Object.keys(tops).length + ' lines');
    });
  });
  var seen = {};
  return faults.filter(function (f) { return seen[f] ? false : (seen[f] = true); }).slice(0, 8);
}
var pending = frames.length, lines = [];
frames.forEach(function (f, n) {
  var frame = document.createElement('iframe');
  frame.style.cssText = 'display:block;border:0;height:700px;width:' + f.width + 'px';
  function report() {
    var faults = faultsOf(frame, f.mode);
    lines[n] = f.page + ' ' + f.width + ' ' + f.mode + ': ' + (faults.length ? faults.join('; ') : 'ok');
    if (--pending == 0) document.getElementById('report').textContent = lines.join('\n');
  }
  frame.onload = function () {
    if (f.mode != 'search') { report(); return; }
    (function poll() {
      var results = frame.contentDocument.querySelector('.search-results');
      if (results && /^\d+ files?/.test(results.textContent)) report(); else setTimeout(poll, 20);
    })();
  };
  frame.src = f.page + (f.mode == 'search' ? '?q=' + f.query : '');
  document.body.appendChild(frame);
});
)js";

struct LaidOut {
  std::string Page;
  int Width = 0;
  std::string Mode;  // "screen", "print" or "search"
  std::string Query = {};
  std::string Key() const { return Page + " " + std::to_string(Width) + " " + Mode; }
};

class SiteBrowserTest : public ::testing::Test {
 protected:
  // The sites are written once for all the checks.
  static void SetUpTestSuite() {
    dir = new TempDir;
    written = WriteSites(*dir);
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }
  void SetUp() override { ASSERT_EQ(written, ""); }

  static TempDir* dir;
  static std::string written;
};
TempDir* SiteBrowserTest::dir = nullptr;
std::string SiteBrowserTest::written;

#define NEEDS_CHROMIUM() \
  if (!fs::exists("/usr/bin/chromium")) GTEST_SKIP() << "no Chromium: the site is not opened"

TEST_F(SiteBrowserTest, EveryPageFitsEveryWidthAndPrintsWithoutItsControls) {
  NEEDS_CHROMIUM();
  std::vector<LaidOut> layouts;
  for (const char* board : kBoards) {
    for (const char* page : kPages) {
      const std::string path = std::string(board) + "/SITE/" + page;
      for (int width : kWidths) layouts.push_back({path, width, "screen"});
      layouts.push_back({path, kPrintWidth, "print"});
      // The results of a search stand in the page's header.
      layouts.push_back({path, 320, "search", "ww%20lighthouse"});
    }
  }
  std::string frames = "var frames = [";
  for (const LaidOut& layout : layouts) {
    frames += "{page: '" + layout.Page + "', width: " + std::to_string(layout.Width) + ", mode: '" +
              layout.Mode + "', query: '" + layout.Query + "'},";
  }
  std::map<std::string, std::string> lines;
  for (const std::string& line : ChromiumReport(*dir, frames + "];" + kSiteLayoutProbe)) {
    const std::size_t colon = line.find(": ");
    ASSERT_NE(colon, std::string::npos) << line;
    lines[line.substr(0, colon)] = line.substr(colon + 2);
  }
  for (const LaidOut& layout : layouts) {
    ASSERT_TRUE(lines.contains(layout.Key())) << layout.Key();
    EXPECT_EQ(lines.at(layout.Key()), "ok") << layout.Key();
  }
}

// Opens `page` of a site with ?q=`query` and returns what the search
// shows: its count, then each result's text, a line each.
constexpr const char* kSearchProbe = R"js(
var frame = document.createElement('iframe');
frame.onload = function () {
  (function poll() {
    var results = frame.contentDocument.querySelector('.search-results');
    if (!results || !/^\d+ files?/.test(results.textContent)) { setTimeout(poll, 20); return; }
    var lines = [results.querySelector('p').textContent];
    results.querySelectorAll('li').forEach(function (li) {
      lines.push(li.textContent + ' at ' + li.querySelector('a').getAttribute('href'));
    });
    document.getElementById('report').textContent = lines.join('\n');
  })();
};
frame.src = page;
document.body.appendChild(frame);
)js";

// From disk, on the longest board: part of a name and the start of a word
// of the description find the files, each linked to the area page that
// lists it; every word must match.
TEST_F(SiteBrowserTest, TheSearchFindsFilesByPartOfTheirNameAndAWordOfTheirDescription) {
  NEEDS_CHROMIUM();
  const auto search = [&](const std::string& query) {
    return ChromiumReport(*dir,
                          "var page = 'longest/SITE/index.html?q=" + query + "';" + kSearchProbe);
  };
  const std::vector<std::string> by_name = search("wwww3.w");
  ASSERT_EQ(by_name.size(), 3u) << ::testing::PrintToString(by_name);
  EXPECT_EQ(by_name[0], "2 files");
  const std::string description =
      " \xC2\xB7 " + std::string(40, 'W') + ": " + std::string(255, 'W');
  EXPECT_EQ(by_name[1], "WWWWWWW3.WWW" + description + " at area-1-2.html");
  EXPECT_EQ(by_name[2], "WWWWWWW3.WWW \xC2\xB7 " + std::string(40, 'M') + ": " +
                            std::string(255, 'W') + " at area-2-2.html");
  const std::vector<std::string> by_word = search("LIGHT%20wwwwwww6");
  ASSERT_EQ(by_word.size(), 3u) << ::testing::PrintToString(by_word);
  EXPECT_EQ(by_word[0], "2 files");
  EXPECT_EQ(by_word[1], "WWWWWWW6.WWW" + description + " at area-1-4.html");
  EXPECT_EQ(search("ighthouse"), std::vector<std::string>{"0 files"});
  EXPECT_EQ(search("lighthouse%20nothing"), std::vector<std::string>{"0 files"});
}

// Follows the "next" links from `first` of each of `starts` to the end in
// the browser: "<first>: <pages> pages, <files> files, last <name>".
constexpr const char* kPagingProbe = R"js(
var pending = starts.length, lines = [];
starts.forEach(function (first, n) {
  var frame = document.createElement('iframe'), pages = 0, files = 0, last = '';
  frame.onload = function () {
    var doc = frame.contentDocument, rows = doc.querySelectorAll('tr.file td.name');
    ++pages;
    files += rows.length;
    if (rows.length) last = rows[rows.length - 1].textContent;
    var next = doc.querySelector('a[rel=next]');
    if (next && pages < 100) { frame.src = next.href; return; }
    lines[n] = first + ': ' + pages + ' pages, ' + files + ' files, last ' + last;
    if (--pending == 0) document.getElementById('report').textContent = lines.join('\n');
  };
  frame.src = first;
  document.body.appendChild(frame);
});
)js";

TEST_F(SiteBrowserTest, TheNextLinksLeadToTheLastFile) {
  NEEDS_CHROMIUM();
  const std::vector<std::string> lines = ChromiumReport(
      *dir,
      "var starts = ['longest/SITE/area-1.html', 'longest/SITE/area-2.html', "
      "'longest/SITE/new.html', 'sample/SITE/area-2.html', 'sample/SITE/new.html'];" +
          std::string(kPagingProbe));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "longest/SITE/area-1.html: 4 pages, 7 files, last WWWWWWW6.WWW",
                       "longest/SITE/area-2.html: 4 pages, 7 files, last WWWWWWW6.WWW",
                       // Newest first: the last is the file new by its other date of 12-14.
                       "longest/SITE/new.html: 7 pages, 14 files, last WWWWWWW6.WWW",
                       "sample/SITE/area-2.html: 2 pages, 4 files, last OLDMODEM.ZIP",
                       "sample/SITE/new.html: 4 pages, 7 files, last DISKFIX.ZIP",
                   }));
}

// The pages of both sites that axe-core and html-validate judge: the
// first and a later page of an area and of the new files, and the index.
std::vector<std::string> JudgedPages() {
  std::vector<std::string> pages;
  for (const char* board : kBoards) {
    for (const char* page :
         {"index.html", "area-1.html", "area-1-2.html", "new.html", "new-2.html"}) {
      pages.push_back(std::string(board) + "/SITE/" + page);
    }
  }
  return pages;
}

// Nothing critical or serious for axe-core, with the search box on, and no
// content outside a landmark.
TEST_F(SiteBrowserTest, AxeCoreFindsNothingCriticalOrSerious) {
  NEEDS_CHROMIUM();
  const std::string axe = NpmPackages() + "/axe-core/axe.min.js";
  if (!fs::exists(axe)) GTEST_SKIP() << "no axe-core (npm install -g axe-core): it is not run";
  std::string script = "var axe = 'file://" + axe + "', pages = [";
  for (const std::string& page : JudgedPages()) script += "'" + page + "',";
  const std::vector<std::string> lines = ChromiumReport(*dir, script + "];" + kAxeProbe);
  for (const std::string& page : JudgedPages()) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), page + ": done"), lines.end())
        << page << ": " << ::testing::PrintToString(lines);
  }
  for (const std::string& line : lines) {
    for (const char* fault : {": critical ", ": serious ", " region "}) {
      EXPECT_EQ(line.find(fault), std::string::npos) << line;
    }
  }
}

// No error under html-validate's recommended rules; only the longest BBS
// name, which the titles hold, may pass the 70 characters that rule advises.
TEST_F(SiteBrowserTest, HtmlValidateFindsNoError) {
  const std::string validate = NpmPackages() + "/html-validate/bin/html-validate.mjs";
  if (!fs::exists(validate)) {
    GTEST_SKIP() << "no html-validate (npm install -g html-validate): it is not run";
  }
  const char* path = std::getenv("PATH");
  for (const char* board : kBoards) {
    std::vector<std::string> arguments = {"node",        validate,      "--preset",
                                          "recommended", "--formatter", "text"};
    if (std::string(board) == "longest") arguments.push_back("--rule=long-title:off");
    for (const std::string& page : JudgedPages()) {
      if (page.starts_with(std::string(board) + "/")) arguments.push_back(page);
    }
    ProcessResult checked = RunProgram("/usr/bin/env", arguments,
                                       {{"PATH", path ? path : "/usr/bin:/bin"}}, dir->path());
    EXPECT_EQ(checked.ExitCode, 0) << board << ":\n" << checked.Output << checked.Error;
  }
}

}  // namespace
}  // namespace parvel::testing
