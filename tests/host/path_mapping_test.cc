#include "host/path_mapping.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>

#include <cstdio>
#include <map>

#include "host/ascii_case.h"
#include "support/temp_dir.h"

namespace parvel {
namespace {

using testing::TempDir;

EnvironmentReader Drives(std::map<std::string, std::string> values) {
  return [values](std::string_view name) {
    auto found = values.find(std::string(name));
    return found == values.end() ? std::string() : found->second;
  };
}

TEST(TranslateDosPath, MapsDrivesAndSeparators) {
  EnvironmentReader environment =
      Drives({{"PARVEL_DRIVE_C", "/srv/c"}, {"PARVEL_DRIVE_D", "/srv/d/"}, {"PARVEL_DRIVE_E", ""}});
  struct Case {
    std::string Dos;
    std::string Host;  // empty: path not found
  };
  const Case cases[] = {
      {"C:\\RA", "/srv/c/RA"},
      {"C:RA", "/srv/c/RA"},
      {"c:\\ra\\", "/srv/c/ra/"},
      {"C:", "/srv/c"},
      {"C:\\", "/srv/c/"},
      {"D:\\FILES\\HDR\\FDB1.HDR", "/srv/d/FILES/HDR/FDB1.HDR"},
      {".\\CONFIG.RA", "./CONFIG.RA"},
      {"/srv/bbs/ra/", "/srv/bbs/ra/"},
      {"RA\\sub/mixed\\", "RA/sub/mixed/"},
      {"1:\\X", "1:/X"},
      {std::string("A.TXT\0B", 7), "A.TXT"},
      {"E:\\RA", ""},
      {"Z:\\RA", ""},
      {"z:", ""},
  };
  for (const Case& c : cases) {
    MappedPath mapped = TranslateDosPath(c.Dos, environment);
    if (c.Host.empty()) {
      EXPECT_EQ(mapped.Error, 3) << c.Dos;
    } else {
      EXPECT_EQ(mapped.Error, 0) << c.Dos;
      EXPECT_EQ(mapped.Path, c.Host) << c.Dos;
    }
  }
}

TEST(EqualIgnoringAsciiCase, FoldsOnlyAsciiLetters) {
  EXPECT_TRUE(EqualIgnoringAsciiCase("FDB1.HDR", "fdb1.hdr"));
  EXPECT_FALSE(EqualIgnoringAsciiCase("FDB1.HDR", "fdb1.hd"));
  EXPECT_FALSE(EqualIgnoringAsciiCase("\x80", "\xA0"));  // no code page folding
  EXPECT_FALSE(EqualIgnoringAsciiCase("@", "`"));
}

class PathMapperTest : public ::testing::Test {
 protected:
  PathMapperTest() : mapper(Drives({{"PARVEL_DRIVE_C", dir.path()}})) {}
  std::string Map(std::string_view dos) {
    MappedPath mapped = mapper.Map(dos);
    EXPECT_EQ(mapped.Error, 0) << dos;
    return mapped.Path;
  }
  TempDir dir;
  PathMapper mapper;
};

TEST_F(PathMapperTest, FindsEachComponentInAnyCase) {
  dir.MakeDirectory("ra");
  dir.MakeDirectory("ra/Files");
  dir.MakeDirectory("ra/Files/hdr");
  dir.Write("ra/Files/hdr/fdb1.hdr", "x");
  EXPECT_EQ(Map("C:\\RA\\FILES\\HDR\\FDB1.HDR"), dir / "ra/Files/hdr/fdb1.hdr");
  EXPECT_EQ(Map("C:\\ra\\files\\HDR\\"), dir / "ra/Files/hdr/");
  // Nothing below a missing component is searched; the rest stays as written.
  EXPECT_EQ(Map("C:\\RA\\NOPE\\FDB1.HDR"), dir / "ra/NOPE/FDB1.HDR");
}

TEST_F(PathMapperTest, PrefersTheExactNameThenTheFirstInByteOrder) {
  dir.Write("foo", "");
  dir.Write("fOO", "");
  dir.Write("Foo", "");
  EXPECT_EQ(Map("C:\\foo"), dir / "foo");
  EXPECT_EQ(Map("C:\\FOO"), dir / "Foo");
}

TEST_F(PathMapperTest, ANewNameKeepsItsCaseUnlessAnEntryMatches) {
  dir.MakeDirectory("out");
  dir.Write("out/allfiles.lst", "old");
  EXPECT_EQ(Map("C:\\OUT\\ALLFILES.LST"), dir / "out/allfiles.lst");
  EXPECT_EQ(Map("C:\\OUT\\NewFiles.Lst"), dir / "out/NewFiles.Lst");
}

TEST_F(PathMapperTest, SeesEntriesMadeAfterAnEarlierLookup) {
  EXPECT_EQ(Map("C:\\LATE.TXT"), dir / "LATE.TXT");
  dir.Write("late.txt", "");
  EXPECT_EQ(Map("C:\\LATE.TXT"), dir / "late.txt");
}

// A file base copied from DOS in lower case, just now: its directory is
// read once, not once for each name, although a directory changed within
// the last moment is not trusted to stay as read.
TEST_F(PathMapperTest, ADirectoryIsReadOnceForAllItsNames) {
  dir.MakeDirectory("hdr");
  for (int n = 1; n <= 300; ++n) dir.Write("hdr/fdb" + std::to_string(n) + ".hdr", "");
  for (int n = 1; n <= 300; ++n) {
    const std::string name = "FDB" + std::to_string(n) + ".HDR";
    ASSERT_EQ(Map("C:\\HDR\\" + name), dir / ("hdr/fdb" + std::to_string(n) + ".hdr"));
  }
  EXPECT_EQ(mapper.DirectoryReads(), 2u);  // the drive's directory and hdr
}

// A name not found is looked for again only in a directory that may have
// changed unseen since it was read: one changed within two seconds of the
// reading where its time stamps have whole seconds, within a twentieth of
// a second where they have fractions of a second.
TEST_F(PathMapperTest, AMissIsLookedUpAgainOnlyWhereTheDirectoryMayHaveChanged) {
  struct Case {
    const char* Directory;
    double SecondsAgo;  // of the directory's time stamp
    long Nanoseconds;   // of the time stamp, 0 for whole seconds
    std::size_t Reads;  // for three lookups of a missing name
  };
  const Case cases[] = {
      {"OLD", 3600, 0, 1},   {"OLDFINE", 3600, 250000000, 1}, {"NEARFINE", 1, 250000000, 1},
      {"NEAR", 1, 0, 3},     {"NOW", 0.01, 123456789, 3},
  };
  for (const Case& c : cases) {
    dir.MakeDirectory(c.Directory);
    dir.Write(std::string(c.Directory) + "/other", "");
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    timespec stamp{};
    stamp.tv_sec = now.tv_sec - static_cast<time_t>(c.SecondsAgo + 0.5);
    stamp.tv_nsec = c.Nanoseconds;
    if (c.SecondsAgo < 1) stamp = now;  // changed just now
    const timespec times[2] = {stamp, stamp};
    ASSERT_EQ(utimensat(AT_FDCWD, (dir / c.Directory).c_str(), times, 0), 0);
    const std::size_t before = mapper.DirectoryReads();
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Map("C:\\" + std::string(c.Directory) + "\\NOPE"), dir / c.Directory + "/NOPE");
    }
    EXPECT_EQ(mapper.DirectoryReads() - before, c.Reads) << c.Directory;
  }
}

