/*
 * Makes generated BBS bases in temporary directories and checks their bytes, their descriptions
 * and the errors when a file cannot be written. The first tests call WriteScaleBbs directly; the
 * last two start the mkbbs program with --scale and look at its exit code as well. ReadBase
 * gathers a finished base into strings, which are compared by size and Fnv1a hash or with a second
 * base made from equal options. Descriptions cuts a text file apart so that each header's offset
 * can be checked against it.
 */
#include "mkbbs/scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/records.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace parvel::mkbbs {
namespace {

std::uint64_t Fnv1a(const std::string& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  // Taking each byte as unsigned matters: a negative char would be sign-extended and change the
  // upper bits too. The product wraps at 64 bits, as the hash intends.
  for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ull;
  return hash;
}

// The descriptions of an FDB<n>.TXT, each cut into its lines.
std::vector<std::vector<std::string>> Descriptions(const std::string& text) {
  // A NUL ends each description, the last included, and a line feed parts its lines. For
  // "ab\ncd\0" the end is 5: "ab" is cut at 2, "cd" at 5, and the next description would start at
  // 6. The inner loop runs while at <= end, so an empty description still gives one empty line.
  std::vector<std::vector<std::string>> descriptions;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\0', start);
    std::vector<std::string> lines;
    for (std::size_t at = start; at <= end;) {
      // The search may find a line feed of a later description, or npos, the largest value; the
      // minimum stops the line at this description's end in both cases.
      const std::size_t line_end = std::min(text.find('\n', at), end);
      lines.push_back(text.substr(at, line_end - at));
      at = line_end + 1;
    }
    descriptions.push_back(lines);
    start = end + 1;
  }
  return descriptions;
}

// The bytes of a base made by WriteScaleBbs: each of the home's files, and
// the header and description files of every area one after another.
struct BaseBytes {
  std::string Config, Groups, Areas, Headers, Descriptions;
};

BaseBytes ReadBase(const std::string& dir, std::uint32_t areas) {
  BaseBytes base;
  base.Config = testing::ReadFileBytes(dir + "/CONFIG.RA");
  base.Groups = testing::ReadFileBytes(dir + "/FGROUPS.RA");
  base.Areas = testing::ReadFileBytes(dir + "/FILES.RA");
  // Area files are numbered from 1, so the count passed in must be that of the base written.
  for (std::uint32_t n = 1; n <= areas; ++n) {
    base.Headers += testing::ReadFileBytes(dir + "/FILES/HDR/FDB" + std::to_string(n) + ".HDR");
    base.Descriptions +=
        testing::ReadFileBytes(dir + "/FILES/TXT/FDB" + std::to_string(n) + ".TXT");
  }
  return base;
}

// The benchmark compares runs on bases made at different times: the same
// arguments give the same bytes, these, as long as the writer lives.
TEST(WriteScaleBbs, WritesTheSameBytesForTheSameArguments) {
  testing::TempDir dir;
  ScaleOptions options;
  options.Areas = 40;
  options.FilesPerArea = 30;
  options.Seed = 7;
  std::string error;
  ASSERT_TRUE(WriteScaleBbs(options, dir.path(), &error)) << error;
  const BaseBytes base = ReadBase(dir.path(), options.Areas);
  // Bytes refers to the strings in base and does not copy them. The headers' size can be checked
  // by hand: 40 areas of 30 files are 1200 records, and 232800 / 1200 is 194 bytes each.
  const struct {
    const char* Name;
    const std::string& Bytes;
    std::size_t Size;
    std::uint64_t Hash;
  } files[] = {
      {"CONFIG.RA", base.Config, 6331, 0x49beed69e7c039a3ull},
      {"FGROUPS.RA", base.Groups, 1224, 0xd17d2f59e31a82eeull},
      {"FILES.RA", base.Areas, 6720, 0x5f38d07d05d91783ull},
      {"the headers", base.Headers, 232800, 0xfdca0de377452cf3ull},
      {"the descriptions", base.Descriptions, 155032, 0x7d92efca76618b22ull},
  };
  for (const auto& file : files) {
    EXPECT_EQ(file.Bytes.size(), file.Size) << file.Name;
    EXPECT_EQ(Fnv1a(file.Bytes), file.Hash) << file.Name;
  }
  // The listing must match whole, so a stray file left beside the base fails the test as well.
  EXPECT_EQ(dir.Listing(), "CONFIG.RA FGROUPS.RA FILES FILES.RA ");
  EXPECT_EQ(testing::DirectoryEntries(dir / "FILES"), (std::vector<std::string>{"HDR", "TXT"}));
  EXPECT_EQ(testing::DirectoryEntries(dir / "FILES/HDR").size(), 40u);
}

