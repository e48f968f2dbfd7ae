/*
 * Makes up a BBS from a seed and writes its files without holding them all in memory.
 * WriteScaleBbs writes the configuration and the groups, then all area records, then the header
 * and description files of one area after another. A single Random is passed by reference through
 * all of it, so the output depends on the order of the draws: one draw added, dropped or moved
 * changes everything drawn after it for the same seed.
 */
#include "mkbbs/scale.h"

#include "host/ascii_case.h"
#include "mkbbs/bbs_writer.h"

namespace parvel::mkbbs {

namespace {

// splitmix64: small, fast and the same on every machine.
class Random {
 public:
  // Any seed will do, 0 included, since the state moves on by a constant before each result is
  // mixed from it.
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 to n-1.
  std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(Next() % n); }
  // True about once in n calls. It takes one draw whatever the answer, and n must not be 0,
  // because Below divides by it.
  bool OneIn(std::uint32_t n) { return Below(n) == 0; }

 private:
  std::uint64_t state_;
};

// No word may be longer than 9 letters, or the line lengths worked out below no longer hold. Pick
// takes the size from the array, so adding a word also changes what a seed produces.
const char* const kWords[] = {
    "archive", "utility", "door",   "game",    "shareware", "update", "driver", "modem",
    "fast",    "new",     "small",  "text",    "editor",    "viewer", "player", "sound",
    "graphic", "adventure", "mail", "offline", "reader",    "packer", "the",    "for",
    "with",    "and",     "version", "release", "fixed",    "bugs",   "support", "files"};
const char* const kUploaders[] = {"Sysop", "Ann Archer", "Bob Baker", "Cat Carter",
                                  "Dan Dyer", "Eve Evans", "Fay Fisher", "Gus Grant"};
const char* const kExtensions[] = {".ZIP", ".ARJ", ".LZH", ".TXT", ".EXE", ".GIF"};

// A sentence ends within a word (at most 9 letters and a space) of its
// length: long lines are 60 to 248 characters, and a list line holds 255.
constexpr std::uint32_t kLongLineSpread = 180;

template <std::size_t N>
const char* Pick(Random& random, const char* const (&items)[N]) {
  return items[random.Below(N)];
}

// Adds words until `length` is reached, so the text may run past it by up to 9 characters. For 20,
// "Shareware update" has 16 and goes on; with " modem" it has 22 and ends. A length of 0 gives an
// empty text without a draw.
std::string Sentence(Random& random, std::size_t length) {
  std::string text;
  while (text.size() < length) {
    if (!text.empty()) text.push_back(' ');
    text += Pick(random, kWords);
  }
  if (!text.empty()) text[0] = AsciiUpper(text[0]);
  return text;
}

// One date in twenty falls on December 1 to 22, 2026; the others spread over 1990 to 2026. Days
// stop at 28 so that each month has them, and seconds are even because DOS times count in steps of
// two.
DosDateTime RandomDate(Random& random) {
  DosDateTime when;
  if (random.OneIn(20)) {
    when.Year = 2026;
    when.Month = 12;
    when.Day = static_cast<std::uint8_t>(1 + random.Below(22));
  } else {
    when.Year = static_cast<std::uint16_t>(1990 + random.Below(37));
    when.Month = static_cast<std::uint8_t>(1 + random.Below(12));
    when.Day = static_cast<std::uint8_t>(1 + random.Below(28));
  }
  when.Hour = static_cast<std::uint8_t>(random.Below(24));
  when.Minute = static_cast<std::uint8_t>(random.Below(60));
  when.Second = static_cast<std::uint8_t>(2 * random.Below(30));
  return when;
}

FilePlan RandomFile(Random& random, std::uint32_t index, std::uint32_t long_lines) {
  FilePlan file;
  // Eight characters: four letters and the index in base 36, unique in an area.
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int i = 0; i < 4; ++i) file.Name.push_back(static_cast<char>('A' + random.Below(26)));
  std::string suffix;
  // The last digit comes first, so each one is put in front: 37 gives "0011" and 1295 gives
  // "00ZZ". Four digits tell 36^4 = 1679616 indexes apart, more than the 1000000 files the command
  // line allows an area.
  for (std::uint32_t n = index, i = 0; i < 4; ++i, n /= 36) suffix.insert(suffix.begin(), kDigits[n % 36]);
  file.Name += suffix + Pick(random, kExtensions);
  file.Size = static_cast<std::int32_t>(random.Below(4000000));
  file.FileDate = RandomDate(random);
  // About one file in four gets a second date of its own, which takes further draws; the others
  // repeat the first.
  file.OtherDate = random.OneIn(4) ? RandomDate(random) : file.FileDate;
  file.TimesDownloaded = static_cast<std::uint16_t>(random.Below(1000));
  if (random.OneIn(50)) file.Attributes |= kFileFree;
  if (random.OneIn(100)) file.Attributes |= kFileUnavailable;
  if (random.OneIn(100)) file.Attributes |= kFileNoRatio;
  if (random.OneIn(200)) file.Attributes |= 0x01;
  if (random.OneIn(100)) file.Password = "SECRET";
  if (random.OneIn(10)) file.Cost = static_cast<std::uint16_t>(1 + random.Below(20));
  file.Uploader = Pick(random, kUploaders);
  const bool long_descriptions = long_lines != 0;
  std::uint32_t lines = long_descriptions ? long_lines : 1 + random.Below(5);
  for (std::uint32_t line = 0; line < lines; ++line) {
    if (line) file.Description.push_back('\n');
    // The length is drawn before the words, as an argument is evaluated before the call. Short
    // lines aim at 20 to 59 characters, long ones at 60 to 239.
    file.Description += Sentence(
        random, long_descriptions ? 60 + random.Below(kLongLineSpread) : 20 + random.Below(40));
  }
  return file;
}

