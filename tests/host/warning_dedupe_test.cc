// The program's host gives each warning text once: a board with many
// unreadable description files of one kind says so once, not once a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "host/posix_host.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace parvel {
namespace {

using testing::TempDir;

// Standard error of a host that is given `warnings` in turn. The host runs in
// a child, so that its standard error can be a file and its break handlers
// stay out of the test program.
std::string StandardErrorOf(const std::vector<std::string>& warnings) {
  TempDir dir;
  const std::string path = dir / "stderr";
  const testing::ChildEnd end = testing::RunInChild([&] {
    const int err = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int out = open("/dev/null", O_WRONLY);
    if (err < 0 || out < 0 || dup2(err, STDERR_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0) {
      return 1;
    }
    std::unique_ptr<Host> host = MakePosixHost({});
    for (const std::string& text : warnings) host->Warn(text);
    return 0;
  });
  EXPECT_EQ(end.ExitCode, 0);
  return testing::ReadFileBytes(path);
}

TEST(WarningDedupe, ATextIsWarnedOnceAndDifferentTextsInTheirOrder) {
  const struct {
    std::vector<std::string> Warnings;
    std::string Expected;
  } cases[] = {
      {{"FILES\\FDB1.TXT: cannot be read", "FILES\\FDB1.TXT: cannot be read"},
       "parvel: warning: FILES\\FDB1.TXT: cannot be read\n"},
      {{"b comes first", "a comes second"},
       "parvel: warning: b comes first\nparvel: warning: a comes second\n"},
      {{"one", "two", "one", "two", "three"},
       "parvel: warning: one\nparvel: warning: two\nparvel: warning: three\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StandardErrorOf(c.Warnings), c.Expected) << c.Warnings.size() << " warnings";
  }
}

}  // namespace
}  // namespace parvel
