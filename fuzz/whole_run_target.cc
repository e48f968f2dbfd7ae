// Fuzz target: a whole run over an in-memory BBS made from the input.
//
// Pieces (fuzz_input.h):
//   0  numbers: the pieces left out (64 bits, piece p = bit p-1), the
//      record files filled up to whole records (bits: 1 CONFIG.RA,
//      2 FGROUPS.RA, 4 FILES.RA, 8 every FDB<n>.HDR), the country's date
//      format and separator, and today (the year from 1970 on, the month,
//      the day within the month)
//   1  the environment variable RA
//   2  CONFIG.RA, 3 FGROUPS.RA, 4 FILES.RA (in the current directory)
//   5  PARVEL.CFG
//   6  HEADER.TXT, 7 AHEADER.TXT, 8 AFOOTER.TXT, 9 FOOTER.TXT
//   10 and on: FDB<n>.HDR and FDB<n>.TXT of area n = 1, 2, ... in turn,
//      below the file-base directory that CONFIG.RA names
// A piece the input does not reach is left out too; a piece present and
// empty is an empty file.
//
// The stand-in host fails no operation, so the run ends complete (0), with a
// fatal stop on a BBS file that is missing (1), or with error 100 on a
// record file that ends inside a record; any other exit code, or anything
// escaping RunParvel, is a fault. A run that does not end complete leaves
// every file as it was, the earlier lists included. The check of the same
// BBS writes nothing and ends as that run does: 0 for a complete run
// without warnings, 1 for one with a warning or a fatal stop, the run's
// run-time error number otherwise; so does the preview of the board the
// run listed.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/limits.h"
#include "core/records.h"
#include "core/text_ops.h"
#include "fuzz_input.h"
#include "host/host.h"
#include "run/check_sequence.h"
#include "run/diff_sequence.h"
#include "run/run_sequence.h"
#include "support/fake_host.h"

