// Template files and their @-codes.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "host/host.h"
#include "lists/listing_cursor.h"
#include "lists/listing_input.h"
#include "lists/outputs.h"

namespace parvel {

// Replaces the @-codes of `line` (at most 255 characters) with the values of
// the run for the given list and scope.
void ExpandTemplate(const ListingInput& input, const ListingCursor& cursor, std::string& line,
                    ListKind kind, TemplateScope scope);

// A list that a template is copied into, and the kind its codes take.
struct TemplateTarget {
  ListFile& List;
  ListKind Kind;
};

// Copies the template file `name` line by line into each target, each line
// expanded for the target's kind. A template that cannot be opened is
// passed over: every template is optional.
void CopyTemplate(Host& host, const ListingInput& input, const ListingCursor& cursor,
                  std::string_view name, std::initializer_list<TemplateTarget> targets,
                  TemplateScope scope);
// CopyTemplate for an area template, looked up the first time only.
void CopyAreaTemplate(Host& host, const ListingInput& input, const ListingCursor& cursor,
                      HeldTemplate& held, std::initializer_list<TemplateTarget> targets);
// Closes the area templates that were opened.
void CloseAreaTemplates(AreaTemplates& templates);
// Where a run template stands: before the first area or after the last.
enum class RunTemplatePlace { Header, Footer };

// Copies the template file `name` into both lists of view `view` at run
// scope, and tells the view's observers each line as the all-files list
// has it.
void CopyRunTemplate(Host& host, const ListingInput& input, const ListingCursor& cursor,
                     OutputSet& outputs, std::string_view name, RunTemplatePlace place,
                     std::size_t view = 0);

}  // namespace parvel
