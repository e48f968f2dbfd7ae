// What an area costs the system: each of its header and description files
// is opened once, looked at once and read at one call when a read can take
// it whole, whether its first bytes are read ahead on the host's thread or
// by the listing itself. A read that comes back short has met the file's
// end; nothing reads again to hear it.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "e2e/e2e_support.h"

namespace parvel::testing {
namespace {

#if defined(__linux__)
struct Shape {
  const char* Areas;
  const char* Files;
  const char* Why;
};

TEST(ReadCalls, EachDataFileIsOpenedLookedAtAndReadOnce) {
  const std::string strace = FindOnPath("strace");
  if (strace.empty()) GTEST_SKIP() << "strace is not installed";
  const Shape shapes[] = {
      {"4", "20", "files of a few KiB, read into the file's own room"},
      {"2", "300", "files of some 40 to 60 KiB, read ahead into windows"},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.Why);
    TempDir dir;
    ProcessResult made =
        RunProgram(MKBBS_BINARY, {"--scale", shape.Areas, shape.Files, dir.path()}, {}, dir.path());
    ASSERT_EQ(made.ExitCode, 0) << made.Error;
    const std::string trace = dir / "trace";
    ProcessResult run =
        RunProgram(strace,
                   {"-f", "-qq", "-y", "-o", trace, "-e",
                    "trace=openat,open,read,pread64,fstat,newfstatat,statx", PARVEL_BINARY},
                   {{"LC_ALL", "C"}, {"PARVEL_TODAY", "2026-12-22"}}, dir.path());
    if (run.ExitCode != 0) GTEST_SKIP() << "strace cannot trace here: " << run.Error;

    // A call's first line names the file: by its name for an open, by the
    // path strace shows for its descriptor (-y) for the others.
    const std::regex opened(R"re(open(?:at)?\([^"]*"(?:[^"]*/)?(FDB\d+\.(?:HDR|TXT))")re");
    const std::regex on_file(R"re((\w+)\(\d+<[^>]*/(FDB\d+\.(?:HDR|TXT))>)re");
    std::map<std::string, std::map<std::string, int>> calls;  // by file, by call
    std::istringstream lines(dir.Read("trace"));
    for (std::string line; std::getline(lines, line);) {
      if (line.find("resumed>") != std::string::npos) continue;
      std::smatch match;
      if (std::regex_search(line, match, opened)) {
        ++calls[match[1]]["open"];
      } else if (std::regex_search(line, match, on_file)) {
        const std::string call = match[1];
        ++calls[match[2]][call == "pread64" || call == "read" ? "read" : "look"];
      }
    }
    const int areas = std::stoi(shape.Areas);
    ASSERT_EQ(calls.size(), static_cast<std::size_t>(2 * areas));
    for (const auto& [file, counts] : calls) {
      SCOPED_TRACE(file);
      EXPECT_EQ(counts.count("open") ? counts.at("open") : 0, 1);
      EXPECT_LE(counts.count("look") ? counts.at("look") : 0, 1);
      EXPECT_EQ(counts.count("read") ? counts.at("read") : 0, 1);
    }
  }
}
#endif

}  // namespace
}  // namespace parvel::testing
