#include "host/errno_map.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace parvel {
namespace {

TEST(ErrnoMap, GivesTheDosNumbers) {
  struct Case {
    int errno_value;
    IoKind kind;
    bool directory_exists;
    int expected;
  };
  const Case cases[] = {
      {ENOENT, IoKind::kOpen, true, 2},        {ENOENT, IoKind::kOpen, false, 3},
      {ENOTDIR, IoKind::kOpen, true, 3},       {ENAMETOOLONG, IoKind::kOpen, true, 3},
      {ELOOP, IoKind::kOpen, true, 3},         {EMFILE, IoKind::kOpen, true, 4},
      {ENFILE, IoKind::kOpen, true, 4},        {EACCES, IoKind::kOpen, true, 5},
      {EPERM, IoKind::kWrite, true, 5},        {EISDIR, IoKind::kOpen, true, 5},
      {EEXIST, IoKind::kWrite, true, 5},       {EBUSY, IoKind::kOpen, true, 5},
      {ETXTBSY, IoKind::kWrite, true, 5},      {EROFS, IoKind::kWrite, true, 150},
      {ENXIO, IoKind::kOpen, true, 152},       {ENODEV, IoKind::kOpen, true, 152},
      {ENOSPC, IoKind::kWrite, true, 101},     {EDQUOT, IoKind::kWrite, true, 101},
      {EFBIG, IoKind::kWrite, true, 101},      {ENOSPC, IoKind::kRead, true, 162},
      {EFBIG, IoKind::kOpen, true, 162},       {EIO, IoKind::kRead, true, 162},
      {EINVAL, IoKind::kRead, true, 162},      {ENOMEM, IoKind::kOpen, true, 162},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DosErrorFromErrno(c.errno_value, c.kind, c.directory_exists), c.expected)
        << "errno " << c.errno_value << " kind " << static_cast<int>(c.kind);
  }
}

}  // namespace
}  // namespace parvel