// A name taken from a listing read earlier is checked: when its entry has
// gone or been renamed since, the directory is read again.
TEST_F(PathMapperTest, ANameThatChangedSinceItsDirectoryWasReadIsFoundAgain) {
  dir.MakeDirectory("hdr");
  dir.Write("hdr/fdb1.hdr", "");
  dir.Write("hdr/fdb2.hdr", "");
  EXPECT_EQ(Map("C:\\HDR\\FDB1.HDR"), dir / "hdr/fdb1.hdr");
  ASSERT_EQ(std::rename((dir / "hdr/fdb2.hdr").c_str(), (dir / "hdr/Fdb2.Hdr").c_str()), 0);
  EXPECT_EQ(Map("C:\\HDR\\FDB2.HDR"), dir / "hdr/Fdb2.Hdr");
  ASSERT_EQ(std::rename((dir / "hdr/Fdb2.Hdr").c_str(), (dir / "hdr/fDB2.hdr").c_str()), 0);
  EXPECT_EQ(Map("C:\\HDR\\FDB2.HDR"), dir / "hdr/fDB2.hdr");
  EXPECT_EQ(Map("C:\\HDR\\FDB1.HDR"), dir / "hdr/fdb1.hdr");
}

TEST_F(PathMapperTest, LongAndOddTextsDoNotFail) {
  std::string deep = "C:";
  while (deep.size() < 255) deep += "\\A";
  std::string mapped = Map(deep);
  EXPECT_EQ(mapped.rfind(dir.path(), 0), 0u);
  std::string long_name = "C:\\" + std::string(300, 'N');
  EXPECT_EQ(Map(long_name), dir / std::string(300, 'N'));
  EXPECT_EQ(Map("C:\\.\\..\\"), dir / "./../");
}

}  // namespace
}  // namespace parvel
