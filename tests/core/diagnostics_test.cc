#include "core/diagnostics.h"

#include <gtest/gtest.h>

#include "host/dos_error.h"
#include "support/fake_host.h"

namespace parvel {
namespace {

// A failure's words name the host path only where it says more than the
// path text, and a reason that the host does not give reads "failed".
TEST(FailureNotice, NamesTheHostPathWhereItSaysMore) {
  const struct {
    HostFailure Failure;
    std::string Text;
  } cases[] = {
      {{"/srv/bbs/CONFIG.RA", "Permission denied"},
       "CONFIG.RA: cannot be opened (/srv/bbs/CONFIG.RA): Permission denied"},
      {{"CONFIG.RA", "Permission denied"}, "CONFIG.RA: cannot be opened: Permission denied"},
      {{"", "Permission denied"}, "CONFIG.RA: cannot be opened: Permission denied"},
      {{"/srv/bbs/CONFIG.RA", ""}, "CONFIG.RA: cannot be opened (/srv/bbs/CONFIG.RA): failed"},
  };
  for (const auto& c : cases) {
    testing::FakeHost host;
    host.Failure = c.Failure;
    EXPECT_EQ(NoticeText(FailureNotice(host, "CONFIG.RA", "cannot be opened")), c.Text);
  }
}

// Only a file that is there but cannot be read is worth a warning.
TEST(WarnUnreadable, WarnsOfAFileThatIsThereOnly) {
  for (int error : {dos::kFileNotFound, dos::kPathNotFound, dos::kAccessDenied}) {
    testing::FakeHost host;
    host.Failure = {"/x/FDB1.HDR", "Permission denied"};
    WarnUnreadable(host, error, "FDB1.HDR", "the area is passed over");
    const std::vector<std::string> expected =
        error == dos::kAccessDenied
            ? std::vector<std::string>{"warning: FDB1.HDR: cannot be read (/x/FDB1.HDR): "
                                       "Permission denied; the area is passed over"}
            : std::vector<std::string>{};
    EXPECT_EQ(host.Diagnostics, expected) << error;
  }
}

}  // namespace
}  // namespace parvel