namespace parvel::fuzz {
namespace {

using testing::FakeHost;

// The pieces, by number.
constexpr std::size_t kNumbersPiece = 0;
constexpr std::size_t kRaPiece = 1;
constexpr std::size_t kConfigPiece = 2;
constexpr std::size_t kGroupsPiece = 3;
constexpr std::size_t kAreasPiece = 4;
constexpr std::size_t kSettingsPiece = 5;
constexpr std::size_t kFirstTemplatePiece = 6;
// Pieces above this one cannot be left out but by the input's end.
constexpr std::size_t kLastPieceLeftOut = 64;
constexpr std::size_t kFirstAreaPiece = 10;

constexpr const char* kTemplateNames[] = {"HEADER.TXT", "AHEADER.TXT", "AFOOTER.TXT",
                                          "FOOTER.TXT"};
constexpr std::uint8_t kWholeConfig = 1;
constexpr std::uint8_t kWholeGroups = 2;
constexpr std::uint8_t kWholeAreas = 4;
constexpr std::uint8_t kWholeHeaders = 8;

std::uint8_t DaysIn(int year, int month) {
  static constexpr std::uint8_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

struct RunPlan {
  Pieces Input;
  std::uint64_t LeftOut = 0;
  std::uint8_t Whole = 0;
};

bool IsPresent(const RunPlan& plan, std::size_t piece) {
  if (!HasPiece(plan.Input, piece)) return false;
  return piece > kLastPieceLeftOut || (plan.LeftOut >> (piece - 1) & 1) == 0;
}

std::string RecordFileBytes(const RunPlan& plan, std::size_t piece, std::uint8_t whole_bit,
                            std::size_t record_size) {
  const std::string_view bytes = PieceAt(plan.Input, piece);
  return (plan.Whole & whole_bit) != 0 ? WholeRecords(bytes, record_size) : std::string(bytes);
}

// The files the run finds, each with its path.
std::vector<std::pair<std::string, std::string>> BbsFiles(const RunPlan& plan) {
  std::vector<std::pair<std::string, std::string>> files;
  const auto add = [&](std::size_t piece, std::string path, std::string bytes) {
    if (IsPresent(plan, piece)) files.emplace_back(std::move(path), std::move(bytes));
  };
  const std::string config =
      RecordFileBytes(plan, kConfigPiece, kWholeConfig, kBbsConfigRecordSize);
  add(kConfigPiece, "CONFIG.RA", config);
  add(kGroupsPiece, "FGROUPS.RA",
      RecordFileBytes(plan, kGroupsPiece, kWholeGroups, kFileGroupRecordSize));
  add(kAreasPiece, "FILES.RA",
      RecordFileBytes(plan, kAreasPiece, kWholeAreas, kFileAreaRecordSize));
  add(kSettingsPiece, "PARVEL.CFG", std::string(PieceAt(plan.Input, kSettingsPiece)));
  for (std::size_t i = 0; i < 4; ++i) {
    add(kFirstTemplatePiece + i, kTemplateNames[i],
        std::string(PieceAt(plan.Input, kFirstTemplatePiece + i)));
  }
  // The file base where the run will look for it, as it reads CONFIG.RA.
  std::string file_base_dir;
  AssignBounded(file_base_dir, FileBasePath(RecordOf<BbsConfigRecord>(config)), kPathMax);
  EnsureTrailingBackslash(file_base_dir);
  for (std::size_t piece = kFirstAreaPiece; HasPiece(plan.Input, piece); piece += 2) {
    const auto area = static_cast<std::uint16_t>((piece - kFirstAreaPiece) / 2 + 1);
    add(piece, HeaderPath(file_base_dir, area),
        RecordFileBytes(plan, piece, kWholeHeaders, kFileHeaderRecordSize));
    add(piece + 1, DescriptionPath(file_base_dir, area),
        std::string(PieceAt(plan.Input, piece + 1)));
  }
  return files;
}

// Puts the BBS of the input into `host`, with the lists of an earlier run;
// returns every file it holds, by the host's key.
std::map<std::string, std::string> SetUpHost(RunPlan& plan, FakeHost& host) {
  NumberReader numbers{PieceAt(plan.Input, kNumbersPiece)};
  plan.LeftOut = TakeNumber(numbers, 8);
  plan.Whole = TakeU8(numbers);

  host.Country.DateFormat = TakeU16(numbers);
  host.Country.DateSeparator = static_cast<char>(TakeU8(numbers));
  const int year = 1970 + TakeU8(numbers);
  const int month = 1 + TakeU8(numbers) % 12;
  const int day = 1 + TakeU8(numbers) % DaysIn(year, month);
  host.TodayDate = {static_cast<std::uint16_t>(year), static_cast<std::uint8_t>(month),
                    static_cast<std::uint8_t>(day)};
  if (IsPresent(plan, kRaPiece)) host.Environment["RA"] = PieceAt(plan.Input, kRaPiece);

  // Of two pieces that land on one path the later wins.
  std::map<std::string, std::string> planted;
  for (auto& [path, bytes] : BbsFiles(plan)) planted[FakeHost::Normalise(path)] = std::move(bytes);
  planted[FakeHost::Normalise("ALLFILES.LST")] = "the earlier all-files list\r\n";
  planted[FakeHost::Normalise("NEWFILES.LST")] = "the earlier new-files list\r\n";
  for (const auto& [key, bytes] : planted) host.AddFile(key, bytes);
  return planted;
}

void FuzzWholeRun(const std::uint8_t* data, std::size_t size) {
  RunPlan plan{SplitPieces(data, size)};
  FakeHost host;
  const std::map<std::string, std::string> planted = SetUpHost(plan, host);

  // The check of the same BBS first: it writes nothing, and it ends as the
  // run it predicts does.
  FakeHost checked;
  SetUpHost(plan, checked);
  const int check_code = RunCheck(checked);
  Require(checked.Files() == host.Files(), "the check writes nothing");

  const int exit_code = RunParvel(host);
  // Besides a fatal stop (1) and a damaged record file (100), only an empty
  // list path, which no file can be created at (2), ends a run on a host
  // that fails nothing.
  Require(exit_code == 0 || exit_code == 1 || exit_code == 2 || exit_code == 100,
          "a run on a host that fails nothing ends with 0, 1, 2 or 100");
  Require(host.Screen.Closed, "every run closes the console");
  const int predicted = exit_code == 0 ? (host.WarningCount() == 0 ? 0 : 1) : exit_code;
  Require(check_code == predicted,
          "the check ends with 0 for a run without warnings, 1 for one with a warning or a "
          "fatal stop, and the number of the run's run-time error");
  // The preview of the board just listed writes nothing and ends as the
  // run did: after a complete run with 0, or 20 where the bytes of a
  // record (a line feed in a name) break a line of the lists; else with
  // the run's own code.
  const std::map<std::string, std::string> listed = host.Files();
  const int diff_code = RunDiff(host);
  Require(host.Files() == listed, "the preview writes nothing");
  Require(exit_code == 0 ? diff_code == 0 || diff_code == 20 : diff_code == exit_code,
          "the preview ends as the run does");
  if (exit_code == 0) return;
  for (const auto& [key, bytes] : planted) {
    Require(host.FileBytes(key) == bytes, "a run that ends early leaves every file as it was");
  }
}

}  // namespace
}  // namespace parvel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  parvel::fuzz::FuzzWholeRun(data, size);
  return 0;
}
