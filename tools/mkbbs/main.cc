// mkbbs: writes the files of a BBS from a readable description, or a large
// pseudo-random one for benchmarks. See README.md beside this file.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "mkbbs/bbs_writer.h"
#include "mkbbs/description.h"
#include "mkbbs/scale.h"

namespace {

constexpr int kBadInput = 2;
// Also the exit code when an exception reaches main.
constexpr int kWriteFailed = 1;

const char kUsage[] =
    "usage: mkbbs DESCRIPTION_FILE OUTPUT_DIR\n"
    "       mkbbs --scale [--long-descriptions LINES] AREAS FILES OUTPUT_DIR [SEED]\n"
    "       mkbbs --help | --version\n"
    "Writes CONFIG.RA, FGROUPS.RA, FILES.RA and the file base of a BBS into\n"
    "OUTPUT_DIR: from a description file, or AREAS areas of FILES files each,\n"
    "made up from SEED (default 1), their descriptions LINES long lines each\n"
    "if asked. A file base on a drive (C:\\RA\\FILES\\) goes where\n"
    "PARVEL_DRIVE_C says, as parvel reads it. Exit codes: 0 done, 1 cannot\n"
    "write, 2 bad arguments or description. See man mkbbs.\n";

// Returns the exit code so that a caller can report the problem and leave in one statement.
int Usage(const char* problem) {
  std::cerr << "mkbbs: " << problem << "\n" << kUsage;
  return kBadInput;
}

// Takes decimal digits only: from_chars reads no minus sign for an unsigned type, and the test of
// `end` refuses "12x". A number above `max` is already stored when this returns false, so `*value`
// is of use only after true.
bool Number(const char* text, std::uint64_t max, std::uint64_t* value) {
  std::string_view digits(text);
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), *value);
  return !digits.empty() && ec == std::errc() && end == digits.data() + digits.size() &&
         *value <= max;
}

int Scale(int argc, char** argv) {
  // --scale [--long-descriptions LINES] AREAS FILES OUTPUT_DIR [SEED]
  int first = 2;
  // 0 stands for no long descriptions, which is why a 0 given with the option is refused.
  std::uint64_t lines = 0;
  if (argc > first && std::strcmp(argv[first], "--long-descriptions") == 0) {
    // The count is tested first because argv[first + 1] is null when the option is the last
    // argument.
    if (argc == first + 1 ||
        !Number(argv[first + 1], parvel::mkbbs::kMaxLongDescriptionLines, &lines) || lines == 0) {
      return Usage("--long-descriptions takes a number of lines from 1 to 100");
    }
    // `first` now indexes AREAS. With "--scale --long-descriptions 40 10 500 OUT" argc is 7,
    // `first` is 4 and `given` is 3.
    first += 2;
  }
  const int given = argc - first;
  if (given != 3 && given != 4) {
    return Usage("--scale takes [--long-descriptions LINES] AREAS FILES OUTPUT_DIR [SEED]");
  }
  std::uint64_t areas = 0, files = 0, seed = 1;
  if (!Number(argv[first], 65535, &areas)) return Usage("AREAS must be a number from 0 to 65535");
  if (!Number(argv[first + 1], parvel::mkbbs::kMaxScaleFiles, &files)) {
    return Usage("FILES must be a number from 0 to 1000000");
  }
  // The product is formed in 64 bits, so it can exceed the 32-bit limit and be caught. Without
  // long descriptions `lines` is 0 and the test passes.
  if (files * lines * parvel::mkbbs::kMaxLongLineBytes > UINT32_MAX) {
    return Usage("FILES x LINES is too large: an area's descriptions would pass 4 GiB");
  }
  if (given == 4 && !Number(argv[first + 3], UINT64_MAX, &seed)) {
    return Usage("SEED must be a number");
  }
  parvel::mkbbs::ScaleOptions options;
  options.Areas = static_cast<std::uint32_t>(areas);
  options.FilesPerArea = static_cast<std::uint32_t>(files);
  options.Seed = seed;
  options.LongDescriptionLines = static_cast<std::uint32_t>(lines);
  std::string error;
  if (!parvel::mkbbs::WriteScaleBbs(options, argv[first + 2], &error)) {
    std::cerr << "mkbbs: " << error << "\n";
    return kWriteFailed;
  }
  return 0;
}

int FromDescription(const char* description_path, const char* directory) {
  std::error_code ec;
  // Opening a directory as a stream can succeed and fail only at the first read, so it is asked
  // for by name. With `ec` a missing path does not throw but falls through to the open below.
  if (std::filesystem::is_directory(description_path, ec)) {
    std::cerr << "mkbbs: " << description_path << " is a directory, not a description\n";
    return kBadInput;
  }
  std::ifstream in(description_path, std::ios::binary);
  if (!in) {
    std::cerr << "mkbbs: cannot read " << description_path << ": " << std::strerror(errno) << "\n";
    return kBadInput;
  }
  parvel::mkbbs::BbsPlan bbs;
  std::string error;
  // The whole description is parsed before WriteBbs is called, so a bad line leaves the output
  // directory untouched.
  if (!parvel::mkbbs::ParseDescription(in, &bbs, &error)) {
    std::cerr << "mkbbs: " << description_path << ": " << error << "\n";
    return kBadInput;
  }
  if (!parvel::mkbbs::WriteBbs(bbs, directory, &error)) {
    std::cerr << "mkbbs: " << error << "\n";
    return kWriteFailed;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
      std::cout << kUsage;
      return 0;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-V") == 0)) {
      std::cout << "mkbbs " PARVEL_VERSION "\n";
      return 0;
    }
    // This goes before the argument count, as --scale takes more arguments. A description file of
    // that name can be given as ./--scale.
    if (argc >= 2 && std::strcmp(argv[1], "--scale") == 0) return Scale(argc, argv);
    if (argc != 3) return Usage("expected a description file and an output directory");
    return FromDescription(argv[1], argv[2]);
  } catch (const std::exception& failure) {
    std::cerr << "mkbbs: " << failure.what() << "\n";
    return kWriteFailed;
  }
}
