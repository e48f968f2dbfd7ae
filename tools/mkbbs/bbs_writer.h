// Writes the files of a BBS: CONFIG.RA, FGROUPS.RA, FILES.RA and, below the
// file-base directory, HDR\FDB<n>.HDR and TXT\FDB<n>.TXT. For tests, the
// sample BBS and the benchmark.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/records.h"

namespace parvel::mkbbs {

// A date and time, packed into a DOS stamp by the writer.
struct DosDateTime {
  std::uint16_t year = 1980;
  std::uint8_t month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
std::uint32_t PackStamp(const DosDateTime& when);

struct FilePlan {
  std::string name;  // at most 12
  std::int32_t size = 0;
  DosDateTime file_date;
  DosDateTime other_date;  // the second stamp of the new-file test
  std::uint16_t times_downloaded = 0;
  std::uint8_t attributes = 0;
  std::string password;
  std::uint16_t cost = 0;
  std::string uploader;  // at most 35
  // The description bytes, without the final 0 (the writer adds one unless
  // `no_final_zero`).
  std::string description;
  bool no_final_zero = false;
  // When set, the header points here instead of at the description written.
  bool has_offset_override = false;
  std::uint32_t offset_override = 0;
};

struct AreaPlan {
  std::string name;  // at most 40
  std::uint8_t attributes = 0;
  std::uint16_t group = 0;
  std::uint16_t default_cost = 0;
  std::uint16_t security = 0;
  FlagSet flags{0, 0, 0, 0};
  FlagSet not_flags{0, 0, 0, 0};
  std::vector<FilePlan> files;
  // false: no FDB<n>.HDR / FDB<n>.TXT are written for this area.
  bool write_header = true;
  bool write_descriptions = true;
};

struct GroupPlan {
  std::string name;  // at most 40
  std::uint16_t security = 0;
  FlagSet flags{0, 0, 0, 0};
  FlagSet not_flags{0, 0, 0, 0};
};

struct BbsPlan {
  std::string bbs_name;
  std::string sysop_name;
  std::string file_base_path;  // as CONFIG.RA holds it, e.g. "FILES\"
  std::vector<GroupPlan> groups;
  std::vector<AreaPlan> areas;
};

// Record images.
BbsConfigRecord EncodeConfig(const BbsPlan& bbs);
FileGroupRecord EncodeGroup(const GroupPlan& group);
FileAreaRecord EncodeArea(const AreaPlan& area);
FileHeaderRecord EncodeHeader(const FilePlan& file, std::uint32_t description_offset);

// Every file of the BBS, keyed by its DOS path relative to the BBS home
// ("CONFIG.RA", "FILES\HDR\FDB1.HDR", ...), the file base placed by
// `file_base_path`.
std::map<std::string, std::string> BuildBbsFiles(const BbsPlan& bbs);

// Writes the files of BuildBbsFiles below `directory` (a host path), making
// directories as needed; "\" in the keys becomes "/". Returns false and sets
// `*error` on failure.
bool WriteBbs(const BbsPlan& bbs, const std::string& directory, std::string* error);

// The pieces BuildBbsFiles is made of, for writers that stream a large base
// one area at a time.

// FileBaseDir as the lister makes it from `file_base_path`.
std::string FileBaseDirOf(const BbsPlan& bbs);
// CONFIG.RA, FGROUPS.RA and FILES.RA (the areas' file lists are not used).
std::map<std::string, std::string> BuildBbsHomeFiles(const BbsPlan& bbs);
// The bytes of one area's FDB<n>.HDR and FDB<n>.TXT.
void EncodeAreaFiles(const AreaPlan& area, std::string& header_bytes,
                     std::string& description_bytes);
// Writes `bytes` to `directory` + the DOS path `key` (relative, without
// drive or ".."), making directories as needed.
bool WriteBbsFile(const std::string& directory, const std::string& key, const std::string& bytes,
                  std::string* error);

}  // namespace parvel::mkbbs
