// The outputs for today's callers, run as a sysop runs them: the lists in
// UTF-8, the web page, the JSON document and its lines, on the sample BBS, on a BBS
// whose every text is hostile and on a generated base. What the page and
// the document hold is checked by tests/e2e/outputs_check.py with an HTML5
// parser and a JSON Schema validator; without Python and its html5lib and
// jsonschema those checks are skipped (.ci/run installs them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>

#include "core/utf8_text.h"
#include "e2e/browser_support.h"
#include "e2e/e2e_support.h"
#include "mkbbs/bbs_writer.h"

namespace parvel::testing {
namespace {

namespace fs = std::filesystem;

const std::string kSchema = std::string(PARVEL_SOURCE_DIR) + "/docs/parvel-files.schema.json";
const std::string kChecker = std::string(PARVEL_SOURCE_DIR) + "/tests/e2e/outputs_check.py";

std::string Utf8Of(const std::string& cp437) {
  std::string utf8;
  AppendUtf8OfCp437(cp437, utf8);
  return utf8;
}

// Debian's Python, which the html5lib and jsonschema packages belong to.
std::string Python() {
  for (const char* candidate : {"/usr/bin/python3", "/usr/local/bin/python3"}) {
    if (fs::exists(candidate)) return candidate;
  }
  return {};
}

// Runs the checker on the outputs in `directory`; skips the test when the
// tools are not there.
#define CHECK_OUTPUTS(directory, ...)                                                     \
  do {                                                                                    \
    const std::string python = Python();                                                  \
    if (python.empty()) GTEST_SKIP() << "no python3: the outputs are not checked";        \
    std::vector<std::string> arguments = {kChecker, "--schema", kSchema, __VA_ARGS__};     \
    ProcessResult checked = RunProgram(python, arguments, {}, directory);                 \
    if (checked.ExitCode == 77) GTEST_SKIP() << checked.Output;                           \
    EXPECT_EQ(checked.ExitCode, 0) << checked.Output << checked.Error;                    \
  } while (false)

class OutputsTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteSampleBbs(dir.path()); }
  ProcessResult Run(const std::string& directory) {
    return RunParvelIn(directory, {{"PARVEL_TODAY", "2026-12-22"}, {"RA", directory}});
  }
  void AddSettings(const std::string& lines) {
    dir.Write("PARVEL.CFG", dir.Read("PARVEL.CFG") + lines);
  }

  TempDir dir;
};

// The keywords change nothing of what a run has always written: the lists
// and standard output stay byte for byte; only the page and the document
// are added.
TEST_F(OutputsTest, WithThePageAndTheDocumentTheCp437ListsStayByteForByte) {
  ProcessResult plain = Run(dir.path());
  ASSERT_EQ(plain.ExitCode, 0) << plain.Output;
  const auto lists = Snapshot(dir.path());
  AddSettings(
      "HTMLFILES files.html\r\nJSONFILES www/files.json\r\nJSONLINES www/files.jsonl\r\n"
      "CHARSET CP437\r\n");
  fs::create_directory(dir / "WWW");
  ProcessResult added = Run(dir.path());
  ASSERT_EQ(added.ExitCode, 0) << added.Output << added.Error;
  EXPECT_EQ(added.Output, plain.Output);
  // The paths are written in lower case and taken in upper case.
  EXPECT_EQ(added.Error,
            "parvel: warning: PARVEL.CFG:9: HTMLFILES files.html is taken in upper "
            "case: the web page is written as " +
                (dir / "FILES.HTML") + "\n" +
                "parvel: warning: PARVEL.CFG:10: JSONFILES www/files.json is taken in "
                "upper case: the JSON document is written as " +
                (dir / "WWW/FILES.JSON") + "\n" +
                "parvel: warning: PARVEL.CFG:11: JSONLINES www/files.jsonl is taken in "
                "upper case: the JSON Lines file is written as " +
                (dir / "WWW/FILES.JSONL") + "\n");
  EXPECT_EQ(dir.Read("ALLFILES.LST"), lists.at("ALLFILES.LST"));
  EXPECT_EQ(dir.Read("NEWFILES.LST"), lists.at("NEWFILES.LST"));
  EXPECT_TRUE(PathExists(dir / "FILES.HTML"));
  EXPECT_TRUE(PathExists(dir / "WWW/FILES.JSON"));
  EXPECT_TRUE(PathExists(dir / "WWW/FILES.JSONL"));
  CHECK_OUTPUTS(dir.path(), "--all", "ALLFILES.LST", "--new", "NEWFILES.LST", "--json",
                "WWW/FILES.JSON", "--lines", "WWW/FILES.JSONL", "--html", "FILES.HTML");
}

