#include "core/diagnostics.h"

#include <gtest/gtest.h>

#include "core/run_end.h"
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
    EXPECT_EQ(NoticeText(FailureNotice(c.Failure, "CONFIG.RA", "cannot be opened")), c.Text);
  }
}

// A file the run may do without: not there is silent, denied is a warning,
// anything else ends the run with its error, the failure with it.
TEST(PassOverUnopened, DecidesByTheKindOfFailure) {
  const struct {
    FailureKind Kind;
    bool Warns;
    bool Ends;
  } cases[] = {
      {FailureKind::NotThere, false, false},
      {FailureKind::Denied, true, false},
      {FailureKind::Other, false, true},
  };
  for (const auto& c : cases) {
    testing::FakeHost host;
    const HostFailure failure{"/x/FDB1.HDR", "Permission denied", c.Kind};
    bool ended = false;
    try {
      PassOverUnopened(host, dos::kAccessDenied, failure, "FDB1.HDR", "the area is passed over",
                       "OpenHeader");
    } catch (const RunTimeErrorEnd& end) {
      ended = true;
      EXPECT_EQ(end.Number, dos::kAccessDenied);
      EXPECT_EQ(end.Location, "OpenHeader");
      EXPECT_EQ(end.Failure.Path, "/x/FDB1.HDR");
    }
    EXPECT_EQ(ended, c.Ends);
    const std::vector<std::string> expected =
        c.Warns ? std::vector<std::string>{"warning: FDB1.HDR: cannot be read (/x/FDB1.HDR): "
                                           "Permission denied; the area is passed over"}
                : std::vector<std::string>{};
    EXPECT_EQ(host.Diagnostics, expected);
  }
}

}  // namespace
}  // namespace parvel
