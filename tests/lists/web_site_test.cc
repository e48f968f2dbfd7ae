// The web site as the listing writes it, on the in-memory host: its pages
// and their links, the index by group and in pages, and the directories it
// is refused over.
#include "lists/web_site.h"

#include <gtest/gtest.h>

#include <numeric>

#include "list_fixture.h"
#include "lists/outputs.h"
#include "lists/site_feed.h"

namespace parvel {
namespace {

mkbbs::FilePlan File(std::string name) {
  mkbbs::FilePlan file;
  file.Name = std::move(name);
  file.Size = 3000;
  file.FileDate = {1996, 12, 1};
  file.Description = "A file";
  return file;
}

int Count(const std::string& text, std::string_view what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

class WebSiteTest : public testing::ListFixture {
 protected:
  WebSiteTest() {
    AddGroup("Main");
    AddGroup("Games");
    AddArea("Loose").Files = {File("LOOSE.ZIP")};
    AddArea("Arcade", 2).Files = {File("A1.ZIP"), File("A2.ZIP"), File("A3.ZIP"),
                                  File("A4.ZIP"), File("A5.ZIP")};
    AddArea("Tools", 1).Files = {File("T1.ZIP"), File("T2.ZIP")};
    AddArea("Empty", 1);
  }

  // Lists every area into the site, whose pages take at most `page_bytes`
  // where they hold more than one row, and commits it.
  void ListIntoSite(std::size_t page_bytes = kSitePageBytes) {
    WebSiteBounds bounds;
    bounds.PageBytes = page_bytes;
    ListIntoSite(bounds);
  }
  void ListIntoSite(const WebSiteBounds& bounds) {
    Build();
    Opened<SiteDirectory> opened = host.CreateSiteDirectory("WEB");
    ASSERT_TRUE(opened.File);
    std::unique_ptr<ListingObserver> writer =
        MakeWebSiteWriter(host, Input(), {2026, 12, 22}, *opened.File, "WEB", bounds);
    writer->Begin();
    lists.Views[0].Observers.push_back(writer.get());
    CopyRun("HEADER.TXT");
    ListEveryArea(host, Input(), cursor, lists);
    CopyRun("FOOTER.TXT");
    writer->Finish();
    ASSERT_EQ(opened.File->Flush(), 0);
    ASSERT_EQ(opened.File->Commit(), 0);
  }
  std::string Page(std::string_view name) { return host.FileBytes("WEB\\" + std::string(name)); }
};

// Each page of an area holds at most HTMLPAGE files, links to the one
// before and the one after, and the last shows the area's totals; every
// file is on exactly one page.
TEST_F(WebSiteTest, AnAreaIsPagedWithLinksBothWays) {
  settings.HtmlPageFiles = 2;
  ListIntoSite();
  const std::string first = Page("AREA-2.HTML");
  const std::string second = Page("AREA-2-2.HTML");
  const std::string last = Page("AREA-2-3.HTML");
  EXPECT_FALSE(host.HasFile("WEB\\AREA-2-4.HTML"));
  EXPECT_EQ(Count(first, "rel=\"prev\""), 0);
  EXPECT_EQ(Count(first, "<a rel=\"next\" href=\"area-2-2.html\">"), 1);
  EXPECT_EQ(Count(second, "<a rel=\"prev\" href=\"area-2.html\">"), 1);
  EXPECT_EQ(Count(second, "<a rel=\"next\" href=\"area-2-3.html\">"), 1);
  EXPECT_EQ(Count(last, "<a rel=\"prev\" href=\"area-2-2.html\">"), 1);
  EXPECT_EQ(Count(last, "rel=\"next\""), 0);
  for (const std::string* page : {&first, &second, &last}) {
    EXPECT_EQ(Count(*page, "<a href=\"index.html\">"), 2);
  }
  std::string all_pages = first + second + last;
  for (const char* name : {"A1.ZIP", "A2.ZIP", "A3.ZIP", "A4.ZIP", "A5.ZIP"}) {
    EXPECT_EQ(Count(all_pages, std::string(">") + name + "<"), 1) << name;
  }
  EXPECT_EQ(Count(first, "<tr class=\"file"), 2);
  EXPECT_EQ(Count(last, "<tr class=\"file"), 1);
  EXPECT_EQ(Count(first + second, "area-totals"), 0);
  EXPECT_EQ(Count(last, "<p class=\"area-totals\">5 files,"), 1);
  // An area of as many files as a page holds has one page, without links.
  EXPECT_EQ(Count(Page("AREA-3.HTML"), "<a rel="), 0);
  EXPECT_FALSE(host.HasFile("WEB\\AREA-3-2.HTML"));
  EXPECT_NE(Page("AREA-4.HTML").find("No files."), std::string::npos);
}

// Whatever HTMLPAGE says, a page goes on to the next before a row would
// take it past its bytes (a row longer than that alone on its page), for
// an area's pages and the new pages alike; the links, the new pages' and
// the search's pages follow where each row went.
struct PageCut {
  std::size_t PageBytes;
  std::vector<int> ArcadeRows;  // on each of its pages
};
class PageCutTest : public WebSiteTest, public ::testing::WithParamInterface<PageCut> {};

TEST_P(PageCutTest, APageIsCutBeforeARowWouldPassItsBytes) {
  const PageCut& c = GetParam();
  {
    settings.HtmlPageFiles = 65535;
    settings.HtmlSearch = true;
    for (mkbbs::AreaPlan& area : bbs.Areas) {
      for (mkbbs::FilePlan& file : area.Files) {
        file.Description = file.Name;
        for (int line = 0; line < 8; ++line) file.Description += "\n" + std::string(100, '&');
      }
    }
    ListIntoSite(c.PageBytes);
    const auto walk = [&](std::string name, std::vector<int>& rows, std::string& names) {
      std::string before;
      while (!name.empty()) {
        const std::string page = Page(name);
        ASSERT_FALSE(page.empty()) << name;
        rows.push_back(Count(page, "<tr class=\"file"));
        EXPECT_TRUE(rows.back() == 1 || page.size() <= c.PageBytes) << name << page.size();
        EXPECT_EQ(Count(page, "rel=\"prev\""), before.empty() ? 0 : 1) << name;
        EXPECT_EQ(Count(page, "rel=\"prev\" href=\"" + before + "\""), before.empty() ? 0 : 1);
        for (std::size_t at = page.find("<td class=\"name\">"); at != std::string::npos;
             at = page.find("<td class=\"name\">", at + 1)) {
          names += page.substr(at + 17, page.find('<', at + 17) - at - 17) + " ";
        }
        before = name;
        const std::size_t next = page.find("rel=\"next\" href=\"");
        name = next == std::string::npos
                   ? ""
                   : page.substr(next + 17, page.find('"', next + 17) - next - 17);
      }
    };
    std::vector<int> rows;
    std::string names;
    walk("area-2.html", rows, names);
    EXPECT_EQ(rows, c.ArcadeRows);
    EXPECT_EQ(names, "A1.ZIP A2.ZIP A3.ZIP A4.ZIP A5.ZIP ");
    rows.clear();
    names.clear();
    walk("new.html", rows, names);
    EXPECT_EQ(std::accumulate(rows.begin(), rows.end(), 0), 8);
    EXPECT_GT(rows.size(), 1u);
    EXPECT_EQ(Count(names, " "), 8);
    // A3 is the first file of Arcade's second page.
    const std::string a3_page = c.PageBytes == 1 ? "area-2-3.html" : "area-2-2.html";
    std::string new_pages;
    for (std::size_t page = 1; page <= rows.size(); ++page) {
      new_pages += Page(page == 1 ? "new.html" : "new-" + std::to_string(page) + ".html");
    }
    EXPECT_EQ(Count(new_pages, "<a href=\"" + a3_page +
                                   "\"><span class=\"number\">2</span> "
                                   "Arcade</a></td><td class=\"name\">A3.ZIP<"),
              1);
    EXPECT_EQ(Count(Page("S-R-0.JS"), "[\"A3.ZIP\",\"Arcade\",\"" + a3_page + "\""), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Bytes, PageCutTest,
                         ::testing::Values(PageCut{16000, {2, 2, 1}}, PageCut{1, {1, 1, 1, 1, 1}}));

// The index lists the groups in their order, the areas without a group
// last, each area's link and counts, and without HTMLLINK a name is text.
TEST_F(WebSiteTest, TheIndexListsTheAreasByGroup) {
  ListIntoSite();
  const std::string index = Page("INDEX.HTML");
  const std::size_t main = index.find("<h2>Main</h2>");
  const std::size_t games = index.find("<h2>Games</h2>");
  const std::size_t loose = index.find("<h2>Areas without a group</h2>");
  ASSERT_NE(main, std::string::npos);
  EXPECT_LT(main, games);
  EXPECT_LT(games, loose);
  EXPECT_LT(main, index.find("area-3.html"));
  EXPECT_LT(index.find("area-3.html"), index.find("area-4.html"));
  EXPECT_LT(index.find("area-4.html"), games);
  EXPECT_LT(loose, index.find("area-1.html"));
  EXPECT_NE(index.find("<a href=\"area-2.html\"><span class=\"number\">2</span> Arcade</a></td>"
                       "<td class=\"number\">5</td><td class=\"number\">5</td>"),
            std::string::npos);
  EXPECT_NE(index.find("8 files, 24k in 4 areas; 8 new files, 24k in 3 areas."),
            std::string::npos);
  EXPECT_EQ(Count(Page("AREA-2.HTML"), "<td class=\"name\">A1.ZIP</td>"), 1);
  EXPECT_TRUE(host.HasFile("WEB\\STYLE.CSS"));
  EXPECT_TRUE(host.HasFile("WEB\\.PARVEL-SITE"));
}

// Past its size the index goes on to the next index page, each with links
// both ways and the totals, and every area on one of them.
TEST_F(WebSiteTest, ALargeIndexIsPaged) {
  ListIntoSite(1);
  std::string all_pages;
  for (const char* name : {"INDEX.HTML", "INDEX-2.HTML", "INDEX-3.HTML", "INDEX-4.HTML"}) {
    const std::string page = Page(name);
    ASSERT_FALSE(page.empty()) << name;
    EXPECT_EQ(Count(page, "</td></tr>"), 1) << name;
    EXPECT_EQ(Count(page, "class=\"totals\""), 1) << name;
    all_pages += page;
  }
  EXPECT_FALSE(host.HasFile("WEB\\INDEX-5.HTML"));
  EXPECT_EQ(Count(Page("INDEX.HTML"), "<a rel=\"next\" href=\"index-2.html\">"), 1);
  EXPECT_EQ(Count(Page("INDEX-4.HTML"), "<a rel=\"prev\" href=\"index-3.html\">"), 1);
  EXPECT_EQ(Count(Page("INDEX-4.HTML"), "rel=\"next\""), 0);
  for (const char* link : {"area-1.html", "area-2.html", "area-3.html", "area-4.html"}) {
    EXPECT_EQ(Count(all_pages, std::string("\"") + link + "\""), 1) << link;
  }
}

// HEADER.TXT at the top of the first index page and FOOTER.TXT at the
// bottom of the last, as the all-files list has them (codes expanded, the
// footer's with the run's totals), as text in a monospace block; the art's
// room is kept on every index page, and past 64 KiB a template is cut at a
// line, with a warning.
TEST_F(WebSiteTest, TheRunTemplatesAreTheIndexsArt) {
  bbs.BbsName = "The Board";
  for (int n = 0; n < 140; ++n) AddArea("Area " + std::string(36, 'W') + std::to_string(n));
  host.AddFile("HEADER.TXT", "\r\n\xC9\xCD\xBB @B <b>&\x01\r\n\xC8\xCD\xBC\r\n");
  std::string footer = "@F files\r\n";
  for (int line = 0; line < 8; ++line) footer += std::string(250, '&') + "\r\n";
  host.AddFile("FOOTER.TXT", footer);
  ListIntoSite(30000);
  const std::string first = Page("INDEX.HTML");
  EXPECT_EQ(
      Count(first,
            "<header>\n<pre class=\"art\">\n\n\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 "
            "The Board &lt;b&gt;&amp;\xE2\x98\xBA\n\xE2\x95\x9A\xE2\x95\x90\xE2\x95\x9D</pre>\n"
            "<h1>"),
      1)
      << first.substr(0, 2000);
  std::size_t pages = 1;
  while (host.HasFile("WEB\\INDEX-" + std::to_string(pages + 1) + ".HTML")) ++pages;
  EXPECT_GT(pages, 1u);
  for (std::size_t page = 1; page <= pages; ++page) {
    const std::string text =
        Page(page == 1 ? "INDEX.HTML" : "INDEX-" + std::to_string(page) + ".HTML");
    EXPECT_LE(text.size(), 30000u) << page;
    EXPECT_EQ(Count(text, "<pre class=\"art\">"), page == 1 || page == pages ? 1 : 0) << page;
  }
  const std::string last = Page("INDEX-" + std::to_string(pages) + ".HTML");
  EXPECT_EQ(Count(last, "</p>\n<pre class=\"art\">\n8 files\n&amp;&amp;"), 1);
  EXPECT_EQ(Count(last, "</pre>\n</footer>"), 1);
  EXPECT_EQ(Count(Page("AREA-2.HTML"), "<pre"), 0);
  EXPECT_EQ(host.WarningCount(), 0);
}

TEST_F(WebSiteTest, ATemplatePast64KiBIsCutAtALine) {
  std::string header;
  for (int line = 0; line < 300; ++line)
    header += std::to_string(line) + std::string(250, 'x') + "\r\n";
  host.AddFile("HEADER.TXT", header);
  ListIntoSite();
  const std::string index = Page("INDEX.HTML");
  EXPECT_EQ(Count(index, "\n257xxx"), 1);  // 65,536 bytes hold lines 0 to 257 and their ends
  EXPECT_EQ(Count(index, "\n258xxx"), 0);
  EXPECT_EQ(Count(index, "\n299xxx"), 0);
  EXPECT_EQ(host.WarningCount(), 1);
}

// The new files of every area, newest first by the later of the stamps
// that made each new, ties in the listing's order, in pages of HTMLPAGE,
// each with its area linked to the page of the area that lists it.
class NewPagesTest : public WebSiteTest, public ::testing::WithParamInterface<WebSiteBounds> {};

TEST_P(NewPagesTest, TheNewFilesArePagedNewestFirstByTheStampThatMadeThemNew) {
  settings.HtmlPageFiles = 2;
  mkbbs::AreaPlan& tools = bbs.Areas[2];
  tools.Files[0].FileDate = {1990, 1, 1};  // new by its other date alone
  tools.Files[0].OtherDate = {1997, 1, 5};
  tools.Files[1].FileDate = {1996, 11, 15};  // new by both, the other the later
  tools.Files[1].OtherDate = {1996, 12, 20, 8, 30};
  bbs.Areas[1].Files[2].FileDate = {1990, 1, 1};  // A3, not new
  {
    ListIntoSite(GetParam());
    const std::string pages[] = {Page("NEW.HTML"), Page("NEW-2.HTML"), Page("NEW-3.HTML"),
                                 Page("NEW-4.HTML")};
    EXPECT_FALSE(host.HasFile("WEB\\NEW-5.HTML"));
    std::string names;
    for (const std::string& page : pages) {
      for (std::size_t at = page.find("<td class=\"name\">"); at != std::string::npos;
           at = page.find("<td class=\"name\">", at + 1)) {
        names += page.substr(at + 17, page.find('<', at + 17) - at - 17) + " ";
      }
    }
    EXPECT_EQ(names, "T1.ZIP T2.ZIP LOOSE.ZIP A1.ZIP A2.ZIP A4.ZIP A5.ZIP ");
    EXPECT_EQ(Count(pages[0],
                    "<tr class=\"file new\"><td class=\"area\"><a href=\"area-3.html\">"
                    "<span class=\"number\">3</span> Tools</a></td><td class=\"name\">"
                    "T1.ZIP</td>"),
              1);
    EXPECT_EQ(Count(pages[2], "<a href=\"area-2-2.html\"><span class=\"number\">2</span> Arcade"),
              1);
    EXPECT_EQ(Count(pages[3], "<a href=\"area-2-3.html\">"), 1);
    EXPECT_EQ(Count(pages[0], "rel=\"prev\""), 0);
    EXPECT_EQ(Count(pages[0], "<a rel=\"next\" href=\"new-2.html\">"), 1);
    EXPECT_EQ(Count(pages[3], "<a rel=\"prev\" href=\"new-3.html\">"), 1);
    EXPECT_EQ(Count(pages[3], "rel=\"next\""), 0);
    EXPECT_EQ(Count(pages[3], "<p class=\"totals\">7 new files</p>"), 1);
    EXPECT_EQ(Count(Page("INDEX.HTML"), "<a href=\"new.html\">"), 1);
  }
}

// In memory, and in runs of one file each on scratch files, merged in twos.
INSTANTIATE_TEST_SUITE_P(Bounds, NewPagesTest,
                         ::testing::Values(WebSiteBounds{}, WebSiteBounds{kSitePageBytes, 1, 2}));

TEST_F(WebSiteTest, WithoutNewFilesTheNewPageSaysSo) {
  cutoff = {2000, 1, 1};
  ListIntoSite();
  EXPECT_EQ(Count(Page("NEW.HTML"), "<p class=\"empty\">No new files.</p>"), 1);
  EXPECT_FALSE(host.HasFile("WEB\\NEW-2.HTML"));
}

// The feed: the first HTMLFEED new files in the order of new.html, each
// dated by the stamp that made it new in the host's zone, names with their
// control bytes as glyphs, links under HTMLURL in its letter case.
TEST_F(WebSiteTest, TheFeedHoldsTheFirstNewFilesInTheZoneOfTheHost) {
  settings.HtmlFeedEntries = 2;
  settings.HtmlSiteUrl = "https://Files.Example/Site";
  host.OffsetMinutes = -570;
  mkbbs::AreaPlan& tools = bbs.Areas[2];
  tools.Files[0].Name = "T\x01.ZIP";
  tools.Files[0].FileDate = {1996, 11, 15};
  tools.Files[0].OtherDate = {1997, 1, 5, 13, 4, 6};
  tools.Files[0].Description = "Line \x0E <one>\nLine two";  // the listing shows a space
  ListIntoSite();
  const std::string feed = Page("NEW.ATOM");
  EXPECT_EQ(Count(feed, "<entry>"), 2);
  EXPECT_EQ(Count(feed, "<updated>1997-01-05T13:04:06-09:30</updated>"), 2);  // the feed's too
  EXPECT_LT(feed.find("<title>T\xE2\x98\xBA.ZIP</title>"), feed.find("<title>LOOSE.ZIP</title>"));
  EXPECT_EQ(Count(feed, "<title>A1.ZIP</title>"), 0);
  EXPECT_EQ(Count(feed, "<summary>Line  &lt;one&gt;\nLine two</summary>"), 1);
  EXPECT_EQ(Count(feed,
                  "<link rel=\"alternate\" type=\"text/html\" "
                  "href=\"https://Files.Example/Site/area-3.html\"/>"),
            1);
  EXPECT_EQ(Count(feed, "href=\"https://Files.Example/Site/new.atom\"/>"), 1);
  EXPECT_EQ(Count(feed, "<category term=\"3\" label=\"Tools\"/>"), 1);
  EXPECT_EQ(Count(Page("INDEX.HTML"), "type=\"application/atom+xml\" href=\"new.atom\""), 1);
}

TEST_F(WebSiteTest, WithHtmlLinkAFeedEntryLinksTheFileAndItsPage) {
  settings.HtmlLinkPattern = "https://Get.Example/{number}/{name}";
  ListIntoSite();
  const std::string feed = Page("NEW.ATOM");
  EXPECT_EQ(Count(feed,
                  "<link rel=\"alternate\" href=\"https://Get.Example/1/LOOSE.ZIP\"/>\n"
                  "<link rel=\"related\" type=\"text/html\" href=\"area-1.html\"/>"),
            1);
  EXPECT_EQ(Count(feed, "href=\"new.html\""), 1);
}

// An entry's id is the same from run to run and from release to release,
// and changes with each of the board, the area, the name and the stamp.
TEST(FeedEntryIdTest, IsStableAndNamesItsFile) {
  const auto id = [](std::string_view board, std::uint16_t area, std::string_view name,
                     std::uint32_t stamp) {
    std::string out;
    AppendEntryId(board, area, name, stamp, out);
    return out;
  };
  EXPECT_EQ(id("The Board", 3, "FILE.ZIP", 0x2D6A6000), id("The Board", 3, "FILE.ZIP", 0x2D6A6000));
  EXPECT_EQ(id("The Board", 3, "FILE.ZIP", 0x2D6A6000),
            "urn:uuid:d37862b9-b42f-57af-8dc7-b9dcdb7390ad");
  const std::string first = id("The Board", 3, "FILE.ZIP", 0x2D6A6000);
  for (const std::string& other :
       {id("The Board.", 3, "FILE.ZIP", 0x2D6A6000), id("The Board", 4, "FILE.ZIP", 0x2D6A6000),
        id("The Board", 3, "FILE.ARJ", 0x2D6A6000), id("The Board", 3, "FILE.ZIP", 0x2D6A6001),
        id("The Board3", 0, "FILE.ZIP", 0x2D6A6000)}) {
    EXPECT_NE(other, first);
  }
}

// The search's parts: a name under each pair of its characters, a word
// under its first two, each file once a text; a description cannot end
// the script it stands in.
TEST_F(WebSiteTest, TheSearchIndexIsSplitByTheFirstCharacters) {
  bbs.Areas[2].Files[0].Description = "Modem mode </script><b>x</b>\nmodem, modem";
  settings.HtmlSearch = true;
  ListIntoSite();
  const std::string words = Page("S-W-MO.JS");
  EXPECT_EQ(words.rfind("parvelSearch.part(\"w-mo\",[\n[6,", 0), 0u) << words;
  for (const char* word : {"[6,\"Modem\"]", "[6,\"mode\"]", "[6,\"modem\"]"}) {
    EXPECT_EQ(Count(words, word), 1) << word;
  }
  EXPECT_EQ(Count(words, "["), 4);
  EXPECT_EQ(words.substr(words.size() - 4), "]);\n");
  EXPECT_EQ(Count(Page("S-N-T1.JS"), "[6,\"T1.ZIP\"]"), 1);
  EXPECT_EQ(Count(Page("S-N-1_.JS"), "[6,\"T1.ZIP\"]"), 1);
  EXPECT_EQ(Count(Page("S-N-_Z.JS"), "\"T1.ZIP\""), 1);
  EXPECT_EQ(Count(Page("S-R-0.JS"),
                  "[\"T1.ZIP\",\"Tools\",\"area-3.html\",\"Modem mode \\u003c/script\\u003e"),
            1);
  EXPECT_EQ(Count(Page("S-R-0.JS"), "</"), 0);
  EXPECT_EQ(Count(Page("INDEX.HTML"), "<script src=\"search.js\" defer></script>"), 1);
  EXPECT_TRUE(host.HasFile("WEB\\SEARCH.JS"));
}

TEST_F(WebSiteTest, WithoutHtmlSearchThereIsNoSearch) {
  ListIntoSite();
  EXPECT_FALSE(host.HasFile("WEB\\SEARCH.JS"));
  EXPECT_FALSE(host.HasFile("WEB\\S-R-0.JS"));
  EXPECT_EQ(Count(Page("INDEX.HTML"), "<script"), 0);
}

TEST_F(WebSiteTest, NamesLinkToTheAddressOfHtmlLink) {
  settings.HtmlLinkPattern = "https://Files.Example/{number}/{area}/{name}";
  ListIntoSite();
  EXPECT_NE(Page("AREA-2.HTML")
                .find("<td class=\"name\"><a href=\"https://Files.Example/2/Arcade/A1.ZIP\">"
                      "A1.ZIP</a></td>"),
            std::string::npos);
}

// The site replaces a directory whole: it is refused over what is no site
// of the run's, or what holds what the run reads or writes.
TEST_F(WebSiteTest, TheSiteIsRefusedOverWhatIsNotItsOwn) {
  const struct {
    std::string Site;
    std::string Refusal;  // empty: not refused
  } cases[] = {
      {"WEB", ""},        // not there
      {"EMPTY", ""},      // an empty directory
      {"MARKED", ""},     // a site of an earlier run
      {".", "Cannot write . over the current directory"},
      {"C:\\RA", "Cannot write C:\\RA over C:\\RA\\CONFIG.RA"},
      {"C:\\", "Cannot write C:\\ over C:\\RA\\CONFIG.RA"},
      {"FILES", "Cannot write FILES over FILES\\"},
      {"FILES\\TXT", "Cannot write FILES\\TXT over FILES\\TXT\\FDB1.TXT"},
      {"LISTS", "Cannot write LISTS over LISTS\\ALL.LST"},
      {"SERVED", "Cannot write SERVED over a directory that is no web site"},
      {"NOTES.TXT", "Cannot write NOTES.TXT over a file"},
  };
  host.AddFile("C:\\RA\\CONFIG.RA", "config");
  host.AddDirectory("EMPTY");
  host.AddDirectory("FILES");
  host.AddDirectory("FILES\\TXT");
  host.AddDirectory("LISTS");
  host.AddFile("MARKED\\.PARVEL-SITE", "");
  host.AddFile("MARKED\\INDEX.HTML", "earlier");
  host.AddFile("SERVED\\INDEX.HTML", "a web server's");
  host.AddFile("NOTES.TXT", "notes");
  settings.AllFilesPath = "LISTS\\ALL.LST";
  BbsData read;
  read.FileBaseDir = "FILES\\";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Site);
    settings.HtmlDirPath = c.Site;
    OutputSet outputs = PlanOutputs(settings);
    const testing::EarlyEnd end = testing::EarlyEndOf([&] {
      RefuseDestructiveOutputs(host, {"C:\\RA\\CONFIG.RA"}, false, outputs,
                               {"FILES\\", "FILES\\HDR\\FDB1.HDR", "FILES\\TXT\\FDB1.TXT"});
    });
    EXPECT_EQ(end.Message, c.Refusal);
    EXPECT_EQ(end.Code, c.Refusal.empty() ? -1 : 1);
    if (!c.Refusal.empty()) {
      EXPECT_NE(end.Diagnostic.find("; nothing was written"), std::string::npos) << end.Diagnostic;
    }
  }
}

}  // namespace
}  // namespace parvel