AreaPlan RandomArea(Random& random, std::uint32_t number) {
  AreaPlan area;
  // At most "Area 65535 " with 11 characters and a sentence of 19, so 30 in all, within the 40
  // that a description allows an area name.
  area.Name = "Area " + std::to_string(number) + " " + Sentence(random, 10);
  // 0 to 8, where WriteScaleBbs names its eight groups 1 to 8.
  area.Group = static_cast<std::uint16_t>(random.Below(9));
  area.Security = static_cast<std::uint16_t>(random.Below(11));
  if (random.OneIn(20)) area.Flags[0] = 0x01;
  if (random.OneIn(10)) area.Attributes = kAreaAllFree;
  area.DefaultCost = static_cast<std::uint16_t>(random.Below(3));
  return area;
}

// Writes the header and description files of area `number`, a file at a
// time.
bool WriteAreaFiles(Random& random, const ScaleOptions& options, const std::string& base,
                    std::uint16_t number, FilePlacer& placer, std::string* error) {
  BbsFileOutput headers, descriptions;
  if (!OpenBbsFile(placer, HeaderPath(base, number), &headers, error)) return false;
  if (!OpenBbsFile(placer, DescriptionPath(base, number), &descriptions, error)) return false;
  AreaFilesEncoder encoder;
  std::string header_bytes, description_bytes;
  for (std::uint32_t i = 0; i < options.FilesPerArea; ++i) {
    // Both buffers start empty for each file, so that a write sends no bytes of the file before
    // it.
    header_bytes.clear();
    description_bytes.clear();
    encoder.Add(RandomFile(random, i, options.LongDescriptionLines), header_bytes,
                description_bytes);
    headers.Stream.write(header_bytes.data(), static_cast<std::streamsize>(header_bytes.size()));
    descriptions.Stream.write(description_bytes.data(),
                              static_cast<std::streamsize>(description_bytes.size()));
  }
  // The writes above are not tested one by one: a stream that fails keeps its error state, and the
  // result is taken when the files are closed.
  return CloseBbsFile(&headers, error) && CloseBbsFile(&descriptions, error);
}

}  // namespace

bool WriteScaleBbs(const ScaleOptions& options, const std::string& directory, std::string* error) {
  Random random(options.Seed);
  BbsPlan bbs;
  bbs.BbsName = "The Benchmark BBS";
  bbs.SysopName = "Sysop";
  bbs.FileBasePath = "FILES\\";
  const std::uint16_t kGroupSecurity[] = {0, 5, 10, 10, 10, 20, 0, 100};
  std::string groups;
  for (std::uint16_t security : kGroupSecurity) {
    GroupPlan group;
    // The number comes from the bytes gathered so far: none gives 1, one record gives 2. This
    // relies on each encoded group filling exactly kFileGroupRecordSize bytes.
    group.Name = "Group " + std::to_string(groups.size() / kFileGroupRecordSize + 1);
    group.Security = security;
    groups += BytesOf(EncodeGroup(group));
  }
  FilePlacer placer(directory, ProcessEnvironment);
  if (!WriteBbsFile(placer, "CONFIG.RA", BytesOf(EncodeConfig(bbs)), error)) return false;
  if (!WriteBbsFile(placer, "FGROUPS.RA", groups, error)) return false;
  // The areas are made before their files, FILES.RA a record at a time.
  BbsFileOutput areas;
  if (!OpenBbsFile(placer, "FILES.RA", &areas, error)) return false;
  // `n` is wider than the 16-bit area number on purpose: with 65535 areas a 16-bit counter would
  // wrap to 0 and the loop would not end. As the area records are drawn before any file, the same
  // seed gives the same FILES.RA whatever the number of files.
  for (std::uint32_t n = 1; n <= options.Areas; ++n) {
    const FileAreaRecord record = EncodeArea(RandomArea(random, n));
    areas.Stream.write(BytesOf(record).data(), static_cast<std::streamsize>(record.Bytes.size()));
  }
  if (!CloseBbsFile(&areas, error)) return false;
  const std::string base = FileBaseDirOf(bbs);
  for (std::uint32_t n = 1; n <= options.Areas; ++n) {
    if (!WriteAreaFiles(random, options, base, static_cast<std::uint16_t>(n), placer, error)) {
      return false;
    }
  }
  return true;
}

}  // namespace parvel::mkbbs
