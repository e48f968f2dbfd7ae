// The outputs that settings add to the two lists, from the settings to the
// commit: which there are, their creation, what the listing tells them,
// and their end. The refusal of their paths and their commit are those of
// the lists (output_lists.h).
#pragma once

#include <string_view>
#include <vector>

#include "host/host.h"
#include "lists/added_output.h"
#include "lists/listing_input.h"
#include "lists/listing_observer.h"
#include "lists/output_lists.h"
#include "settings/list_settings.h"

namespace parvel {

// The outputs the settings ask for, in the order of the commit: the web
// page, then the JSON document; a blank path asks for none.
std::vector<AddedOutput> AddedOutputsOf(const ListSettings& settings);

// Creates the file of each of lists.Added and begins it. `today` is the
// run's date. Ends the run with a run-time error when one cannot be
// created.
void CreateAddedOutputs(Host& host, const ListingInput& input, const CalendarDate& today,
                        OutputLists& lists);

// What the listing tells every added output; nothing without one.
void NoteArea(OutputLists& lists, const ListedArea& area);
// The two that come for every record stay inline, so that a run without
// added outputs pays no call for them.
inline void NoteRecord(OutputLists& lists, const ListedRecord& record) {
  for (AddedOutput& added : lists.Added) {
    if (added.Writer) added.Writer->AddRecord(record);
  }
}
inline void NoteDescriptionLine(OutputLists& lists, std::string_view line) {
  for (AddedOutput& added : lists.Added) {
    if (added.Writer) added.Writer->AddDescriptionLine(line);
  }
}
void NoteAreaEnd(OutputLists& lists);

// Writes the end of every added output, after the run footer and before
// the commit.
void FinishAddedOutputs(OutputLists& lists);

}  // namespace parvel
