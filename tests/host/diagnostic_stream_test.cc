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
  DiagnosticStream same(shared[1], shared[1], false);
  same.WriteLine("cannot find CONFIG.RA", true);
  same.WriteLine("second", false);
  DiagnosticStream separate(apart[1], shared[0], false);
  separate.WriteLine("cannot find CONFIG.RA", true);
  close(shared[1]);
  close(apart[1]);
  EXPECT_EQ(Drain(shared[0]), "\nparvel: cannot find CONFIG.RA\nparvel: second\n");
  EXPECT_EQ(Drain(apart[0]), "parvel: cannot find CONFIG.RA\n");
  close(shared[0]);
  close(apart[0]);
}

// The text of a line is made visible in the codeset the stream was given;
// the line end of the stream itself stays.
TEST(DiagnosticStream, WritesEveryByteOfItsTextVisibly) {
  int utf8[2];
  int ascii[2];
  ASSERT_EQ(pipe(utf8), 0);
  ASSERT_EQ(pipe(ascii), 0);
  DiagnosticStream in_utf8(utf8[1], utf8[1], true);
  in_utf8.WriteLine("C:\\\x1b]0;\xc3\xa9\a\n", false);
  in_utf8.WriteFollowingLine("\x9b[2J\xc3\xa9");
  DiagnosticStream elsewhere(ascii[1], ascii[1], false);
  elsewhere.WriteLine("\xc3\xa9", false);
  close(utf8[1]);
  close(ascii[1]);
  EXPECT_EQ(Drain(utf8[0]), "parvel: C:\\\\033]0;\xc3\xa9\\007\\012\n\\233[2J\xc3\xa9\n");
  EXPECT_EQ(Drain(ascii[0]), "parvel: \\303\\251\n");
  close(utf8[0]);
  close(ascii[0]);
}

}  // namespace
}  // namespace parvel
