// The sysop's line on standard error for a run-time error: what was being
// done, the file and the system's reason where a file operation failed.
#include "run/run_diagnostics.h"

#include <gtest/gtest.h>

#include <string>

#include "host/dos_error.h"

namespace parvel {
namespace {

TEST(RunDiagnostics, NameTheOperationAndTheFailedFileWhereOneFailed) {
  // The host's last failure, as an earlier operation left it.
  const HostFailure stale{"/fake/FILES/FDB1.TXT", "No such file or directory"};
  const struct {
    int Number;
    std::string Location;
    HostFailure Failure;
    std::string Expected;
  } cases[] = {
      {dos::kAccessDenied,
       "CreateList",
       {"/fake/ALLFILES.LST", "Permission denied"},
       "cannot create a list: /fake/ALLFILES.LST: Permission denied "
       "(runtime error 005 at CreateList)"},
      {dos::kDiskFull,
       "WriteList",
       {"", "No space left on device"},
       "cannot write a list: No space left on device (runtime error 101 at WriteList)"},
      {dos::kShortRead,
       "LoadAreas",
       {"/fake/RA/FILES.RA", ""},
       "cannot read FILES.RA: /fake/RA/FILES.RA (runtime error 100 at LoadAreas)"},
      {dos::kDiskFull,
       "WriteArchive",
       {"/fake/ALLFILES.ZIP", "the list is too large for a ZIP archive"},
       "cannot write an archive of a list: /fake/ALLFILES.ZIP: the list is too large for a ZIP "
       "archive (runtime error 101 at WriteArchive)"},
      // PARVEL.CFG or a file of -s: the path names which.
      {162,
       "ReadSettings",
       {"/fake/members/MEMBERS.CFG", "Input/output error"},
       "cannot read the settings file: /fake/members/MEMBERS.CFG: Input/output error "
       "(runtime error 162 at ReadSettings)"},
      {dos::kShortRead,
       "ReadBbsConfig",
       {},
       "cannot read CONFIG.RA (runtime error 100 at ReadBbsConfig)"},
      // Running out of memory fails no file: the last failure is of some
      // other, earlier operation and is not named.
      {dos::kOutOfMemory, "Allocate", stale, "out of memory (runtime error 203 at Allocate)"},
      {dos::kOutOfMemory, "ReadDescription", stale,
       "cannot read a description file (runtime error 203 at ReadDescription)"},
      {dos::kOutOfMemory, "Allocate", {}, "out of memory (runtime error 203 at Allocate)"},
      // A location without words of its own still names what failed.
      {dos::kAccessDenied, "SomethingNew", stale,
       "an operation failed: /fake/FILES/FDB1.TXT: No such file or directory "
       "(runtime error 005 at SomethingNew)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunTimeErrorDiagnostic(c.Number, c.Location, c.Failure), c.Expected)
        << c.Number << " at " << c.Location;
  }
}

}  // namespace
}  // namespace parvel
