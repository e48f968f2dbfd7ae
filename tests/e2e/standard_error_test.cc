// What standard error carries when BBS data and arguments hold control
// bytes: every one of them escaped, in every kind of line it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace parvel::testing {
namespace {

namespace fs = std::filesystem;

// A file base whose name would set a terminal's title, then a UTF-8 letter,
// a C1 CSI in UTF-8 and DEL.
constexpr char kHostileName[] = "FILES\x1b]0;x\x07\xc3\xa9\xc2\x9b\x7f";
constexpr char kEscapedInUtf8[] = "FILES\\033]0;x\\007\xc3\xa9\\302\\233\\177";
constexpr char kEscapedElsewhere[] = "FILES\\033]0;x\\007\\303\\251\\302\\233\\177";

// Standard error's bytes are line ends, printable ASCII and, in a UTF-8
// locale, the letter é; the text names what it should.
void ExpectVisible(const ProcessResult& run, bool utf8, const std::string& shows) {
  ASSERT_FALSE(run.Error.empty());
  EXPECT_EQ(run.Error.back(), '\n');
  EXPECT_EQ(run.Error.rfind("parvel: ", 0), 0u) << run.Error;
  for (std::size_t at = 0; at < run.Error.size(); ++at) {
    const auto byte = static_cast<unsigned char>(run.Error[at]);
    if (utf8 && run.Error.compare(at, 2, "\xc3\xa9") == 0) {
      ++at;
      continue;
    }
    EXPECT_TRUE(byte == '\n' || (byte >= 32 && byte < 127))
        << "byte " << static_cast<int>(byte) << " at " << at << " of " << run.Error;
  }
  EXPECT_NE(run.Error.find(shows), std::string::npos) << run.Error;
}

class StandardErrorTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    WriteSampleBbs(dir.path());
    std::string description = dir.Read("sample.bbs");
    const std::string plain = "filebase FILES\\";
    description.replace(description.find(plain), plain.size(),
                        std::string("filebase ") + kHostileName + "\\");
    dir.Write("hostile.bbs", description);
    ProcessResult made =
        RunProgram(MKBBS_BINARY, {dir / "hostile.bbs", dir.path()}, {}, dir.path());
    ASSERT_EQ(made.ExitCode, 0) << made.Error;
    // The listing itself runs clean; with the header directory gone, the
    // run stops and names it.
    ASSERT_EQ(Run().Error, "");
    fs::remove_all(dir / (std::string(kHostileName) + "/HDR"));
  }
  bool Utf8() const { return std::string(GetParam()) != "C"; }
  std::string Escaped() const { return Utf8() ? kEscapedInUtf8 : kEscapedElsewhere; }
  ProcessResult Run(const std::vector<std::string>& arguments = {}) {
    return RunParvelIn(dir.path(), {{"LC_ALL", GetParam()}, {"PARVEL_TODAY", "2026-12-22"}},
                       arguments);
  }

  TempDir dir;
};

TEST_P(StandardErrorTest, FatalStopAndCheckShowTheFileBaseEscaped) {
  ProcessResult run = Run();
  EXPECT_EQ(run.ExitCode, 1);
  ExpectVisible(run, Utf8(), Escaped() + "\\HDR\\");
  ProcessResult check = Run({"--check", "-q"});
  EXPECT_EQ(check.ExitCode, 1);
  EXPECT_EQ(check.Output, "");
  ExpectVisible(check, Utf8(), Escaped() + "\\HDR\\: not found");
}

TEST_P(StandardErrorTest, UsageErrorsAndDirectoryShowTheArgumentEscaped) {
  ProcessResult unexpected = Run({kHostileName});
  EXPECT_EQ(unexpected.ExitCode, 64);
  ExpectVisible(unexpected, Utf8(),
                "parvel: unexpected argument '" + Escaped() + "'\nTry 'parvel --help'.\n");
  ProcessResult unknown = Run({std::string("--\x1b[2J")});
  EXPECT_EQ(unknown.ExitCode, 64);
  ExpectVisible(unknown, Utf8(), "parvel: unknown option '--\\033[2J'");
  ProcessResult directory = Run({"-C", dir / kHostileName + "/TXT/nowhere"});
  EXPECT_EQ(directory.ExitCode, 1);
  ExpectVisible(directory, Utf8(), "/" + Escaped() + "/TXT/nowhere': ");
}

INSTANTIATE_TEST_SUITE_P(BothCodesets, StandardErrorTest, ::testing::Values("C", "C.UTF-8"));

}  // namespace
}  // namespace parvel::testing
