// Loading the file groups and the file areas a caller may see.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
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
// What the run decides of an area, and why: the access filter (its
// security or its group's, its flags or its group's, a record without an
// area number, an area the settings did not choose), then the listing (no
// header file, or one that cannot be read).
enum class AreaVerdict : std::uint8_t {
  Selected,
  AreaSecurity,
  GroupSecurity,
  AreaFlags,
  GroupFlags,
  NoNumber,
  NotChosen,
  NoHeaderFile,
  HeaderUnreadable,
};

// The flag that keeps an area from the caller: its set (0 to 3 for A to
// D) and number (1 to 8), and whether the area (or its group) requires it
// and the settings lack it, or forbids it and the settings give it.
struct DecidingFlag {
  std::uint8_t Set = 0;
  std::uint8_t Number = 0;
  bool Forbidden = false;
};

// The access filter's verdict with its reason as data: for a security
// verdict the security of the area or of its group (the caller's level is
// the settings' SECURITY), for a flags verdict the flag, for an area not
// chosen the SKIPAREAS line that leaves it out (0 when no AREAS line names
// it).
struct AreaAccess {
  AreaVerdict Verdict = AreaVerdict::Selected;
  std::uint16_t Security = 0;
  DecidingFlag Flag;
  std::uint32_t ChoiceLine = 0;
};

// One FILES.RA record as the run decided it.
struct AreaDecision {
  std::uint32_t Position = 0;  // 1 for the first record
  FileAreaRecord Area;
  AreaAccess Access;
};

// Reads FILES.RA, each record into CurrentArea, and appends the areas that
// `caller` may see to AreaList; each appended entry becomes CurrentAreaEntry.
// An area the settings did not choose meets no filter, so its group does not
// become CurrentGroup. Each record's verdict is added to `decisions` when it
// is given; AreaRecords counts the records.
void LoadAreas(Host& host, const CallerView& caller, BbsData& bbs, AreaCursor& cursor,
               std::vector<AreaDecision>* decisions = nullptr);

// Whether the settings chose area `number`: none when they did; else the
// SKIPAREAS line that leaves it out, or 0 when no AREAS line names it.
std::optional<std::uint32_t> UnchosenBy(const AreaChoice& choice, std::uint32_t number);

// One caller view that FILES.RA is read for: its caller, its BBS (whose
// AreaList it fills), its area in hand and, when given, its decisions.
struct AreaLoad {
  const CallerView* Caller = nullptr;
  BbsData* Bbs = nullptr;
  AreaCursor* Cursor = nullptr;
  std::vector<AreaDecision>* Decisions = nullptr;
};
// LoadAreas for several views with one reading of FILES.RA: each view ends
// as LoadAreas alone would leave it. FILES.RA is found from the first view's
// BBS, and its path text is given to every view.
void LoadAreasOfViews(Host& host, std::span<const AreaLoad> views);

// The access filter. An area whose own security passes and that has a group
// makes that group CurrentGroup, whatever the rest of the filter decides.
AreaAccess SelectArea(const std::vector<FileGroupRecord>& groups, const CallerView& caller,
                      const FileAreaRecord& area, std::optional<std::size_t>& current_group);
bool AreaIsSelected(const std::vector<FileGroupRecord>& groups, const CallerView& caller,
                    const FileAreaRecord& area, std::optional<std::size_t>& current_group);

}  // namespace parvel
