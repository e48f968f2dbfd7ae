#include "host/diagnostic_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace parvel {
namespace {

std::string Drain(int fd) {
  std::string text;
  char buffer[256];
  ssize_t got = 0;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
  return text;
}

// A diagnostic starts on a row of its own only where the console left a
// row open on the very same stream (cron mail, a shared terminal).
TEST(DiagnosticStream, EndsAnOpenConsoleRowOnlyWhenBothGoToOnePlace) {
  int shared[2];
  int apart[2];
  ASSERT_EQ(pipe(shared), 0);
  ASSERT_EQ(pipe(apart), 0);
  DiagnosticStream same(shared[1], shared[1]);
  same.WriteLine("cannot find CONFIG.RA", true);
  same.WriteLine("second", false);
  DiagnosticStream separate(apart[1], shared[0]);
  separate.WriteLine("cannot find CONFIG.RA", true);
  close(shared[1]);
  close(apart[1]);
  EXPECT_EQ(Drain(shared[0]), "\nparvel: cannot find CONFIG.RA\nparvel: second\n");
  EXPECT_EQ(Drain(apart[0]), "parvel: cannot find CONFIG.RA\n");
  close(shared[0]);
  close(apart[0]);
}

}  // namespace
}  // namespace parvel
