#include "mkbbs/bbs_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/records.h"
#include "support/temp_dir.h"

namespace parvel::mkbbs {
namespace {

FileHeaderRecord HeaderAt(const std::string& bytes, std::size_t index) {
  FileHeaderRecord r;
  std::copy_n(bytes.data() + index * kFileHeaderRecordSize, kFileHeaderRecordSize,
              reinterpret_cast<char*>(r.Bytes.data()));
  return r;
}

TEST(PackStamp, DateHighTimeLow) {
  // 2026-12-22 13:45:58: date (46 << 9) | (12 << 5) | 22, time (13 << 11) | (45 << 5) | 29.
  EXPECT_EQ(PackStamp({2026, 12, 22, 13, 45, 58}),
            (((46u << 9) | (12u << 5) | 22u) << 16) | ((13u << 11) | (45u << 5) | 29u));
  EXPECT_EQ(PackStamp({1980, 1, 1, 0, 0, 0}), 0x00210000u);
  EXPECT_EQ(PackStamp({2107, 12, 31, 23, 59, 58}), 0xFF9FBF7Du);
}

TEST(BuildBbsFiles, PlacesEveryFileAndConcatenatesDescriptions) {
  BbsPlan bbs;
  bbs.FileBasePath = "FILES";
  AreaPlan area;
  area.Files.resize(4);
  area.Files[0].Description = "one\nline";
  area.Files[1].Description = "";
  area.Files[2].Description = "three";
  area.Files[2].HasOffsetOverride = true;
  area.Files[2].OffsetOverride = 999;
  area.Files[3].Description = "last";
  area.Files[3].NoFinalZero = true;
  bbs.Areas.push_back(area);
  AreaPlan bare;
  bare.WriteHeader = false;
  bare.WriteDescriptions = false;
  bbs.Areas.push_back(bare);
  bbs.Groups.resize(3);

  auto files = BuildBbsFiles(bbs);
  std::vector<std::string> keys;
  for (const auto& [key, bytes] : files) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"CONFIG.RA", "FGROUPS.RA", "FILES.RA",
                                            "FILES\\HDR\\FDB1.HDR", "FILES\\TXT\\FDB1.TXT"}));
  EXPECT_EQ(files["CONFIG.RA"].size(), kBbsConfigRecordSize);
  EXPECT_EQ(files["FGROUPS.RA"].size(), 3 * kFileGroupRecordSize);
  EXPECT_EQ(files["FILES.RA"].size(), 2 * kFileAreaRecordSize);
  EXPECT_EQ(files["FILES\\TXT\\FDB1.TXT"], std::string("one\nline\0\0three\0last", 20));
  const std::string& hdr = files["FILES\\HDR\\FDB1.HDR"];
  ASSERT_EQ(hdr.size(), 4 * kFileHeaderRecordSize);
  EXPECT_EQ(FileDescriptionOffset(HeaderAt(hdr, 0)), 0u);
  EXPECT_EQ(FileDescriptionOffset(HeaderAt(hdr, 1)), 9u);
  EXPECT_EQ(FileDescriptionOffset(HeaderAt(hdr, 2)), 999u);
  EXPECT_EQ(FileDescriptionOffset(HeaderAt(hdr, 3)), 16u);
}

TEST(BuildBbsFiles, CutsTextsToTheirRooms) {
  FilePlan file;
  file.Name = "ABCDEFGHIJKLMNOP";
  file.Uploader = std::string(50, 'u');
  file.Password = std::string(200, 'p');
  file.Cost = 0x1234;
  FileHeaderRecord r = EncodeHeader(file, 0);
  EXPECT_EQ(FileName(r), "ABCDEFGHIJKL");
  EXPECT_EQ(FileUploader(r), std::string(35, 'u'));
  // The password never reaches the cost behind it.
  EXPECT_EQ(FilePassword(r).size(), 95u);
  EXPECT_EQ(FileCost(r), 0x1234);
}