// The sample's documented variant: UTF-8 settings and templates, UTF-8
// lists that are the CP437 lists character for character.
TEST_F(OutputsTest, TheUtf8VariantOfTheSampleListsTheSameCharacters) {
  ProcessResult plain = Run(dir.path());
  ASSERT_EQ(plain.ExitCode, 0) << plain.Output;
  TempDir web;
  WriteSampleBbs(web.path());
  for (const auto& entry : fs::directory_iterator(web / "web")) {
    fs::copy_file(entry.path(), web / entry.path().filename().string(),
                  fs::copy_options::overwrite_existing);
  }
  ProcessResult run = Run(web.path());
  ASSERT_EQ(run.ExitCode, 0) << run.Output << run.Error;
  EXPECT_EQ(run.Output, plain.Output);
  EXPECT_EQ(web.Read("ALLFILES.LST"), Utf8Of(dir.Read("ALLFILES.LST")));
  EXPECT_EQ(web.Read("NEWFILES.LST"), Utf8Of(dir.Read("NEWFILES.LST")));
  CHECK_OUTPUTS(web.path(), "--charset", "utf8", "--all", "ALLFILES.LST", "--new", "NEWFILES.LST",
                "--json", "FILES.JSON", "--html", "FILES.HTML", "--cp437-all",
                dir / "ALLFILES.LST", "--cp437-new", dir / "NEWFILES.LST");
}

