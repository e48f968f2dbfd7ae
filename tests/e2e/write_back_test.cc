// The commit's fsync has little left to wait for: the outputs' write-out to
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

// Seen through strace: the web page's body (over a megabyte) goes from its
// scratch file into the page in the system, step after step from its first
// byte on, and is never read by the program; the page's write-out is
// started step by step as it grows. The page is the one that a system
// which will not copy gets by reading and writing.
TEST(WriteBack, ThePagesBodyIsCopiedInTheSystemAndItsWriteOutStartedAsItGrows) {
  const std::string strace = FindOnPath("strace");
  if (strace.empty()) GTEST_SKIP() << "strace is not installed";
  TempDir dir;
  ProcessResult made =
      RunProgram(MKBBS_BINARY, {"--scale", "20", "500", dir.path()}, {}, dir.path());
  ASSERT_EQ(made.ExitCode, 0) << made.Error;
  dir.Write("PARVEL.CFG", "HTMLFILES FILES.HTM\r\n");
  const std::string trace = dir / "trace";
  const auto run = [&](const std::vector<std::string>& faults) {
    std::vector<std::string> arguments = {
        "-f", "-qq", "-o", trace, "-e", "trace=copy_file_range,pread64,sync_file_range,fsync"};
    arguments.insert(arguments.end(), faults.begin(), faults.end());
    arguments.push_back(PARVEL_BINARY);
    return RunProgram(strace, arguments, {{"LC_ALL", "C"}, {"PARVEL_TODAY", "2026-12-22"}},
                      dir.path());
  };
  ProcessResult copied = run({});
  if (copied.ExitCode != 0) GTEST_SKIP() << "strace cannot trace here: " << copied.Error;
  const std::string page = dir.Read("FILES.HTM");
  std::istringstream lines(dir.Read("trace"));
  ASSERT_EQ(run({"-e", "inject=copy_file_range:error=EXDEV"}).ExitCode, 0);
  EXPECT_EQ(page, dir.Read("FILES.HTM"));
  EXPECT_EQ(page.substr(page.size() - 9), "</html>\r\n");

  const std::regex copy(R"(copy_file_range\((\d+), \[(\d+)\], (\d+), NULL, \d+, 0\) = (-?\d+))");
  const std::regex read(R"(pread64\((\d+), .*\) = (-?\d+))");
  const std::regex start(R"(sync_file_range\((\d+), (\d+), (\d+), SYNC_FILE_RANGE_WRITE\))");
  const std::regex fsync(R"(fsync\((\d+)\))");
  int scratch_fd = -1, page_fd = -1;
  unsigned long long body = 0;     // the bytes copied
  unsigned long long started = 0;  // the end of the page's write-out started
  int steps = 0, starts = 0;
  bool synced = false;
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, copy)) {
      if (scratch_fd < 0) {
        scratch_fd = std::stoi(match[1]);
        page_fd = std::stoi(match[3]);
      }
      EXPECT_EQ(std::stoull(match[2]), body) << line;
      body += std::stoull(match[4]);
      ++steps;
    } else if (std::regex_search(line, match, read) && std::stoi(match[1]) == scratch_fd) {
      EXPECT_EQ(match[2], "0") << "the scratch file is read: " << line;
    } else if (std::regex_search(line, match, start) && std::stoi(match[1]) == page_fd) {
      EXPECT_FALSE(synced) << line;
      EXPECT_EQ(std::stoull(match[2]), started) << line;
      EXPECT_LT(std::stoull(match[3]), 2u * 1024 * 1024) << line;
      started = std::stoull(match[2]) + std::stoull(match[3]);
      ++starts;
    } else if (std::regex_search(line, match, fsync) && std::stoi(match[1]) == page_fd) {
      synced = true;
    }
  }
  EXPECT_GT(body, 3u * 1024 * 1024);
  EXPECT_GE(steps, 4);
  EXPECT_GE(starts, 3);
  EXPECT_GT(started + 2 * 1024 * 1024, page.size());
  EXPECT_TRUE(synced);
}
#endif

}  // namespace
}  // namespace parvel::testing
