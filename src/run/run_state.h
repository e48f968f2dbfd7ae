// The one record of a run: settings, what was read from the BBS, the dates,
// the three ordered lists, the two output lists, the area being listed and
// the totals. Created with its initial values before the first step.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bbs/records.h"
#include "host/host.h"
#include "settings/ignore_list.h"

namespace parvel {

enum class ListKind : std::uint8_t { AllFiles = 0, NewFiles = 1 };
enum class TemplateScope : std::uint8_t { Run = 0, Area = 1 };

struct ListTotals {
  std::int32_t Files = 0;
  std::int64_t Bytes = 0;  // 64-bit: a total is never wrapped
};

// Maximum lengths of the run's texts.
inline constexpr std::size_t kListPathMax = 80;
inline constexpr std::size_t kCaptionMax = 60;
inline constexpr std::size_t kDirectoryMax = 79;
inline constexpr std::size_t kTodayTextMax = 10;
inline constexpr std::size_t kLineMax = 255;

struct RunState {
  explicit RunState(Host& host_in) : host(host_in) {}
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  Host& host;

  // Settings, written only while the settings file is read.
  std::string AllFilesPath = "ALLFILES.LST";
  std::string NewFilesPath = "NEWFILES.LST";
  std::string ListText;
  std::string NewText;
  std::uint16_t SecurityLevel = 10;
  std::uint16_t DaysBack = 14;
  bool ShowUploader = true;
  FlagSet RequiredFlags{0, 0, 0, 0};

  // BBS data.
  std::string BbsDir;
  BbsConfigRecord BbsConfig;
  std::string FileBaseDir;

  // Country information and dates.
  CountryInfo Country;
  std::string TodayText;
  std::uint32_t CutoffStamp = 0;  // compared unsigned

  // The three ordered lists.
  std::vector<FileGroupRecord> GroupList;
  IgnoreNameList IgnoreList;
  std::vector<AreaEntry> AreaList;

  // The output lists, open from their creation to the end of the run.
  std::unique_ptr<ListFile> AllFilesList;
  std::unique_ptr<ListFile> NewFilesList;

  // The area being listed: a copy of its record and the AreaList entry it
  // was taken from (an index; none before any entry exists).
  FileAreaRecord CurrentArea;
  std::optional<std::size_t> CurrentAreaEntry;
  std::uint16_t CurrentAreaNumber = 0;
  // An index into GroupList; none until a group is taken.
  std::optional<std::size_t> CurrentGroup;

  // Totals, indexed by ListKind.
  std::array<ListTotals, 2> AreaTotals{};
  std::array<ListTotals, 2> RunTotals{};
  std::uint16_t NewAreaCount = 0;

  // Console.
  bool SoundOff = false;

  // Owned by the area listing.
  bool AreaHeaderPending = true;
  std::uint8_t SpinnerStep = 0;
};

inline std::size_t Index(ListKind kind) { return static_cast<std::size_t>(kind); }

}  // namespace parvel