// Every text of the BBS tries to break out of its place: markup, quotes,
// ampersands, backslashes, control bytes and every byte from 128 to 255;
// and every text is as long as its record lets it be, one word of the
// widest letter where it can, so that nothing can make the page wider.
mkbbs::BbsPlan HostileBbs() {
  const std::string wide(60, 'W');
  mkbbs::BbsPlan bbs;
  bbs.BbsName = "<script>alert('bbs')</script> & \"Friends\"\x01\x7F " + wide;
  bbs.SysopName = "Tom & Jerry's <b>Sysop</b> " + wide;
  bbs.FileBasePath = "FILES\\";
  bbs.Groups = {{"Q&A \"quoted\" <i>", 0, {}, {}},
                {"Never seen </td>", 100, {}, {}},
                {std::string(40, 'W'), 0, {}, {}}};
  std::string upper_half;
  for (int byte = 128; byte < 256; ++byte) upper_half.push_back(static_cast<char>(byte));

  mkbbs::AreaPlan& area = bbs.Areas.emplace_back();
  area.Name = "<img src=x onerror=alert(1)>";
  area.Group = 1;
  auto file = [](std::string name, std::string uploader, std::string description) {
    mkbbs::FilePlan plan;
    plan.Name = std::move(name);
    plan.Size = 4097;
    plan.FileDate = {2026, 12, 20, 23, 59, 58};
    plan.OtherDate = plan.FileDate;
    plan.TimesDownloaded = 7;
    plan.Uploader = std::move(uploader);
    plan.Description = std::move(description);
    return plan;
  };
  area.Files = {
      file("<B>&\"'.ZIP", "</td><script>x</script>",
           "</td></tr><script>alert(1)</script>\n&amp; &lt; &#0; ]]> --> <!-- \"'\n" + upper_half +
               "\nC:\\DOS\\ \\u0041 \\\""),
      file("A\x01\x7F\xFF.ZIP", "\x02\x1B[31m\x7F\x80\xFE\r\x0b",
           "\x1C\x1D\x1E\x1F\x7F tabs\tand\rreturns dropped\n\n"),
      file("ZERO.ZIP", std::string("nul\0here", 8), "a stamp that is no date"),
  };
  area.Files[2].FileDate = {1980, 0, 0};
  area.Files[2].Size = 1;
  area.Files[2].Attributes = 0x40 | 0x04 | 0x08;
  area.Files[2].Password = "X";
  area.Files[1].FileDate = {1996, 2, 29, 12, 0, 0};
  area.Files[1].OtherDate = area.Files[1].FileDate;

  mkbbs::AreaPlan& longest = bbs.Areas.emplace_back();
  longest.Name = std::string(40, 'W');
  longest.Group = 3;
  // The longest line of a description (the lists cut it there), a word
  // longer still, a run of spaces, and a CP437 picture of box characters.
  longest.Files = {file("WWWWWWWW.WWW", std::string(35, 'W'),
                        std::string(255, 'W') + "\n" + std::string(300, 'M') + "\n" +
                            std::string(120, ' ') + "spaces\n" + std::string(80, '\xDB'))};
  longest.Files[0].Size = std::numeric_limits<std::int32_t>::max();
  longest.Files[0].TimesDownloaded = 65535;
  longest.Files[0].Attributes = 0x40 | 0x04 | 0x08;
  longest.Files[0].Password = "X";
  longest.Files.push_back(longest.Files[0]);
  longest.Files[1].Name = "MMMMMMMM.MMM";
  longest.Files[1].Size = std::numeric_limits<std::int32_t>::min();
  longest.Files[1].Attributes = 0;
  longest.Files[1].Cost = 65535;
  longest.Files[1].OtherDate = {2026, 12, 21, 23, 59, 58};
  longest.Files[1].FileDate = {2025, 12, 31, 22, 22, 22};

  mkbbs::AreaPlan& hidden = bbs.Areas.emplace_back();
  hidden.Name = "Hidden";
  hidden.Group = 2;
  hidden.Files = {file("SECRET.ZIP", "", "not for this caller")};
  return bbs;
}

class HostileOutputsTest : public ::testing::TestWithParam<const char*> {
 protected:
  TempDir dir;
};

TEST_P(HostileOutputsTest, EveryTextComesOutEscapedAndReadable) {
  std::string error;
  ASSERT_TRUE(mkbbs::WriteBbs(HostileBbs(), dir.path(), &error)) << error;
  dir.Write("PARVEL.CFG", std::string("CHARSET ") + GetParam() +
                              "\r\nHTMLFILES FILES.HTML\r\nJSONFILES FILES.JSON\r\n"
                              "JSONLINES FILES.JSONL\r\n");
  ProcessResult run = RunParvelIn(dir.path(), {{"PARVEL_TODAY", "2026-12-22"}});
  ASSERT_EQ(run.ExitCode, 0) << run.Output << run.Error;
  const std::string page = dir.Read("FILES.HTML");
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<img"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;alert(&#39;bbs&#39;)&lt;/script&gt; &amp; &quot;Friends&quot;"),
            std::string::npos);
  EXPECT_EQ(page.find("Never seen"), std::string::npos);
  const std::string json = dir.Read("FILES.JSON");
  EXPECT_EQ(json.find("<"), std::string::npos);
  EXPECT_EQ(json.find("Never seen"), std::string::npos);
  const std::string lines = dir.Read("FILES.JSONL");
  EXPECT_EQ(lines.find("<"), std::string::npos);
  EXPECT_EQ(lines.find("Never seen"), std::string::npos);
  CHECK_OUTPUTS(dir.path(), "--bare", "--charset",
                std::string(GetParam()) == "UTF-8" ? "utf8" : "cp437", "--all", "ALLFILES.LST",
                "--new", "NEWFILES.LST", "--json", "FILES.JSON", "--lines", "FILES.JSONL", "--html",
                "FILES.HTML");
}