// Each file lands where the lister looks for it: CONFIG.RA and the rest in
// the BBS home, the file base relative to the home, on a drive through its
// variable (a directory that exists in another case taken as it is), or
// where a host path says.
TEST(WriteBbs, PlacesTheFileBaseWhereTheListerLooks) {
  struct Case {
    std::string FileBasePath;  // "<root>" stands for the temporary directory
    std::string Home;          // below the temporary directory
    std::string Header;        // where FDB1.HDR must land, below it
  };
  const Case cases[] = {
      {"FILES\\", "home", "home/FILES/HDR/FDB1.HDR"},
      {"", "home", "home/HDR/FDB1.HDR"},
      {"C:\\RA\\FILES\\", "c/RA", "c/RA/FILES/HDR/FDB1.HDR"},
      {"c:ra/files", "c/ra", "c/ra/files/HDR/FDB1.HDR"},
      {"C:\\RA\\FILES\\", "c/ra", "c/ra/FILES/HDR/FDB1.HDR"},
      {"<root>/base/", "home", "base/HDR/FDB1.HDR"},
  };
  for (const Case& c : cases) {
    testing::TempDir root;
    std::filesystem::create_directories(root / c.Home);
    BbsPlan bbs;
    bbs.FileBasePath = c.FileBasePath;
    if (bbs.FileBasePath.rfind("<root>", 0) == 0) bbs.FileBasePath.replace(0, 6, root.path());
    bbs.Areas.resize(1);
    bbs.Areas[0].Files.resize(1);
    const auto environment = [&](std::string_view name) {
      return name == "PARVEL_DRIVE_C" ? root / "c" : std::string();
    };
    std::string error;
    ASSERT_TRUE(WriteBbs(bbs, root / c.Home, &error, environment)) << c.FileBasePath << ": " << error;
    EXPECT_EQ(root.Read(c.Home + "/CONFIG.RA").size(), kBbsConfigRecordSize) << c.FileBasePath;
    EXPECT_EQ(root.Read(c.Header).size(), kFileHeaderRecordSize) << c.FileBasePath;
    const std::string text = c.Header.substr(0, c.Header.size() - 12) + "TXT/FDB1.TXT";
    EXPECT_TRUE(testing::PathExists(root / text)) << c.FileBasePath;
    // A home in another letter case is used, not doubled.
    if (c.Home == "c/ra") {
      EXPECT_EQ(testing::DirectoryEntries(root / "c"), std::vector<std::string>{"ra"});
    }
  }
}

// A file that exists in another letter case is written over, not doubled:
// the name as written where it exists, else the first match in byte order,
// as the lister finds it.
TEST(WriteBbs, WritesOverAFileThatExistsInAnotherCase) {
  struct Case {
    std::vector<std::string> Existing;  // in the home before the writer runs
    std::string Written;                // the entry CONFIG.RA is written to
  };
  const Case cases[] = {
      {{}, "CONFIG.RA"},
      {{"config.ra"}, "config.ra"},
      {{"config.ra", "Config.RA"}, "Config.RA"},
      {{"config.ra", "CONFIG.RA", "Config.RA"}, "CONFIG.RA"},
  };
  for (const Case& c : cases) {
    testing::TempDir home;
    std::vector<std::string> entries = {"CONFIG.RA", "FGROUPS.RA", "FILES", "FILES.RA"};
    for (const std::string& name : c.Existing) {
      home.Write(name, "earlier");
      if (name != "CONFIG.RA") entries.push_back(name);
    }
    if (!c.Existing.empty() && c.Written != "CONFIG.RA") std::erase(entries, "CONFIG.RA");
    std::sort(entries.begin(), entries.end());
    BbsPlan bbs;
    bbs.FileBasePath = "FILES\\";
    bbs.Areas.resize(1);
    std::string error;
    ASSERT_TRUE(WriteBbs(bbs, home.path(), &error)) << error;
    EXPECT_EQ(testing::DirectoryEntries(home.path()), entries) << c.Written;
    EXPECT_EQ(home.Read(c.Written).size(), kBbsConfigRecordSize) << c.Written;
  }
}

TEST(WriteBbs, NamesTheFileItCannotWrite) {
  testing::TempDir home;
  home.MakeDirectory("FILES.RA");
  BbsPlan bbs;
  bbs.FileBasePath = "FILES\\";
  bbs.Areas.resize(1);
  std::string error;
  EXPECT_FALSE(WriteBbs(bbs, home.path(), &error));
  EXPECT_EQ(error, "cannot write " + home / "FILES.RA");
  // Nothing after it is written.
  EXPECT_FALSE(testing::PathExists(home / "FILES"));
}

TEST(WriteBbs, DriveWithoutADirectoryIsNamedInTheError) {
  testing::TempDir root;
  BbsPlan bbs;
  bbs.FileBasePath = "D:\\FILES\\";
  bbs.Areas.resize(1);
  std::string error;
  EXPECT_FALSE(WriteBbs(bbs, root.path(), &error, [](std::string_view) { return std::string(); }));
  EXPECT_EQ(error, "cannot write D:\\FILES\\HDR\\FDB1.HDR: its drive D: has no directory (set PARVEL_DRIVE_D)");
  EXPECT_EQ(root.Listing(), "");  // nothing written, not even CONFIG.RA
}

}  // namespace
}  // namespace parvel::mkbbs
