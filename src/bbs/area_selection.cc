#include "bbs/area_selection.h"

#include <algorithm>
#include <bit>
#include <memory>

#include "bbs/file_location.h"
#include "core/run_end.h"

namespace parvel {

namespace {

// Area numbers are 16 bits wide; a FILES.RA record behind this position has
// no number of its own (it would name the files of area 1 again) and is
// never listed.
constexpr std::uint32_t kHighestAreaNumber = 65535;

// Groups are reached through a 16-bit number, so more records than this are
// reserved only as they are read; a damaged length cannot ask for more
// memory than the file could ever fill usefully.
constexpr std::uint64_t kGroupReserveMax = 65536;

// The first flag of a set, 1 to 8, of a mask that is not 0.
std::uint8_t FirstFlag(unsigned mask) {
  return static_cast<std::uint8_t>(std::countr_zero(mask) + 1);
}

// The access passes when (R and F) = F and (R and N) = 0 for each of the
// four flag sets, R the settings' flags, F the flags the area requires and
// N those it forbids; otherwise the first flag, by set and number, that
// fails one of them.
std::optional<DecidingFlag> FlagAgainst(const FlagSet& required, const FlagSet& flags,
                                        const FlagSet& not_flags) {
  for (std::size_t set = 0; set < required.size(); ++set) {
    const auto index = static_cast<std::uint8_t>(set);
    if (const unsigned lacking = flags[set] & ~required[set] & 0xFFu; lacking != 0) {
      return DecidingFlag{index, FirstFlag(lacking), false};
    }
    if (const unsigned given = required[set] & not_flags[set]; given != 0) {
      return DecidingFlag{index, FirstFlag(given), true};
    }
  }
  return std::nullopt;
}

// The verdict of the record at `position`: a number of its own, chosen by
// the settings, then the access filter.
AreaAccess DecideArea(const std::vector<FileGroupRecord>& groups, const CallerView& caller,
                      std::uint32_t position, const FileAreaRecord& area,
                      std::optional<std::size_t>& current_group) {
  if (position > kHighestAreaNumber) return {AreaVerdict::NoNumber, 0, {}};
  if (const std::optional<std::uint32_t> line = UnchosenBy(caller.Areas, position)) {
    return {AreaVerdict::NotChosen, 0, {}, *line};
  }
  return SelectArea(groups, caller, area, current_group);
}

}  // namespace

std::optional<std::size_t> GroupOf(const std::vector<FileGroupRecord>& groups,
                                   const FileAreaRecord& area) {
  std::uint16_t group = AreaGroup(area);
  if (group >= 1 && group <= groups.size()) return group - 1;
  return std::nullopt;
}

void LoadGroups(Host& host, BbsData& bbs, AreaCursor& cursor) {
  std::unique_ptr<RecordFile> file =
      OpenBbsFile(host, bbs.BbsDir, "FGROUPS.RA", kFileGroupRecordSize, bbs.GroupsPath);
  bbs.GroupList.clear();
  bbs.GroupList.reserve(static_cast<std::size_t>(
      std::min(file->Length() / kFileGroupRecordSize, kGroupReserveMax)));
  FileGroupRecord group;
  while (file->BytesRemain()) {
    CheckOk(file->ReadRecord(group.Bytes.data()), *file, "LoadGroups");
    bbs.GroupList.push_back(group);
    cursor.CurrentGroup = bbs.GroupList.size() - 1;
  }
  CheckOk(file->Close(), *file, "LoadGroups");
}

void LoadAreas(Host& host, const CallerView& caller, BbsData& bbs, AreaCursor& cursor,
               std::vector<AreaDecision>* decisions) {
  const AreaLoad view{&caller, &bbs, &cursor, decisions};
  LoadAreasOfViews(host, std::span<const AreaLoad>(&view, 1));
}

void LoadAreasOfViews(Host& host, std::span<const AreaLoad> views) {
  BbsData& first = *views.front().Bbs;
  for (const AreaLoad& view : views) view.Bbs->AreaList.clear();
  std::unique_ptr<RecordFile> file =
      OpenBbsFile(host, first.BbsDir, "FILES.RA", kFileAreaRecordSize, first.AreasPath);
  for (const AreaLoad& view : views) {
    view.Bbs->AreasPath = first.AreasPath;
    // Room for every area that can be selected, made once: a list that grew
    // by doubling would hold its last two sizes at once, and the memory of a
    // run would grow with its number of areas.
    view.Bbs->AreaList.reserve(static_cast<std::size_t>(
        std::min<std::uint64_t>(file->Length() / kFileAreaRecordSize, kHighestAreaNumber)));
  }
  // Each record is read into the first view's area in hand, and is every
  // view's from there.
  FileAreaRecord& record = views.front().Cursor->CurrentArea;
  std::uint32_t position = 0;
  while (file->BytesRemain()) {
    CheckOk(file->ReadRecord(record.Bytes.data()), *file, "LoadAreas");
    ++position;
    for (const AreaLoad& view : views) {
      AreaCursor& cursor = *view.Cursor;
      BbsData& bbs = *view.Bbs;
      cursor.CurrentArea = record;
      const AreaAccess access = DecideArea(bbs.GroupList, *view.Caller, position,
                                           cursor.CurrentArea, cursor.CurrentGroup);
      if (view.Decisions != nullptr)
        view.Decisions->push_back({position, cursor.CurrentArea, access});
      if (access.Verdict == AreaVerdict::Selected) {
        bbs.AreaList.push_back(
            MakeAreaEntry(cursor.CurrentArea, static_cast<std::uint16_t>(position)));
        cursor.CurrentAreaEntry = bbs.AreaList.size() - 1;
      }
    }
  }
  for (const AreaLoad& view : views) view.Bbs->AreaRecords = position;
  CheckOk(file->Close(), *file, "LoadAreas");
}

std::optional<std::uint32_t> UnchosenBy(const AreaChoice& choice, std::uint32_t number) {
  const auto holds = [number](const AreaRange& range) {
    return range.First <= number && number <= range.Last;
  };
  if (choice.OnlyNamed && std::none_of(choice.Named.begin(), choice.Named.end(), holds)) return 0;
  const auto skipped = std::find_if(choice.Skipped.begin(), choice.Skipped.end(), holds);
  if (skipped != choice.Skipped.end()) return skipped->Line;
  return std::nullopt;
}

AreaAccess SelectArea(const std::vector<FileGroupRecord>& groups, const CallerView& caller,
                      const FileAreaRecord& area, std::optional<std::size_t>& current_group) {
  if (AreaSecurity(area) > caller.SecurityLevel) {
    return {AreaVerdict::AreaSecurity, AreaSecurity(area), {}};
  }
  std::optional<std::size_t> group = GroupOf(groups, area);
  if (group) {
    current_group = group;
    const std::uint16_t security = GroupSecurity(groups[*group]);
    if (security > caller.SecurityLevel) return {AreaVerdict::GroupSecurity, security, {}};
  }
  if (auto flag = FlagAgainst(caller.RequiredFlags, AreaFlags(area), AreaNotFlags(area))) {
    return {AreaVerdict::AreaFlags, 0, *flag};
  }
  if (group) {
    const FileGroupRecord& g = groups[*group];
    if (auto flag = FlagAgainst(caller.RequiredFlags, GroupFlags(g), GroupNotFlags(g))) {
      return {AreaVerdict::GroupFlags, 0, *flag};
    }
  }
  return {};
}

bool AreaIsSelected(const std::vector<FileGroupRecord>& groups, const CallerView& caller,
                    const FileAreaRecord& area, std::optional<std::size_t>& current_group) {
  return SelectArea(groups, caller, area, current_group).Verdict == AreaVerdict::Selected;
}

}  // namespace parvel
