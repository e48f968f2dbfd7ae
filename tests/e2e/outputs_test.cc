// The outputs for today's callers, run as a sysop runs them: the lists in
// UTF-8, the web page, the JSON document and its lines, on the sample BBS, on a BBS
// whose every text is hostile and on a generated base. What the page and
// the document hold is checked by tests/e2e/outputs_check.py with an HTML5
// parser and a JSON Schema validator; without Python and its html5lib and
// jsonschema those checks are skipped (.ci/run installs them).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>

#include "core/utf8_text.h"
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
// ampersands, backslashes, control bytes and every byte from 128 to 255.
mkbbs::BbsPlan HostileBbs() {
  mkbbs::BbsPlan bbs;
  bbs.BbsName = "<script>alert('bbs')</script> & \"Friends\"\x01\x7F";
  bbs.SysopName = "Tom & Jerry's <b>Sysop</b>";
  bbs.FileBasePath = "FILES\\";
  bbs.Groups = {{"Q&A \"quoted\" <i>", 0, {}, {}}, {"Never seen </td>", 100, {}, {}}};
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
  area.Files[2].Attributes = 0x40 | 0x04 | 0x08;
  area.Files[2].Password = "X";
  area.Files[1].FileDate = {1996, 2, 29, 12, 0, 0};
  area.Files[1].OtherDate = area.Files[1].FileDate;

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

// How wide the page at `page` lays out in a window `width` pixels wide, as
// headless Chromium draws it: "<content> of <window>;" in CSS pixels, and
// the elements that reach beyond the window.
std::string LaidOutWidth(const TempDir& dir, const std::string& page, int width) {
  dir.Write("probe.html",
            "<!DOCTYPE html><html><head><title>waiting</title></head><body style=\"margin:0\">"
            "<iframe id=\"page\" src=\"" + page + "\" style=\"width:" + std::to_string(width) +
            "px;height:700px;border:0\"></iframe><script>"
            "document.getElementById('page').onload = function () {"
            "  var d = this.contentDocument.documentElement, wide = '';"
            "  this.contentDocument.querySelectorAll('body *').forEach(function (e) {"
            "    if (e.getBoundingClientRect().right > d.clientWidth) wide += ' ' + e.tagName"
            "        + '.' + e.className; });"
            "  document.title = d.scrollWidth + ' of ' + d.clientWidth + ';' + wide; };"
            "</script></body></html>");
  ProcessResult shown = RunProgram(
      "/usr/bin/chromium",
      {"--headless", "--no-sandbox", "--disable-gpu", "--allow-file-access-from-files",
       "--virtual-time-budget=5000", "--window-size=1400,900", "--dump-dom",
       "file://" + (dir / "probe.html")},
      {{"HOME", dir.path()}}, dir.path());
  const std::size_t start = shown.Output.find("<title>");
  const std::size_t end = shown.Output.find("</title>");
  if (start == std::string::npos || end == std::string::npos) return "no title: " + shown.Error;
  return shown.Output.substr(start + 7, end - start - 7);
}

// Neither a phone of 375 pixels nor a desktop has to scroll sideways, even
// for the hostile BBS's longest lines.
TEST(PageLayout, ThePageFitsAPhoneAndADesktop) {
  if (!fs::exists("/usr/bin/chromium")) GTEST_SKIP() << "no Chromium: the layout is not checked";
  TempDir dir;
  std::string error;
  ASSERT_TRUE(mkbbs::WriteBbs(HostileBbs(), dir.path(), &error)) << error;
  WriteSampleBbs(dir / "sample");
  for (const std::string& directory : {dir.path(), dir / "sample"}) {
    dir.Write(fs::relative(directory, dir.path()).string() + "/PARVEL.CFG",
              "HTMLFILES FILES.HTML\r\n");
    ASSERT_EQ(RunParvelIn(directory, {{"PARVEL_TODAY", "2026-12-22"}}).ExitCode, 0);
  }
  for (const char* page : {"FILES.HTML", "sample/FILES.HTML"}) {
    for (int width : {375, 1280}) {
      const std::string laid_out = LaidOutWidth(dir, page, width);
      const std::size_t of = laid_out.find(" of ");
      const std::size_t end = laid_out.find(';');
      ASSERT_NE(end, std::string::npos) << laid_out;
      EXPECT_EQ(laid_out.substr(0, of), laid_out.substr(of + 4, end - of - 4))
          << page << " at " << width << ":" << laid_out.substr(end + 1);
    }
  }
}

TEST(GeneratedOutputs, AGeneratedBaseListsTheSameFilesEverywhere) {
  TempDir dir;
  ProcessResult made = RunProgram(MKBBS_BINARY, {"--scale", "12", "150", dir.path(), "5"}, {},
                                  dir.path());
  ASSERT_EQ(made.ExitCode, 0) << made.Error;
  dir.Write("PARVEL.CFG",
            "CHARSET UTF-8\r\nHTMLFILES FILES.HTML\r\nJSONFILES FILES.JSON\r\nDAYSBACK 400\r\n"
            "IGNORE Bob Baker\r\nJSONLINES FILES.JSONL\r\n");
  ProcessResult run = RunParvelIn(dir.path(), {{"PARVEL_TODAY", "2026-12-22"}});
  ASSERT_EQ(run.ExitCode, 0) << run.Output << run.Error;
  CHECK_OUTPUTS(dir.path(), "--bare", "--every-new-by", "--charset", "utf8", "--all",
                "ALLFILES.LST", "--new", "NEWFILES.LST", "--json", "FILES.JSON", "--lines",
                "FILES.JSONL", "--html", "FILES.HTML");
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
