/*
 * Checks DosErrorFromErrno against a table, since the DOS number can depend on the errno value,
 * the kind of operation and whether the directory exists.
 */
#include "host/errno_map.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace parvel {
namespace {

TEST(ErrnoMap, GivesTheDosNumbers) {
  struct Case {
    int ErrnoValue;
    IoKind Kind;
    // Tells the two ENOENT rows apart: 2 when the directory is there, 3 when it is not. Every
    // other row passes true.
    bool DirectoryExists;
    int Expected;
  };
  // The kind matters too: ENOSPC gives 101 on a Write but 162 on a Read, and EFBIG 101 on a Write
  // but 162 on an Open.
  const Case cases[] = {
      {ENOENT, IoKind::Open, true, 2},        {ENOENT, IoKind::Open, false, 3},
      {ENOTDIR, IoKind::Open, true, 3},       {ENAMETOOLONG, IoKind::Open, true, 3},
      {ELOOP, IoKind::Open, true, 3},         {EMFILE, IoKind::Open, true, 4},
      {ENFILE, IoKind::Open, true, 4},        {EACCES, IoKind::Open, true, 5},
      {EPERM, IoKind::Write, true, 5},        {EISDIR, IoKind::Open, true, 5},
      {EEXIST, IoKind::Write, true, 5},       {EBUSY, IoKind::Open, true, 5},
      {ETXTBSY, IoKind::Write, true, 5},      {EROFS, IoKind::Write, true, 150},
      {ENXIO, IoKind::Open, true, 152},       {ENODEV, IoKind::Open, true, 152},
      {ENOSPC, IoKind::Write, true, 101},     {EDQUOT, IoKind::Write, true, 101},
      {EFBIG, IoKind::Write, true, 101},      {ENOSPC, IoKind::Read, true, 162},
      {EFBIG, IoKind::Open, true, 162},       {EIO, IoKind::Read, true, 162},
      {EINVAL, IoKind::Read, true, 162},      {ENOMEM, IoKind::Open, true, 162},
  };
  for (const Case& c : cases) {
    // A mismatch does not end the loop, so the message names the row that failed.
    EXPECT_EQ(DosErrorFromErrno(c.ErrnoValue, c.Kind, c.DirectoryExists), c.Expected)
        << "errno " << c.ErrnoValue << " kind " << static_cast<int>(c.Kind);
  }
}

}  // namespace
}  // namespace parvel
