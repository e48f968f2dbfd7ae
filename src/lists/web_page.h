// HTMLFILES: one self-contained HTML5 page of the all-files view (UTF-8,
// inline CSS, no script, no resource from elsewhere): the BBS and the
// caption, a table of contents of the areas with their file and new-file
// counts, a section for each area with one row for each file, and the
// totals. New files carry the class "new"; a box that needs no script
// shows them alone.
//
// The table of contents stands first but is known only at the end. The
// page keeps room for the widest table it can have (every area of the
// list with the widest counts), writes the sections after it as they come,
// and at the end puts the table in that room, padded out by a comment.
// Where the page cannot put bytes back (a device or a pipe), the sections
// go to a scratch file beside it instead and are copied in after the
// table. Only a summary of each area stays in memory.
#pragma once

#include <memory>
#include <string_view>

#include "host/host.h"
#include "lists/listing_input.h"
#include "lists/listing_observer.h"

namespace parvel {

// A writer of the page into `file`, whose path text is `path_text` (its
// scratch file goes beside it). The settings and the BBS that `input`
// refers to must outlive it.
std::unique_ptr<ListingObserver> MakeWebPageWriter(Host& host, const ListingInput& input,
                                                   const CalendarDate& today, ListFile& file,
                                                   std::string_view path_text);

}  // namespace parvel
