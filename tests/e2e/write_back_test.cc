// The commit's fsync has little left to wait for: the lists' write-out to
// the disk is started while they are written.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "e2e/e2e_support.h"

namespace parvel::testing {
namespace {

#if defined(__linux__)
// Seen through strace: the write-out of the all-files list (over a
// megabyte) is started chunk after chunk, from its first byte on and without
// a gap, and all of it before the list's fsync.
TEST(WriteBack, StartsChunkAfterChunkBeforeTheFsync) {
  const std::string strace = FindOnPath("strace");
  if (strace.empty()) GTEST_SKIP() << "strace is not installed";
  TempDir dir;
  ProcessResult made = RunProgram(MKBBS_BINARY, {"--scale", "20", "500", dir.path()}, {}, dir.path());
  ASSERT_EQ(made.ExitCode, 0) << made.Error;
  const std::string trace = dir / "trace";
  ProcessResult run = RunProgram(
      strace, {"-f", "-qq", "-o", trace, "-e", "trace=sync_file_range,fsync", PARVEL_BINARY},
      {{"LC_ALL", "C"}, {"PARVEL_TODAY", "2026-12-22"}}, dir.path());
  if (run.ExitCode != 0) GTEST_SKIP() << "strace cannot trace here: " << run.Error;
  ASSERT_GT(dir.Read("ALLFILES.LST").size(), 1024u * 1024u);

  const std::regex start(R"(sync_file_range\((\d+), (\d+), (\d+), SYNC_FILE_RANGE_WRITE\))");
  const std::regex fsync(R"(fsync\((\d+)\))");
  std::istringstream lines(dir.Read("trace"));
  int list_fd = -1;
  unsigned long long next = 0;
  int chunks = 0;
  bool synced = false;
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, start)) {
      const int fd = std::stoi(match[1]);
      if (list_fd < 0) list_fd = fd;
      if (fd != list_fd) continue;
      EXPECT_FALSE(synced) << line;
      EXPECT_EQ(std::stoull(match[2]), next) << line;
      next = std::stoull(match[2]) + std::stoull(match[3]);
      ++chunks;
    } else if (std::regex_search(line, match, fsync) && std::stoi(match[1]) == list_fd) {
      synced = true;
    }
  }
  EXPECT_GE(chunks, 1);
  EXPECT_TRUE(synced);
}
#endif

}  // namespace
}  // namespace parvel::testing
