// The commit's fsync has little left to wait for: the outputs' write-out to
// the disk is started while they are written.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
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

// Seen through strace: the web page (over a megabyte) is written once,
// never copied from a scratch file: its write-out is started step by step
// as it grows, from its first byte on, before its fsync, and its table of
// contents goes into the room kept for it near its start.
TEST(WriteBack, ThePageIsWrittenOnceAndItsWriteOutStartedAsItGrows) {
  const std::string strace = FindOnPath("strace");
  if (strace.empty()) GTEST_SKIP() << "strace is not installed";
  TempDir dir;
  ProcessResult made =
      RunProgram(MKBBS_BINARY, {"--scale", "20", "500", dir.path()}, {}, dir.path());
  ASSERT_EQ(made.ExitCode, 0) << made.Error;
  dir.Write("PARVEL.CFG", "HTMLFILES FILES.HTM\r\n");
  const std::string trace = dir / "trace";
  ProcessResult run =
      RunProgram(strace,
                 {"-f", "-qq", "-o", trace, "-e",
                  "trace=copy_file_range,pwrite64,sync_file_range,fsync", PARVEL_BINARY},
                 {{"LC_ALL", "C"}, {"PARVEL_TODAY", "2026-12-22"}}, dir.path());
  if (run.ExitCode != 0) GTEST_SKIP() << "strace cannot trace here: " << run.Error;
  const std::string page = dir.Read("FILES.HTM");
  ASSERT_GT(page.size(), 3u * 1024 * 1024);
  EXPECT_EQ(page.substr(page.size() - 9), "</html>\r\n");
  std::istringstream lines(dir.Read("trace"));
  const std::regex rewrite(R"(pwrite64\((\d+), .*, (\d+), (\d+)\) = (\d+))");
  const std::regex start(R"(sync_file_range\((\d+), (\d+), (\d+), SYNC_FILE_RANGE_WRITE\))");
  const std::regex fsync(R"(fsync\((\d+)\))");
  std::map<int, unsigned long long> started;  // by descriptor: the end of the write-out started
  std::map<int, int> starts;
  std::set<int> synced;
  int rewrites = 0, page_fd = -1;
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    EXPECT_EQ(line.find("copy_file_range("), std::string::npos) << line;
    if (std::regex_search(line, match, start)) {
      const int fd = std::stoi(match[1]);
      EXPECT_EQ(synced.count(fd), 0u) << line;
      EXPECT_EQ(std::stoull(match[2]), started[fd]) << line;
      EXPECT_LT(std::stoull(match[3]), 2u * 1024 * 1024) << line;
      started[fd] = std::stoull(match[2]) + std::stoull(match[3]);
      ++starts[fd];
    } else if (std::regex_search(line, match, fsync)) {
      synced.insert(std::stoi(match[1]));
    } else if (std::regex_search(line, match, rewrite)) {
      // The table of contents, put in its room after the sections.
      page_fd = std::stoi(match[1]);
      EXPECT_LT(std::stoull(match[3]), 64u * 1024) << line;
      EXPECT_EQ(match[2], match[4]) << line;
      ++rewrites;
    }
  }
  EXPECT_GE(rewrites, 1);
  ASSERT_GE(page_fd, 0);
  EXPECT_GE(starts[page_fd], 3);
  EXPECT_GT(started[page_fd] + 2 * 1024 * 1024, page.size());
  EXPECT_EQ(synced.count(page_fd), 1u);
}
#endif

}  // namespace
}  // namespace parvel::testing
