// Loading the file groups and the file areas a caller may see.
#pragma once

#include <cstddef>
#include <optional>

#include "run/run_state.h"

namespace parvel {

// The GroupList index of the area's group: 1 <= Group <= the group count.
std::optional<std::size_t> GroupOf(const RunState& state, const FileAreaRecord& area);

void LoadGroups(RunState& state);
void LoadAreas(RunState& state);
bool AreaIsSelected(RunState& state, const FileAreaRecord& area);

}  // namespace parvel