INSTANTIATE_TEST_SUITE_P(BothCharsets, HostileOutputsTest, ::testing::Values("CP437", "UTF-8"));

// Files new by their date, by their other stamp, by both and by neither,
// stamps that are no date, sizes that no file can have, a record without a
// name, descriptions of no line.
mkbbs::BbsPlan StampsBbs() {
  mkbbs::BbsPlan bbs;
  bbs.BbsName = "Stamps";
  bbs.FileBasePath = "FILES\\";
  auto file = [](std::string name, mkbbs::DosDateTime date, mkbbs::DosDateTime other) {
    mkbbs::FilePlan plan;
    plan.Name = std::move(name);
    plan.Size = 10000;
    plan.FileDate = date;
    plan.OtherDate = other;
    plan.Description = "about " + plan.Name;
    return plan;
  };
  mkbbs::AreaPlan& area = bbs.Areas.emplace_back();
  area.Name = "Stamps";
  area.Files = {
      file("DATE.ZIP", {2026, 12, 1}, {2020, 1, 1}),
      file("OTHER.ZIP", {2025, 6, 1, 10, 30}, {2026, 12, 15, 19, 2}),
      file("BOTH.ZIP", {2026, 12, 20}, {2026, 12, 21}),
      file("OLD.ZIP", {2001, 1, 1}, {2001, 1, 1}),
      file("ZERO.ZIP", {1980, 0, 0}, {1980, 0, 0}),
      file("BADOTHER.ZIP", {2024, 5, 5}, {2026, 13, 1}),
      file("", {2026, 12, 20}, {2026, 12, 20}),
      file("NEG.ZIP", {2026, 12, 21}, {2026, 12, 21}),
      file("NEGBIG.ZIP", {1999, 9, 9}, {1999, 9, 9}),
      file("EMPTY.ZIP", {2026, 12, 1}, {2026, 12, 1}),
  };
  area.Files[6].Size = 777777;
  area.Files[6].Description = "a record without a name\nand its second line";
  area.Files[7].Size = -5000;
  area.Files[8].Size = std::numeric_limits<std::int32_t>::min();
  area.Files[9].Description = "";
  mkbbs::AreaPlan& lost = bbs.Areas.emplace_back();
  lost.Name = "Lost Descriptions";
  lost.Files = {file("LOST.ZIP", {2026, 12, 10}, {2026, 12, 10})};
  lost.WriteDescriptions = false;
  return bbs;
}

// The document says which stamp made each file new and the page shows the
// one it does not show already, under the cutoff of thirty days and under
// one before every stamp; the totals of both count their files.
TEST(StampOutputs, EachOutputSaysWhyAFileIsNew) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(mkbbs::WriteBbs(StampsBbs(), dir.path(), &error)) << error;
  for (const char* days_back : {"30", "65535"}) {
    dir.Write("PARVEL.CFG",
              std::string("HTMLFILES FILES.HTML\r\nJSONFILES FILES.JSON\r\nJSONLINES L.JSONL\r\n"
                          "DAYSBACK ") +
                  days_back + "\r\n");
    ProcessResult run = RunParvelIn(dir.path(), {{"PARVEL_TODAY", "2026-12-22"}});
    ASSERT_EQ(run.ExitCode, 0) << run.Output << run.Error;
    const std::string json = dir.Read("FILES.JSON");
    const std::string page = dir.Read("FILES.HTML");
    if (std::string(days_back) == "30") {
      EXPECT_NE(
          json.find(R"("cutoff":"2026-11-22","new_rule":"date_or_other_date_on_or_after_cutoff")"),
          std::string::npos);
      EXPECT_NE(json.find(R"("other_date":"2026-12-15T19:02:00",)"), std::string::npos);
      EXPECT_NE(page.find("by its other date <time datetime=\"2026-12-15T19:02:00\">"),
                std::string::npos);
    } else {
      EXPECT_NE(json.find(R"("cutoff":null,"new_rule":"every_file")"), std::string::npos);
      EXPECT_NE(page.find("every file is new"), std::string::npos);
      EXPECT_EQ(json.find(R"("new":false)"), std::string::npos);
    }
    EXPECT_EQ(json.find("without a name"), std::string::npos);
    CHECK_OUTPUTS(dir.path(), "--all", "ALLFILES.LST", "--new", "NEWFILES.LST", "--json",
                  "FILES.JSON", "--lines", "L.JSONL", "--html", "FILES.HTML");
  }
}

