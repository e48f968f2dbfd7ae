#include "bbs/bbs_home.h"

#include <gtest/gtest.h>

#include <string>

#include "mkbbs/bbs_writer.h"
#include "support/early_end.h"
#include "support/fake_host.h"

namespace parvel {
namespace {

// A host with CONFIG.RA in the current directory, naming `file_base_path`.
void AddConfig(testing::FakeHost& host, const std::string& file_base_path) {
  mkbbs::BbsPlan bbs;
  bbs.FileBasePath = file_base_path;
  const BbsConfigRecord config = mkbbs::EncodeConfig(bbs);
  host.AddFile("CONFIG.RA", std::string(config.Bytes.begin(), config.Bytes.end()));
}

// The file base's files are found by appending to the directory, so it ends
// with a backslash whether CONFIG.RA gives one or not.
TEST(ReadBbsConfig, FileBaseDirEndsWithABackslash) {
  for (const char* path : {"C:\\RA\\FILES", "C:\\RA\\FILES\\"}) {
    testing::FakeHost host;
    AddConfig(host, path);
    BbsData bbs;
    ReadBbsConfig(host, bbs);
    EXPECT_EQ(bbs.FileBaseDir, "C:\\RA\\FILES\\") << path;
    EXPECT_EQ(HeaderDirectory(bbs), "C:\\RA\\FILES\\HDR\\") << path;
  }
}

// A close that fails may be the first sign of a read that went wrong.
TEST(ReadBbsConfig, FailedCloseEndsTheRunWithItsNumber) {
  testing::FakeHost host;
  AddConfig(host, "FILES\\");
  host.FailClose("CONFIG.RA", 162);
  BbsData bbs;
  const testing::EarlyEnd end = testing::EarlyEndOf([&] { ReadBbsConfig(host, bbs); });
  EXPECT_EQ(end.Code, 162);
  EXPECT_EQ(end.Location, "ReadBbsConfig");
}

}  // namespace
}  // namespace parvel