// A file that cannot be written ends the writing with its name.
TEST(WriteScaleBbs, NamesTheFileItCannotWrite) {
  struct Case {
    std::string Obstacle;  // a directory where the file goes, or a file where a directory goes
    bool Directory;
    std::string Error;  // what the message begins with, `@` for the base's path
  };
  const Case cases[] = {
      {"CONFIG.RA", true, "cannot write @/CONFIG.RA"},
      {"FGROUPS.RA", true, "cannot write @/FGROUPS.RA"},
      {"FILES.RA", true, "cannot write @/FILES.RA"},
      {"FILES", false, "cannot make directory @/FILES/HDR: "},
      {"FILES/TXT", false, "cannot make directory @/FILES/TXT: "},
      {"FILES/HDR/FDB2.HDR", true, "cannot write @/FILES/HDR/FDB2.HDR"},
      {"FILES/TXT/FDB2.TXT", true, "cannot write @/FILES/TXT/FDB2.TXT"},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    // A directory cannot be opened as a file to write, and a plain file cannot serve as a
    // directory, so each obstacle blocks just one step of the writing.
    if (c.Directory) {
      std::filesystem::create_directories(dir / c.Obstacle);
    } else {
      testing::WriteFileBytes(dir / c.Obstacle, "in the way");
    }
    ScaleOptions options;
    // With three areas, FDB2 is neither the first nor the last, so the message must name the area
    // that really failed.
    options.Areas = 3;
    options.FilesPerArea = 2;
    std::string error;
    EXPECT_FALSE(WriteScaleBbs(options, dir.path(), &error)) << c.Obstacle;
    std::string expected = c.Error;
    expected.replace(expected.find('@'), 1, dir.path());
    // Only the beginning is compared, because what may follow it, such as the system's reason, is
    // not fixed.
    EXPECT_EQ(error.rfind(expected, 0), 0u) << c.Obstacle << ": " << error;
  }
}

// A write that fails at the close (a full disk) is no file written.
TEST(WriteScaleBbs, NamesTheFileThatTheDiskRefused) {
  for (const char* name : {"CONFIG.RA", "FILES.RA", "FILES/HDR/FDB1.HDR", "FILES/TXT/FDB1.TXT"}) {
    testing::TempDir dir;
    const std::string full = testing::DeviceForLists(dir.path(), "full", 7);
    // A path outside the test's directory means that no private device could be had, and the skip
    // leaves the whole test, not just this name.
    if (full.rfind(dir.path(), 0) != 0) GTEST_SKIP() << "no device of the test's own";
    // The directories must exist before the link is made in them. The link stands where the writer
    // expects its own file, so its output goes to the full device.
    std::filesystem::create_directories(dir / "FILES/HDR");
    std::filesystem::create_directories(dir / "FILES/TXT");
    std::filesystem::create_symlink(full, dir / name);
    ScaleOptions options;
    options.Areas = 2;
    options.FilesPerArea = 50;
    std::string error;
    EXPECT_FALSE(WriteScaleBbs(options, dir.path(), &error)) << name;
    EXPECT_EQ(error, "cannot write " + dir / name) << name;
  }
}