// The layouts a page is checked in: each of kWidths pixels wide on a
// screen, once as printed on A4 (720 pixels between the margins), and
// once with the box "Show only the new files" ticked.
constexpr int kWidths[] = {320, 375, 414, 600, 768, 1024, 1280, 1920, 2560};
constexpr int kPrintWidth = 720;

// Measures each page of `frames` in an iframe of its width, as headless
// Chromium lays it out, and writes one line for each into the report:
// "<page> <width> <mode>: ok" or the faults found. A page must not scroll
// sideways, no element may stand beyond the window or hold more than its
// box shows (whether the rest spills or is clipped), and every element with
// text must be drawn; only the column heads of the file tables give way
// on a phone, where each value says what it is. Printed (the sheet's print
// rules made to apply to the screen, where they stand in the cascade), the
// filter must not show. The rows of all areas' file tables share their
// columns, and the description has at least 40% of a row's width.
// Filtered, exactly the new files, the areas that
// have some and their entries in the contents are drawn.
constexpr const char* kLayoutProbe = R"js(
function describe(e) {
  return e.tagName.toLowerCase() + (e.className ? '.' + String(e.className).split(' ').join('.') : '');
}
function drawn(e) { return e.getClientRects().length > 0; }
function faultsOf(frame, mode) {
  var doc = frame.contentDocument, win = frame.contentWindow, root = doc.documentElement;
  var faults = [], print = mode == 'print', filter = mode == 'filter';
  if (filter) {
    doc.getElementById('new-only').checked = true;
    var shown = {
      'main tr.file': function (e) { return e.classList.contains('new'); },
      'main section': function (e) { return e.querySelector('tr.new') != null; },
      'nav tbody tr': function (e) { return e.classList.contains('has-new'); }
    };
    Object.keys(shown).forEach(function (selector) {
      doc.querySelectorAll(selector).forEach(function (e) {
        if (drawn(e) != shown[selector](e)) {
          faults.push((drawn(e) ? 'drawn' : 'not drawn') + ' with the filter: ' + describe(e));
        }
      });
    });
  }
  if (print) {
    for (var i = 0; i < doc.styleSheets.length; ++i) {
      for (var rule of doc.styleSheets[i].cssRules) {
        if (rule.media && rule.media.mediaText == 'print') rule.media.mediaText = 'all';
      }
    }
    doc.querySelectorAll('.filter').forEach(function (e) {
      if (win.getComputedStyle(e).display != 'none') faults.push('printed: ' + describe(e));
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
    if (!filter && e.textContent.trim() != '' && !drawn(e) && !e.closest('table.files thead') &&
        !(print && e.closest('.filter'))) {
      faults.push('not drawn: ' + describe(e));
    }
  });
  // Every row of every area's table has the same columns, wherever the
  // column heads are drawn.
  var columns = null;
  doc.querySelectorAll('table.files tr').forEach(function (row) {
    if (!drawn(row) || !drawn(row.closest('table').querySelector('thead'))) return;
    var edges = Array.from(row.children, function (cell) {
      var box = cell.getBoundingClientRect();
      return Math.round(box.left) + '-' + Math.round(box.right);
    }).join(' ');
    if (columns == null) columns = edges;
    if (edges != columns) faults.push('columns ' + edges + ' after ' + columns);
    // The description has the room that the other columns leave it.
    var description = row.lastElementChild;
    if (description.getBoundingClientRect().width < 0.4 * row.getBoundingClientRect().width) {
      faults.push('a description ' + Math.round(description.getBoundingClientRect().width) +
                  ' px wide in a row of ' + Math.round(row.getBoundingClientRect().width));
    }
  });
  var seen = {};
  return faults.filter(function (f) { return seen[f] ? false : (seen[f] = true); }).slice(0, 8);
}
var pending = frames.length, lines = [];
frames.forEach(function (f, n) {
  var frame = document.createElement('iframe');
  frame.style.cssText = 'display:block;border:0;height:700px;width:' + f.width + 'px';
  frame.onload = function () {
    var faults = faultsOf(frame, f.mode);
    lines[n] = f.page + ' ' + f.width + ' ' + f.mode + ': ' +
               (faults.length ? faults.join('; ') : 'ok');
    if (--pending == 0) document.getElementById('report').textContent = lines.join('\n');
  };
  frame.src = f.page;
  document.body.appendChild(frame);
});
)js";

