// Template files and their @-codes.
#pragma once

#include <string>
#include <string_view>

#include "run/run_state.h"

namespace parvel {

// Replaces the @-codes of `line` (at most 255 characters) with the values of
// the run for the given list and scope.
void ExpandTemplate(const RunState& state, std::string& line, ListKind kind, TemplateScope scope);
// Copies the template file `name` into `list`, each line expanded.
void CopyTemplate(RunState& state, std::string_view name, ListFile& list, ListKind kind,
                  TemplateScope scope);
// Copies the template file `name` into both lists at run scope.
void CopyRunTemplate(RunState& state, std::string_view name);

}  // namespace parvel
