/*
 * Checks the search for a file along a list made of its name and then directories, separated by
 * semicolons. A host that notes each existence test lets the cases compare both the outcome and
 * the exact paths tried, in order. The first test calls the search directly; the second runs the
 * whole program and sees which list it builds from the RA variable.
 */
#include "bbs/file_location.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/run_sequence.h"
#include "support/fake_host.h"

namespace parvel {
namespace {

// Records every existence test, in order.
class TracingHost : public testing::FakeHost {
 public:
  // The path is noted before the fake host answers, and in the spelling it was asked with, so
  // failed tests and a cut or doubled separator show up too.
  bool OrdinaryFileExists(std::string_view dos_path) override {
    Tried.emplace_back(dos_path);
    return FakeHost::OrdinaryFileExists(dos_path);
  }
  std::vector<std::string> Tried;
};

struct SearchCase {
  const char* What;
  std::vector<std::string> Files;
  std::vector<std::string> Directories;
  // The search changes its argument: it takes this list in and leaves the path found, or what
  // remained when it gave up.
  std::string List;
  bool Found;
  std::string Result;  // the list afterwards
  std::vector<std::string> Tried;
};

TEST(FindOnSearchList, Cases) {
  // For "CONFIG.RA;.;C:\RA" the name is joined to "." and then to "C:\RA", with a backslash added
  // where the directory lacks one. In the long case the path has 83 characters: the test sees 79
  // of them, yet the result keeps all 83.
  const SearchCase cases[] = {
      {"current directory first", {"CONFIG.RA", "C:\\RA\\CONFIG.RA"}, {}, "CONFIG.RA;.;C:\\RA\\",
       true, ".\\CONFIG.RA", {".\\CONFIG.RA"}},
      {"home with backslash", {"C:\\RA\\CONFIG.RA"}, {}, "CONFIG.RA;.;C:\\RA\\", true,
       "C:\\RA\\CONFIG.RA", {".\\CONFIG.RA", "C:\\RA\\CONFIG.RA"}},
      {"home without backslash", {"C:\\RA\\CONFIG.RA"}, {}, "CONFIG.RA;.;C:\\RA", true,
       "C:\\RA\\CONFIG.RA", {".\\CONFIG.RA", "C:\\RA\\CONFIG.RA"}},
      {"several directories in order", {"D:\\B\\FILES.RA"}, {}, "FILES.RA;.;C:\\A;D:\\B\\", true,
       "D:\\B\\FILES.RA", {".\\FILES.RA", "C:\\A\\FILES.RA", "D:\\B\\FILES.RA"}},
      {"empty directory is the root", {"\\FILES.RA"}, {}, "FILES.RA;.;;", true, "\\FILES.RA",
       {".\\FILES.RA", "\\FILES.RA"}},
      {"blank remainder ends the search", {"   \\CONFIG.RA"}, {}, "CONFIG.RA;.;   ", false, "   ",
       {".\\CONFIG.RA"}},
      {"a directory named like the file is no file", {"C:\\RA\\CONFIG.RA"}, {"CONFIG.RA"},
       "CONFIG.RA;.;C:\\RA\\", true, "C:\\RA\\CONFIG.RA", {".\\CONFIG.RA", "C:\\RA\\CONFIG.RA"}},
      {"nowhere", {}, {}, "CONFIG.RA;.;C:\\RA\\", false, "", {".\\CONFIG.RA", "C:\\RA\\CONFIG.RA"}},
      {"no directory at all", {"CONFIG.RA"}, {}, "CONFIG.RA", false, "", {}},
      // "C:\" and the name make 79 characters; the test sees no more.
      {"the existence test looks at the first 79 characters",
       {"C:\\" + std::string(76, 'A')}, {}, "" + std::string(76, 'A') + "JUNK;C:\\", true,
       "C:\\" + std::string(76, 'A') + "JUNK", {"C:\\" + std::string(76, 'A')}},
      {"a name one shorter is cut inside its tail", {"C:\\" + std::string(76, 'A')}, {},
       std::string(75, 'A') + "JUNK;C:\\", false, "", {"C:\\" + std::string(75, 'A') + "J"}},
  };
  for (const SearchCase& c : cases) {
    TracingHost host;
    for (const std::string& f : c.Files) host.AddFile(f, "x");
    for (const std::string& d : c.Directories) host.AddDirectory(d);
    std::string list = c.List;
    EXPECT_EQ(FindOnSearchList(host, list), c.Found) << c.What;
    EXPECT_EQ(list, c.Result) << c.What;
    // Comparing the whole list also catches a search that goes on after a hit.
    EXPECT_EQ(host.Tried, c.Tried) << c.What;
  }
}

// The search list of the run is the literal and the value of "RA", with its
// trailing backslash.
TEST(FindOnSearchList, RunTriesTheCurrentDirectoryThenEachHomeDirectory) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {nullptr, {".\\CONFIG.RA"}},
      {"C:\\RA", {".\\CONFIG.RA", "C:\\RA\\CONFIG.RA"}},
      {"C:\\A;D:\\B", {".\\CONFIG.RA", "C:\\A\\CONFIG.RA", "D:\\B\\CONFIG.RA"}},
  };
  for (const auto& [ra, tried] : cases) {
    TracingHost host;
    // A null entry leaves RA unset, which differs from an empty value.
    if (ra) host.Environment["RA"] = ra;
    // No host here has a CONFIG.RA, so the run tries every directory before it ends with 1.
    EXPECT_EQ(RunParvel(host), 1);
    EXPECT_EQ(host.Tried, tried) << (ra ? ra : "unset");
  }
}

}  // namespace
}  // namespace parvel
