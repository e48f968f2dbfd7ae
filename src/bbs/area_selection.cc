#include "bbs/area_selection.h"

namespace parvel {

std::optional<std::size_t> GroupOf(const RunState& state, const FileAreaRecord& area) {
  std::uint16_t group = AreaGroup(area);
  if (group >= 1 && group <= state.GroupList.size()) return group - 1;
  return std::nullopt;
}

void LoadGroups(RunState& state) { (void)state; }
void LoadAreas(RunState& state) { (void)state; }
bool AreaIsSelected(RunState& state, const FileAreaRecord& area) {
  (void)state;
  (void)area;
  return true;
}

}  // namespace parvel
