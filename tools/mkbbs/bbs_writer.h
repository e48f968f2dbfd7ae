// Writes the files of a BBS: CONFIG.RA, FGROUPS.RA, FILES.RA and, below the
// file-base directory, HDR\FDB<n>.HDR and TXT\FDB<n>.TXT. For tests, the
// sample BBS and the benchmark.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "host/path_mapping.h"
#include "mkbbs/file_placer.h"

namespace parvel::mkbbs {

// A date and time, packed into a DOS stamp by the writer.
struct DosDateTime {
  std::uint16_t Year = 1980;
  std::uint8_t Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0;
};
std::uint32_t PackStamp(const DosDateTime& when);

struct FilePlan {
  std::string Name;  // at most 12
  std::int32_t Size = 0;
  DosDateTime FileDate;
  DosDateTime OtherDate;  // the second stamp of the new-file test
  std::uint16_t TimesDownloaded = 0;
  std::uint8_t Attributes = 0;
  std::string Password;
  std::uint16_t Cost = 0;
  std::string Uploader;  // at most 35
  // The description bytes, without the final 0 (the writer adds one unless
  // `NoFinalZero`).
  std::string Description;
  bool NoFinalZero = false;
  // When set, the header points here instead of at the description written.
  bool HasOffsetOverride = false;
  std::uint32_t OffsetOverride = 0;
};

struct AreaPlan {
  std::string Name;  // at most 40
  std::uint8_t Attributes = 0;
  std::uint16_t Group = 0;
  std::uint16_t DefaultCost = 0;
  std::uint16_t Security = 0;
  FlagSet Flags{0, 0, 0, 0};
  FlagSet NotFlags{0, 0, 0, 0};
  std::vector<FilePlan> Files;
  // false: no FDB<n>.HDR / FDB<n>.TXT are written for this area.
  bool WriteHeader = true;
  bool WriteDescriptions = true;
};

struct GroupPlan {
  std::string Name;  // at most 40
  std::uint16_t Security = 0;
  FlagSet Flags{0, 0, 0, 0};
  FlagSet NotFlags{0, 0, 0, 0};
};

struct BbsPlan {
  std::string BbsName;
  std::string SysopName;
  // As CONFIG.RA holds it: "FILES\" (relative), "C:\RA\FILES\" (a drive),
  // "/srv/bbs/files/" (a directory of the host).
  std::string FileBasePath;
  std::vector<GroupPlan> Groups;
  std::vector<AreaPlan> Areas;
};

// Record images.
BbsConfigRecord EncodeConfig(const BbsPlan& bbs);
FileGroupRecord EncodeGroup(const GroupPlan& group);
FileAreaRecord EncodeArea(const AreaPlan& area);
FileHeaderRecord EncodeHeader(const FilePlan& file, std::uint32_t description_offset);

// Every file of the BBS, keyed by its DOS path: the three files of the BBS
// home by name ("CONFIG.RA"), the file base's below `FileBasePath`
// ("FILES\HDR\FDB1.HDR", or "C:\RA\FILES\HDR\FDB1.HDR" for a base on a
// drive).
std::map<std::string, std::string> BuildBbsFiles(const BbsPlan& bbs);

// The process's own environment, read with getenv.
std::string ProcessEnvironment(std::string_view name);

// Writes the files of BuildBbsFiles below `directory`, the BBS home, making
// directories as needed, each where the lister will look for it (see
// FilePlacer). Returns false and sets `*error` on failure.
bool WriteBbs(const BbsPlan& bbs, const std::string& directory, std::string* error,
              const EnvironmentReader& environment = ProcessEnvironment);

// The pieces BuildBbsFiles is made of, for writers that stream a large base
// one file at a time.

// FileBaseDir as the lister makes it from `FileBasePath`.
std::string FileBaseDirOf(const BbsPlan& bbs);

// A record image's bytes.
template <class Record>
std::string_view BytesOf(const Record& record) {
  return {reinterpret_cast<const char*>(record.Bytes.data()), record.Bytes.size()};
}

// The files of one area, a file at a time: each header points at its
// description in the area's FDB<n>.TXT, where the descriptions before it end.
class AreaFilesEncoder {
 public:
  // Appends the header record of `file` to `header_bytes` and its
  // description to `description_bytes`.
  void Add(const FilePlan& file, std::string& header_bytes, std::string& description_bytes);

 private:
  std::uint64_t description_length_ = 0;  // of the descriptions added so far
};

// One file of the BBS open for writing.
struct BbsFileOutput {
  std::string Path;  // of the host
  std::ofstream Stream;
};
// Opens the file of DOS path `key` at the place `placer` gives it, empty.
bool OpenBbsFile(FilePlacer& placer, const std::string& key, BbsFileOutput* file,
                 std::string* error);
// Closes it; false with `*error` when a write or the close failed.
bool CloseBbsFile(BbsFileOutput* file, std::string* error);
// Opens, writes `bytes` and closes.
bool WriteBbsFile(FilePlacer& placer, const std::string& key, std::string_view bytes,
                  std::string* error);

}  // namespace parvel::mkbbs
