#include "lists/template_expansion.h"

namespace parvel {

void ExpandTemplate(const RunState& state, std::string& line, ListKind kind, TemplateScope scope) {
  (void)state;
  (void)line;
  (void)kind;
  (void)scope;
}

void CopyTemplate(RunState& state, std::string_view name, ListFile& list, ListKind kind,
                  TemplateScope scope) {
  (void)state;
  (void)name;
  (void)list;
  (void)kind;
  (void)scope;
}

void CopyRunTemplate(RunState& state, std::string_view name) {
  (void)state;
  (void)name;
}

}  // namespace parvel