struct LaidOut {
  std::string Page;
  int Width = 0;
  std::string Mode;  // "screen", "print" or "filter"
  std::string Key() const { return Page + " " + std::to_string(Width) + " " + Mode; }
};

// The probe's line of each layout, by its Key(), or one entry "" with what
// Chromium said where it wrote no report.
std::map<std::string, std::string> LayOut(const TempDir& dir, const std::vector<LaidOut>& layouts) {
  std::string frames = "var frames = [";
  for (const LaidOut& layout : layouts) {
    frames += "{page: '" + layout.Page + "', width: " + std::to_string(layout.Width) + ", mode: '" +
              layout.Mode + "'},";
  }
  frames += "];";
  std::map<std::string, std::string> lines;
  for (const std::string& line : ChromiumReport(dir, frames + kLayoutProbe)) {
    const std::size_t colon = line.find(": ");
    if (line.starts_with("no report: ") || colon == std::string::npos) {
      lines[""] = line;
    } else {
      lines[line.substr(0, colon)] = line.substr(colon + 2);
    }
  }
  return lines;
}

// From a phone of 320 pixels to a screen of 2560, the sample's page and the
// page of the hostile BBS's longest texts neither scroll sideways nor hide
// or clip anything to fit; printed, they leave the filter out, and the
// filter works without a script.
// The pages of the checks in a browser: the hostile BBS's, and the
// sample's below "sample/".
constexpr const char* kPages[] = {"FILES.HTML", "sample/FILES.HTML"};
void WritePages(const TempDir& dir) {
  std::string error;
  ASSERT_TRUE(mkbbs::WriteBbs(HostileBbs(), dir.path(), &error)) << error;
  WriteSampleBbs(dir / "sample");
  for (const std::string& directory : {dir.path(), dir / "sample"}) {
    dir.Write(fs::relative(directory, dir.path()).string() + "/PARVEL.CFG",
              "HTMLFILES FILES.HTML\r\n");
    ASSERT_EQ(RunParvelIn(directory, {{"PARVEL_TODAY", "2026-12-22"}}).ExitCode, 0);
  }
}

TEST(PageLayout, ThePageFitsEveryWidthWithoutHidingAnything) {
  if (!fs::exists("/usr/bin/chromium")) GTEST_SKIP() << "no Chromium: the layout is not checked";
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(WritePages(dir));
  std::vector<LaidOut> layouts;
  for (const char* page : kPages) {
    for (int width : kWidths) layouts.push_back({page, width, "screen"});
    layouts.push_back({page, kPrintWidth, "print"});
    layouts.push_back({page, 1280, "filter"});
  }
  const std::map<std::string, std::string> lines = LayOut(dir, layouts);
  ASSERT_FALSE(lines.contains("")) << lines.at("");
  for (const LaidOut& layout : layouts) {
    ASSERT_TRUE(lines.contains(layout.Key())) << layout.Key();
    EXPECT_EQ(lines.at(layout.Key()), "ok") << layout.Key();
  }
}