// Each header points at its own description, which has the lines its shape
// asks for: one to five short ones, or as many long ones as asked, none
// longer than a list line.
TEST(WriteScaleBbs, DescriptionsHaveTheLinesOfTheirShape) {
  // With 0 long lines, a description has 1 to 5 lines of 20 to 68 characters; with 12, exactly 12
  // lines of 60 to 248. The line counts must be met exactly, so 300 files are needed for both ends
  // to turn up, while the lengths are only bounds.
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
      // The copy below reads one whole record for each description, so the size must be right
      // before the loop starts.
      ASSERT_EQ(headers.size(), options.FilesPerArea * kFileHeaderRecordSize);
      std::size_t offset = 0, fewest = 1000, most = 0, shortest = 1000, longest = 0;
      for (std::size_t i = 0; i < descriptions.size(); ++i) {
        FileHeaderRecord header;
        std::copy_n(headers.data() + i * kFileHeaderRecordSize, kFileHeaderRecordSize,
                    reinterpret_cast<char*>(header.Bytes.data()));
        // Checked before this description's lines are added, when offset is the sum of all the
        // earlier ones.
        EXPECT_EQ(FileDescriptionOffset(header), offset) << "file " << i;
        fewest = std::min(fewest, descriptions[i].size());
        most = std::max(most, descriptions[i].size());
        for (const std::string& line : descriptions[i]) {
          // The extra 1 is the line feed after a line or the NUL after the last. Lines of 20 and
          // 30 characters move offset by 21 + 31 = 52, where the next description begins.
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

// The command writes the base of its arguments, the same as the library.
TEST(MkbbsScale, WritesTheBaseOfItsArguments) {
  // The options are filled by position: areas, files per area, seed, long lines. The first case
  // gives no seed and expects 1.
  const std::vector<std::pair<std::vector<std::string>, ScaleOptions>> cases = {
      {{"4", "9", "out"}, {4, 9, 1, 0}},
      {{"5", "3", "out", "12"}, {5, 3, 12, 0}},
      {{"--long-descriptions", "3", "2", "7", "out", "9"}, {2, 7, 9, 3}},
  };
  for (const auto& [arguments, options] : cases) {
    testing::TempDir dir;
    std::vector<std::string> command = {"--scale"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // The program runs inside the temporary directory, so its relative "out" lands beside the
    // "library" base made below.
    testing::ProcessResult made = testing::RunProgram(MKBBS_BINARY, command, {}, dir.path());
    ASSERT_EQ(made.ExitCode, 0) << arguments.back() << made.Error;
    std::string error;
    ASSERT_TRUE(WriteScaleBbs(options, dir / "library", &error)) << error;
    const BaseBytes written = ReadBase(dir / "out", options.Areas);
    const BaseBytes expected = ReadBase(dir / "library", options.Areas);
    EXPECT_EQ(written.Areas, expected.Areas) << arguments.back();
    EXPECT_EQ(written.Headers, expected.Headers) << arguments.back();
    EXPECT_EQ(written.Descriptions, expected.Descriptions) << arguments.back();
    // ReadBase stops at the expected number of areas, so this count is what would show an area too
    // many.
    EXPECT_EQ(testing::DirectoryEntries(dir / "out/FILES/HDR").size(), options.Areas);
  }
}

// Bad arguments end with 2 and leave the directory empty, while a failure in the writing ends with
// 1. In the eighth case the option takes the first "1", which leaves one number too few.
TEST(MkbbsScale, RefusesArgumentsItCannotWrite) {
  testing::TempDir dir;
  const std::vector<std::vector<std::string>> refused = {
      {"--scale", "65536", "1", "out"},
      {"--scale", "1", "1000001", "out"},
      {"--scale", "1", "1", "out", "seven"},
      {"--scale", "1", "1"},
      {"--scale"},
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
  // One file fewer than the refused count is accepted. A line of up to 248 characters and its end
  // take 249 bytes, so 100 lines take 24,900: 172,488 files reach 4,294,951,200, just under 2^32 =
  // 4,294,967,296, and one more passes it. Asking for 0 areas tests the limit without writing that
  // much.
  testing::ProcessResult made = testing::RunProgram(
      MKBBS_BINARY, {"--scale", "--long-descriptions", "100", "0", "172488", "out", "9"}, {},
      dir.path());
  EXPECT_EQ(made.ExitCode, 0) << made.Error;
  // With no areas, not even the FILES directory is made.
  EXPECT_EQ(testing::DirectoryEntries(dir / "out"),
            (std::vector<std::string>{"CONFIG.RA", "FGROUPS.RA", "FILES.RA"}));
  testing::WriteFileBytes(dir / "file", "not a directory");
  testing::ProcessResult failed =
      testing::RunProgram(MKBBS_BINARY, {"--scale", "1", "1", "file"}, {}, dir.path());
  EXPECT_EQ(failed.ExitCode, 1);
  // The message holds the path as it was given, relative, and begins with the program's name.
  EXPECT_EQ(failed.Error.rfind("mkbbs: cannot make directory file: ", 0), 0u) << failed.Error;
}

}  // namespace
}  // namespace parvel::mkbbs
