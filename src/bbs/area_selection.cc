#include "bbs/area_selection.h"

#include <algorithm>

#include "bbs/file_location.h"
#include "run/fatal_stop.h"
#include "settings/text_ops.h"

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

// Finds `name` on its search list, opens it with `record_size` or ends the
// run with the stop that fits.
std::unique_ptr<RecordFile> OpenBbsFile(RunState& state, const std::string& name,
                                        std::size_t record_size) {
  std::string path;
  AssignBounded(path, name + ";.;" + state.BbsDir, kLineMax);
  if (!FindOnSearchList(state.host, path)) FatalStop(state, "Cannot find " + name, 1);
  Opened<RecordFile> opened = state.host.OpenRecordFile(path, record_size);
  if (!opened.file) {
    std::string message;
    AssignBounded(message, "Cannot access " + path, kLineMax);
    FatalStop(state, message, 1);
  }
  return std::move(opened.file);
}

// (R and F) = F and (R and N) = 0 for each of the four flag sets.
bool FlagsPass(const FlagSet& required, const FlagSet& flags, const FlagSet& not_flags) {
  for (std::size_t set = 0; set < required.size(); ++set) {
    if ((required[set] & flags[set]) != flags[set]) return false;
    if ((required[set] & not_flags[set]) != 0) return false;
  }
  return true;
}

}  // namespace

std::optional<std::size_t> GroupOf(const RunState& state, const FileAreaRecord& area) {
  std::uint16_t group = AreaGroup(area);
  if (group >= 1 && group <= state.GroupList.size()) return group - 1;
  return std::nullopt;
}

void LoadGroups(RunState& state) {
  std::unique_ptr<RecordFile> file = OpenBbsFile(state, "FGROUPS.RA", kFileGroupRecordSize);
  state.GroupList.clear();
  state.GroupList.reserve(static_cast<std::size_t>(
      std::min(file->Length() / kFileGroupRecordSize, kGroupReserveMax)));
  FileGroupRecord group;
  while (file->BytesRemain()) {
    CheckOk(state, file->ReadRecord(group.bytes.data()), "LoadGroups");
    state.GroupList.push_back(group);
    state.CurrentGroup = state.GroupList.size() - 1;
  }
  CheckOk(state, file->Close(), "LoadGroups");
}

void LoadAreas(RunState& state) {
  state.AreaList.clear();
  state.AreaList.reserve(50);
  std::unique_ptr<RecordFile> file = OpenBbsFile(state, "FILES.RA", kFileAreaRecordSize);
  std::uint32_t position = 0;
  while (file->BytesRemain()) {
    CheckOk(state, file->ReadRecord(state.CurrentArea.bytes.data()), "LoadAreas");
    ++position;
    if (position > kHighestAreaNumber) continue;
    if (AreaIsSelected(state, state.CurrentArea)) {
      state.AreaList.push_back({state.CurrentArea, static_cast<std::uint16_t>(position)});
      state.CurrentAreaEntry = state.AreaList.size() - 1;
    }
  }
  CheckOk(state, file->Close(), "LoadAreas");
}

bool AreaIsSelected(RunState& state, const FileAreaRecord& area) {
  if (AreaSecurity(area) > state.SecurityLevel) return false;
  std::optional<std::size_t> group = GroupOf(state, area);
  if (group) {
    state.CurrentGroup = group;
    if (GroupSecurity(state.GroupList[*group]) > state.SecurityLevel) return false;
  }
  if (!FlagsPass(state.RequiredFlags, AreaFlags(area), AreaNotFlags(area))) return false;
  if (group) {
    const FileGroupRecord& g = state.GroupList[*group];
    if (!FlagsPass(state.RequiredFlags, GroupFlags(g), GroupNotFlags(g))) return false;
  }
  return true;
}

}  // namespace parvel
