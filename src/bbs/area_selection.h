// Loading the file groups and the file areas a caller may see.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "bbs/area_cursor.h"
#include "bbs/bbs_data.h"
#include "core/caller_view.h"
#include "host/host.h"

namespace parvel {

// The GroupList index of the area's group: 1 <= Group <= the group count.
std::optional<std::size_t> GroupOf(const std::vector<FileGroupRecord>& groups,
                                   const FileAreaRecord& area);

// Reads FGROUPS.RA into GroupList; each group read becomes CurrentGroup.
void LoadGroups(Host& host, BbsData& bbs, AreaCursor& cursor);
// What the access filter decides of an area, and why.
enum class AreaVerdict { Selected, AreaSecurity, GroupSecurity, AreaFlags, GroupFlags, NoNumber };

// One FILES.RA record as the filter saw it, for --check.
struct AreaDecision {
  std::uint32_t Position = 0;  // 1 for the first record
  FileAreaRecord Area;
  AreaVerdict Verdict = AreaVerdict::Selected;
};

// Reads FILES.RA, each record into CurrentArea, and appends the areas that
// `caller` may see to AreaList; each appended entry becomes CurrentAreaEntry.
// Each record's verdict is added to `decisions` when it is given.
void LoadAreas(Host& host, const CallerView& caller, BbsData& bbs, AreaCursor& cursor,
               std::vector<AreaDecision>* decisions = nullptr);

// The access filter. An area whose own security passes and that has a group
// makes that group CurrentGroup, whatever the rest of the filter decides.
AreaVerdict SelectArea(const std::vector<FileGroupRecord>& groups, const CallerView& caller,
                       const FileAreaRecord& area, std::optional<std::size_t>& current_group);
bool AreaIsSelected(const std::vector<FileGroupRecord>& groups, const CallerView& caller,
                    const FileAreaRecord& area, std::optional<std::size_t>& current_group);

}  // namespace parvel
