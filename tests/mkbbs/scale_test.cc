#include "mkbbs/scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/records.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace parvel::mkbbs {
namespace {

std::uint64_t Fnv1a(const std::string& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ull;
  return hash;
}

// The descriptions of an FDB<n>.TXT, each cut into its lines.
std::vector<std::vector<std::string>> Descriptions(const std::string& text) {
  std::vector<std::vector<std::string>> descriptions;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\0', start);
    std::vector<std::string> lines;
    for (std::size_t at = start; at <= end;) {
      const std::size_t line_end = std::min(text.find('\n', at), end);
      lines.push_back(text.substr(at, line_end - at));
      at = line_end + 1;
    }
    descriptions.push_back(lines);
    start = end + 1;
  }
  return descriptions;
}

// The benchmark compares runs on bases made at different times: the same
// arguments give the same bytes, these, as long as the writer lives.
TEST(WriteScaleBbs, WritesTheSameBytesForTheSameArguments) {
  testing::TempDir dir;
  ScaleOptions options;
  options.Areas = 3;
  options.FilesPerArea = 4;
  options.Seed = 7;
  std::string error;
  ASSERT_TRUE(WriteScaleBbs(options, dir.path(), &error)) << error;
  const struct {
    const char* Name;
    std::size_t Size;
    std::uint64_t Hash;
  } files[] = {
      {"CONFIG.RA", 6331, 0x49beed69e7c039a3ull},
      {"FGROUPS.RA", 1224, 0xd17d2f59e31a82eeull},
      {"FILES.RA", 504, 0x3398bad52e2b7ca7ull},
      {"FILES/HDR/FDB1.HDR", 776, 0xdc35a5624475840aull},
      {"FILES/HDR/FDB2.HDR", 776, 0xd90424ec261a780eull},
      {"FILES/HDR/FDB3.HDR", 776, 0xfce4cf8d6e086ef2ull},
      {"FILES/TXT/FDB1.TXT", 539, 0xef50c48146424676ull},
      {"FILES/TXT/FDB2.TXT", 519, 0x0621401d6b903f14ull},
      {"FILES/TXT/FDB3.TXT", 295, 0xe3d5ebf08acd8270ull},
  };
  for (const auto& file : files) {
    const std::string bytes = dir.Read(file.Name);
    EXPECT_EQ(bytes.size(), file.Size) << file.Name;
    EXPECT_EQ(Fnv1a(bytes), file.Hash) << file.Name;
  }
  EXPECT_EQ(dir.Listing(), "CONFIG.RA FGROUPS.RA FILES FILES.RA ");
}

// Each header points at its own description, which has the lines its shape
// asks for: one to five short ones, or as many long ones as asked, none
// longer than a list line.
TEST(WriteScaleBbs, DescriptionsHaveTheLinesOfTheirShape) {
  const struct {
    std::uint32_t LongLines;
    std::size_t FewestLines, MostLines, Shortest, Longest;
  } shapes[] = {{0, 1, 5, 20, 68}, {12, 12, 12, 60, 248}};
  for (const auto& shape : shapes) {
    testing::TempDir dir;
    ScaleOptions options;
    options.Areas = 2;
    options.FilesPerArea = 300;
    options.LongDescriptionLines = shape.LongLines;
    std::string error;
    ASSERT_TRUE(WriteScaleBbs(options, dir.path(), &error)) << error;
    for (const char* area : {"1", "2"}) {
      const std::string headers = dir.Read(std::string("FILES/HDR/FDB") + area + ".HDR");
      const std::string text = dir.Read(std::string("FILES/TXT/FDB") + area + ".TXT");
      const auto descriptions = Descriptions(text);
      ASSERT_EQ(descriptions.size(), options.FilesPerArea);
      ASSERT_EQ(headers.size(), options.FilesPerArea * kFileHeaderRecordSize);
      std::size_t offset = 0, fewest = 1000, most = 0, shortest = 1000, longest = 0;
      for (std::size_t i = 0; i < descriptions.size(); ++i) {
        FileHeaderRecord header;
        std::copy_n(headers.data() + i * kFileHeaderRecordSize, kFileHeaderRecordSize,
                    reinterpret_cast<char*>(header.Bytes.data()));
        EXPECT_EQ(FileDescriptionOffset(header), offset) << "file " << i;
        fewest = std::min(fewest, descriptions[i].size());
        most = std::max(most, descriptions[i].size());
        for (const std::string& line : descriptions[i]) {
          offset += line.size() + 1;
          shortest = std::min(shortest, line.size());
          longest = std::max(longest, line.size());
        }
      }
      EXPECT_EQ(fewest, shape.FewestLines) << shape.LongLines;
      EXPECT_EQ(most, shape.MostLines) << shape.LongLines;
      EXPECT_GE(shortest, shape.Shortest) << shape.LongLines;
      EXPECT_LE(longest, shape.Longest) << shape.LongLines;
    }
  }
}

TEST(MkbbsScale, RefusesLongDescriptionsItCannotWrite) {
  testing::TempDir dir;
  const std::vector<std::vector<std::string>> refused = {
      {"--scale", "--long-descriptions", "0", "1", "1", "out"},
      {"--scale", "--long-descriptions", "101", "1", "1", "out"},
      {"--scale", "--long-descriptions", "1", "1", "out"},
      {"--scale", "--long-descriptions"},
      // 172,489 files of 100 lines may pass the 4 GiB an area's headers reach.
      {"--scale", "--long-descriptions", "100", "0", "172489", "out"},
  };
  for (const auto& arguments : refused) {
    testing::ProcessResult result = testing::RunProgram(MKBBS_BINARY, arguments, {}, dir.path());
    EXPECT_EQ(result.ExitCode, 2) << arguments.back() << result.Error;
    EXPECT_EQ(dir.Listing(), "") << arguments.back();
  }
  testing::ProcessResult made = testing::RunProgram(
      MKBBS_BINARY, {"--scale", "--long-descriptions", "100", "0", "172488", "out", "9"}, {},
      dir.path());
  EXPECT_EQ(made.ExitCode, 0) << made.Error;
  EXPECT_EQ(testing::DirectoryEntries(dir / "out"),
            (std::vector<std::string>{"CONFIG.RA", "FGROUPS.RA", "FILES.RA"}));
}

}  // namespace
}  // namespace parvel::mkbbs
