// Fuzz target: template expansion over a run state made from the input.
//
// Pieces (fuzz_input.h):
//   0  numbers: the area entry and group in hand, the area number, the
//      new-area count, the four totals, then the area number of each entry
//   1  CONFIG.RA from the BBS name on (the BBS name, then the sysop name)
//   2  FGROUPS.RA records
//   3  FILES.RA records, each an entry of the area list
//   4  the area record in hand
//   5  today's date text, 6 LISTTEXT, 7 NEWTEXT
//   8  the template line
// The state holds only what a run can reach: the entry and the group in
// hand are none or one of the lists', every total what 32-bit file sizes can
// add up to, every text within its limit.
//
// The line is expanded for each list and scope; the expansion stays within
// a line, and a line without an "@" comes back as it was.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bbs/bbs_data.h"
#include "core/limits.h"
#include "core/records.h"
#include "core/text_ops.h"
#include "fuzz_input.h"
#include "lists/listing_cursor.h"
#include "lists/listing_input.h"
#include "lists/template_expansion.h"
#include "settings/list_settings.h"

namespace parvel::fuzz {
namespace {

// None for a 0, else one of `count` indices.
std::optional<std::size_t> IndexOrNone(std::uint8_t chosen, std::size_t count) {
  if (chosen == 0 || count == 0) return std::nullopt;
  return static_cast<std::size_t>(chosen - 1) % count;
}

// A file count and a byte total. A total adds at most 2^31 sizes of 32 bits,
// so it lies within +-2^62.
ListTotals TakeTotals(NumberReader& numbers) {
  ListTotals totals;
  totals.Files = static_cast<std::int32_t>(TakeU32(numbers) & 0x7FFFFFFF);
  totals.Bytes = static_cast<std::int64_t>(TakeNumber(numbers, 8)) / 2;
  return totals;
}

void FuzzTemplate(const Pieces& pieces) {
  NumberReader numbers{PieceAt(pieces, 0)};
  const std::uint8_t entry_chosen = TakeU8(numbers);
  const std::uint8_t group_chosen = TakeU8(numbers);

  BbsData bbs;
  bbs.BbsConfig = RecordOf<BbsConfigRecord>(PieceAt(pieces, 1), offsets::kConfigBbsName);
  bbs.GroupList = RecordsOf<FileGroupRecord>(PieceAt(pieces, 2));
  for (const FileAreaRecord& record : RecordsOf<FileAreaRecord>(PieceAt(pieces, 3))) {
    bbs.AreaList.push_back(MakeAreaEntry(record, 0));
  }

  ListingCursor cursor;
  cursor.Area.CurrentArea = RecordOf<FileAreaRecord>(PieceAt(pieces, 4));
  cursor.Area.CurrentAreaEntry = IndexOrNone(entry_chosen, bbs.AreaList.size());
  cursor.Area.CurrentGroup = IndexOrNone(group_chosen, bbs.GroupList.size());
  cursor.Area.CurrentAreaNumber = TakeU16(numbers);
  cursor.NewAreaCount = TakeU16(numbers);
  for (ListTotals& totals : cursor.AreaTotals) totals = TakeTotals(numbers);
  for (ListTotals& totals : cursor.RunTotals) totals = TakeTotals(numbers);
  for (AreaEntry& entry : bbs.AreaList) entry.AreaNumber = TakeU16(numbers);

  std::string today_text;
  AssignBounded(today_text, PieceAt(pieces, 5), kTodayTextMax);
  ListSettings settings;
  AssignBounded(settings.ListText, PieceAt(pieces, 6), kCaptionMax);
  AssignBounded(settings.NewText, PieceAt(pieces, 7), kCaptionMax);
  const ListingInput input{settings, bbs, today_text, 0};

  const std::string_view line = PieceAt(pieces, 8);
  for (ListKind kind : {ListKind::AllFiles, ListKind::NewFiles}) {
    for (TemplateScope scope : {TemplateScope::Run, TemplateScope::Area}) {
      std::string expanded(line);
      ExpandTemplate(input, cursor, expanded, kind, scope);
      Require(expanded.size() <= kLineMax, "an expanded line stays within 255 bytes");
      if (line.find('@') == std::string_view::npos) {
        Require(expanded == line.substr(0, kLineMax), "a line without a code is kept");
      }
    }
  }
}

}  // namespace
}  // namespace parvel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  parvel::fuzz::FuzzTemplate(parvel::fuzz::SplitPieces(data, size));
  return 0;
}
