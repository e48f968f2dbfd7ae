// The test command's last line: tests/test_summary.cmake counts each build's
// JUnit results as ctest writes them, shows what failed, and says "not run"
// for a build that has not run in the round yet.
#include <gtest/gtest.h>

#include <string>

#include "support/process.h"
#include "support/temp_dir.h"

namespace parvel::testing {
namespace {

// A test case as ctest writes it in JUnit XML.
std::string TestCase(const std::string& name, const std::string& status, const std::string& inner,
                     const std::string& output) {
  // `name`, `inner` and `output` go in verbatim, so callers escape them for XML first, as in
  // "&quot;mmap&quot;". `inner` is a whole child element with its own indent and newline, or
  // empty.
  return "\t<testcase name=\"" + name + "\" classname=\"" + name + "\" time=\"0.1\" status=\"" +
         status + "\">\n" + inner + "\t\t<system-out>" + output + "</system-out>\n\t</testcase>\n";
}

std::string Suite(const std::string& cases) {
  // tests="3" stays the same whatever `cases` holds. The first test passes four cases and expects
  // 2 + 1 + 1, so a total taken from this attribute would fail it.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuite name=\"x\"\n\ttests=\"3\"\n\t>\n" +
         cases + "</testsuite>\n";
}

// The order of the builds in PARVEL_TEST_ROUND is the order in which the last line names them.
ProcessResult Summary(const TempDir& results, const std::string& build) {
  return RunProgram(PARVEL_CMAKE,
                    {"-P", std::string(PARVEL_SOURCE_DIR) + "/tests/test_summary.cmake"},
                    {{"PARVEL_TEST_RESULTS", results.path()},
                     {"PARVEL_TEST_BUILD", build},
                     {"PARVEL_TEST_ROUND", "release sanitize"}},
                    "/");
}

std::string LastLine(const std::string& text) {
  // Trailing newlines are skipped first. For "a\nb\n", `end` is 2 and the newline before it is at
  // 1, giving "b". With a single line rfind returns npos, whose wraparound makes the start 0 and
  // the length `end` + 1.
  const std::size_t end = text.find_last_not_of('\n');
  return text.substr(text.rfind('\n', end) + 1, end - text.rfind('\n', end));
}

TEST(TestSummary, CountsEachBuildAndShowsWhatFailed) {
  TempDir results;
  // The ";" in a passed test's output is CMake's list separator, so a script that split the text
  // there could miscount.
  results.Write("release.xml",
                Suite(TestCase("Calls/Fault/&quot;mmap&quot;", "run", "", "ok; fine\n") +
                      TestCase("Lists.Broken", "fail", "\t\t<failure message=\"\"/>\n",
                               "expected &lt;a&gt; &amp;lt;b&amp;gt;\n") +
                      TestCase("Calls/Fault/&quot;flock&quot;", "notrun",
                               "\t\t<skipped message=\"SKIP_REGULAR_EXPRESSION_MATCHED\"/>\n", "") +
                      TestCase("Other.Fine", "run", "", "")));
  // Of an earlier round: the release run makes it stale.
  results.Write("sanitize.xml", Suite(TestCase("Old.One", "run", "", "")));

  const ProcessResult release = Summary(results, "release");
  EXPECT_EQ(release.ExitCode, 0) << release.Error;
  EXPECT_EQ(LastLine(release.Error),
            "tests: release 2 passed, 1 failed, 1 skipped; sanitize not run");
  // Entities are decoded exactly once: "&amp;lt;" must become "&lt;" and not "<", which replacing
  // "&amp;" before the others would give.
  EXPECT_NE(release.Error.find("FAILED: Lists.Broken\nexpected <a> &lt;b&gt;\n"), std::string::npos)
      << release.Error;
  EXPECT_NE(release.Error.find("skipped: Calls/Fault/\"flock\"\n"), std::string::npos);
  EXPECT_EQ(release.Error.find("mmap"), std::string::npos) << "a passed test shown";
  EXPECT_FALSE(PathExists(results / "sanitize.xml"));

  // Written only now, since the release run has just deleted the file of this name.
  results.Write("sanitize.xml", Suite(TestCase("Lists.Broken", "run", "", "") +
                                      TestCase("Other.Fine", "run", "", "")));
  const ProcessResult sanitize = Summary(results, "sanitize");
  EXPECT_EQ(LastLine(sanitize.Error),
            "tests: release 2 passed, 1 failed, 1 skipped; sanitize 2 passed, 0 failed");
  // The release failure is still counted in the last line, but its details belong to the release
  // run alone.
  EXPECT_EQ(sanitize.Error.find("FAILED"), std::string::npos) << "the other build's failures shown";
  EXPECT_TRUE(PathExists(results / "release.xml"));
}

TEST(TestSummary, SaysNotRunForABuildWithoutResults) {
  TempDir results;
  results.Write("sanitize.xml", Suite(TestCase("A.B", "run", "", "")));
  // A count of 0 failed is printed, while a count of 0 skipped is left out.
  EXPECT_EQ(LastLine(Summary(results, "sanitize").Error),
            "tests: release not run; sanitize 1 passed, 0 failed");
  // "debug" is not among the builds of the round, which must fail rather than print a summary.
  EXPECT_NE(Summary(results, "debug").ExitCode, 0);
}

}  // namespace
}  // namespace parvel::testing
