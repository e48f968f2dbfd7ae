#include "mkbbs/file_placer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace parvel::mkbbs {
namespace {

std::string NoEnvironment(std::string_view) { return {}; }

// A name is placed on the entry that the lister would open: itself where it
// exists, else the first entry in byte order that matches it in another
// case, else itself; a directory on the way likewise.
TEST(FilePlacer, PlacesANameOnTheEntryTheListerOpens) {
  struct Case {
    std::vector<std::string> Existing;  // files below the home
    std::string Key;
    std::string Placed;  // below the home
  };
  const Case cases[] = {
      {{}, "FILES\\HDR\\FDB1.HDR", "FILES/HDR/FDB1.HDR"},
      {{"files/hdr/fdb1.hdr"}, "FILES\\HDR\\FDB1.HDR", "files/hdr/fdb1.hdr"},
      {{"files/hdr/x"}, "FILES\\HDR\\FDB1.HDR", "files/hdr/FDB1.HDR"},
      {{"readme", "Readme", "README"}, "readme", "readme"},
      {{"readme", "Readme"}, "README", "Readme"},
      {{"readme", "ReadMe", "Readme"}, "README", "ReadMe"},
  };
  for (const Case& c : cases) {
    testing::TempDir home;
    // Names around the ones that matter, so that a lookup that does not
    // keep them in order misses.
    for (char letter = 'a'; letter <= 'z'; ++letter) {
      home.Write(std::string(1, letter) + "file", "");
      home.Write(std::string("REA") + letter, "");
    }
    for (const std::string& name : c.Existing) home.Write(name, "earlier");
    FilePlacer placer(home.path(), NoEnvironment);
    std::string target, error;
    ASSERT_TRUE(placer.Place(c.Key, &target, &error)) << c.Key << ": " << error;
    EXPECT_EQ(target, home / c.Placed) << c.Key;
    // Asked again, after the file is written, it gives the same place.
    testing::WriteFileBytes(target, "new");
    ASSERT_TRUE(placer.Place(c.Key, &target, &error)) << c.Key << ": " << error;
    EXPECT_EQ(target, home / c.Placed) << c.Key;
  }
}

TEST(FilePlacer, SaysWhatKeepsAFileFromItsPlace) {
  testing::TempDir home;
  home.Write("FILES", "a file where the directory goes");
  FilePlacer placer(home.path(), NoEnvironment);
  std::string target, error;
  EXPECT_FALSE(placer.Place("FILES\\HDR\\FDB1.HDR", &target, &error));
  EXPECT_EQ(error.rfind("cannot make directory " + home / "FILES/HDR" + ": ", 0), 0u) << error;
  EXPECT_FALSE(placer.Place("D:\\FILES\\HDR\\FDB1.HDR", &target, &error));
  EXPECT_EQ(error,
            "cannot write D:\\FILES\\HDR\\FDB1.HDR: its drive D: has no directory "
            "(set PARVEL_DRIVE_D)");
}

}  // namespace
}  // namespace parvel::mkbbs