// Nothing critical or serious for axe-core's rules of accessibility, on the
// sample's page and on the hostile one (the contrast of every text, names
// for the box and the tables), and no content outside a landmark.
TEST(PageTools, AxeCoreFindsNothingCriticalOrSerious) {
  if (!fs::exists("/usr/bin/chromium")) GTEST_SKIP() << "no Chromium: axe-core is not run";
  const std::string axe = NpmPackages() + "/axe-core/axe.min.js";
  if (!fs::exists(axe)) GTEST_SKIP() << "no axe-core (npm install -g axe-core): it is not run";
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(WritePages(dir));
  std::string script = "var axe = 'file://" + axe + "', pages = [";
  for (const char* page : kPages) script += std::string("'") + page + "',";
  const std::vector<std::string> lines = ChromiumReport(dir, script + "];" + kAxeProbe);
  for (const char* page : kPages) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(page) + ": done"), lines.end())
        << page << ": " << ::testing::PrintToString(lines);
  }
  for (const std::string& line : lines) {
    for (const char* fault : {": critical ", ": serious ", " region "}) {
      EXPECT_EQ(line.find(fault), std::string::npos) << line;
    }
  }
}

// No error under html-validate's recommended rules on the sample's page and
// the hostile one; only the hostile BBS's name, which the page's title
// holds, may be longer than the 70 characters that rule advises.
TEST(PageTools, HtmlValidateFindsNoError) {
  const std::string validate = NpmPackages() + "/html-validate/bin/html-validate.mjs";
  if (!fs::exists(validate)) {
    GTEST_SKIP() << "no html-validate (npm install -g html-validate): it is not run";
  }
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(WritePages(dir));
  const char* path = std::getenv("PATH");
  for (const char* page : kPages) {
    std::vector<std::string> arguments = {"node",        validate, "--preset", "recommended",
                                          "--formatter", "text",   page};
    if (std::string(page) == "FILES.HTML") arguments.push_back("--rule=long-title:off");
    ProcessResult checked = RunProgram("/usr/bin/env", arguments,
                                       {{"PATH", path ? path : "/usr/bin:/bin"}}, dir.path());
    EXPECT_EQ(checked.ExitCode, 0) << page << ":\n" << checked.Output << checked.Error;
  }
}

// The lists, the page, the document, its lines and the site of one run
// hold the same files alike: the site's area pages, several to an area,
// each file once; its new pages and feed, each new file.
TEST(GeneratedOutputs, AGeneratedBaseListsTheSameFilesEverywhere) {
  TempDir dir;
  ProcessResult made = RunProgram(MKBBS_BINARY, {"--scale", "12", "150", dir.path(), "5"}, {},
                                  dir.path());
  ASSERT_EQ(made.ExitCode, 0) << made.Error;
  dir.Write("PARVEL.CFG",
            "CHARSET UTF-8\r\nHTMLFILES FILES.HTML\r\nJSONFILES FILES.JSON\r\nDAYSBACK 400\r\n"
            "IGNORE Bob Baker\r\nJSONLINES FILES.JSONL\r\n"
            "HTMLDIR SITE\r\nHTMLPAGE 40\r\nHTMLFEED 2000\r\n");
  ProcessResult run = RunParvelIn(dir.path(), {{"PARVEL_TODAY", "2026-12-22"}, {"TZ", "UTC0"}});
  ASSERT_EQ(run.ExitCode, 0) << run.Output << run.Error;
  CHECK_OUTPUTS(dir.path(), "--bare", "--every-new-by", "--charset", "utf8", "--all",
                "ALLFILES.LST", "--new", "NEWFILES.LST", "--json", "FILES.JSON", "--lines",
                "FILES.JSONL", "--html", "FILES.HTML");
  ASSERT_TRUE(fs::exists(dir / "SITE/area-2-4.html"));
  for (const std::vector<std::string>& check :
       {std::vector<std::string>{PARVEL_SOURCE_DIR "/tests/e2e/site_check.py", "--site", "SITE",
                                 "--json", "FILES.JSON", "--page-files", "40"},
        std::vector<std::string>{PARVEL_SOURCE_DIR "/tests/e2e/feed_check.py", "--site", "SITE",
                                 "--json", "FILES.JSON", "--most", "2000", "--offset", "+00:00"}}) {
    ProcessResult checked = RunProgram(Python(), check, {}, dir.path());
    EXPECT_EQ(checked.ExitCode, 0) << check[0] << ":\n" << checked.Output << checked.Error;
  }
}

// A run that fails leaves the earlier page and document as they were, and
// no file of its own behind; a path over what the run reads or writes is
// refused before anything is written.
TEST_F(OutputsTest, AFailedRunKeepsTheEarlierPageAndDocument) {
  AddSettings("HTMLFILES FILES.HTML\r\nJSONFILES FILES.JSON\r\nJSONLINES FILES.JSONL\r\n");
  ASSERT_EQ(Run(dir.path()).ExitCode, 0);
  // A header file that ends inside a record: run-time error 100.
  dir.Write("FILES/HDR/FDB9.HDR", dir.Read("FILES/HDR/FDB9.HDR") + "partial");
  const auto before = Snapshot(dir.path());
  ProcessResult failed = Run(dir.path());
  EXPECT_EQ(failed.ExitCode, 100) << failed.Output;
  EXPECT_EQ(Snapshot(dir.path()), before);
}

TEST_F(OutputsTest, APathOverWhatTheRunReadsOrWritesIsRefused) {
  ASSERT_EQ(Run(dir.path()).ExitCode, 0);
  const std::string settings = dir.Read("PARVEL.CFG");
  struct Case {
    const char* Settings;
    const char* Message;
  };
  const Case cases[] = {
      {"HTMLFILES files.ra\r\n", "Cannot write FILES.RA over .\\FILES.RA"},
      {"JSONFILES header.txt\r\n", "Cannot write HEADER.TXT over HEADER.TXT"},
      {"JSONFILES newfiles.lst\r\n", "Cannot write NEWFILES.LST over NEWFILES.LST"},
      {"JSONLINES aheader.txt\r\n", "Cannot write AHEADER.TXT over AHEADER.TXT"},
      {"JSONFILES D.JSN\r\nJSONLINES .\\d.jsn\r\n", "Cannot write .\\D.JSN over D.JSN"},
      {"HTMLFILES out.txt\r\nJSONFILES .\\OUT.TXT\r\n", "Cannot write .\\OUT.TXT over OUT.TXT"},
      {"HTMLFILES files\\txt\\fdb1.txt\r\n",
       "Cannot write FILES\\TXT\\FDB1.TXT over FILES\\TXT\\FDB1.TXT"},
  };
  for (const Case& c : cases) {
    dir.Write("PARVEL.CFG", settings + c.Settings);
    const auto before = Snapshot(dir.path());
    ProcessResult run = Run(dir.path());
    EXPECT_EQ(run.ExitCode, 1) << c.Settings;
    EXPECT_NE(run.Output.find(c.Message), std::string::npos) << c.Settings << run.Output;
    EXPECT_EQ(Snapshot(dir.path()), before) << c.Settings;
  }
  // The check knows the keywords and names where the outputs would go.
  dir.Write("PARVEL.CFG",
            settings + "CHARSET UTF-8\r\nHTMLFILES FILES.HTML\r\nJSONLINES FILES.JSONL\r\n");
  ProcessResult check = RunParvelIn(dir.path(), {{"RA", dir.path()}}, {"--check"});
  EXPECT_EQ(check.ExitCode, 0) << check.Output;
  EXPECT_NE(check.Output.find("Web page: FILES.HTML (" + (dir / "FILES.HTML") +
                              ")\n"
                              "JSON Lines: FILES.JSONL (" +
                              (dir / "FILES.JSONL") + ")\n"),
            std::string::npos)
      << check.Output;
  EXPECT_NE(check.Output.find("Character set: UTF-8"), std::string::npos);
}

}  // namespace
}  // namespace parvel::testing
